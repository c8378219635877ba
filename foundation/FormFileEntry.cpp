/*
 * Reads parenthesised entries such as (name string (subentry)) into a tree, writes the tree back
 * as text, and checks it against a second tree that serves as its syntax. Reading goes through
 * Reader, which fills a separate entry that replaces the contents only on success. Checking goes
 * through SyntaxChecker, which first parses the limits in the syntax tree and then walks the
 * entries, stopping at the first fault. The tree walks keep their pending entries in vectors
 * instead of recursing, so a deep tree does not exhaust the call stack. Subentries are owned by
 * their parent through unique_ptr.
 */
#include "FormFileEntry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "CSpace_p.h"
#include "IndentDepth.h"

namespace {

// A word ends at a blank, a parenthesis or the end of the text.
bool endsWord(char c) { return c == '\0' || isCSpace(c) || c == '(' || c == ')'; }

// An empty word needs quotes because it would otherwise vanish between two blanks when read back.
bool needsQuotes(const std::string& word) {
  if (word.empty()) return true;
  for (char c : word) {
    if (isCSpace(c) || c == '(' || c == ')' || c == '"' || c == '\\') return true;
  }
  return false;
}

// Escapes what readWord resolves, so a word survives writing and reading: a"b is written as
// "a\"b".
void writeWord(std::ostream& out, const std::string& word) {
  if (!needsQuotes(word)) {
    out << word;
    return;
  }
  out << '"';
  for (char c : word) {
    if (c == '"' || c == '\\') out << '\\';
    out << c;
  }
  out << '"';
}

// Reads one entry from NUL-terminated text with an explicit stack of the open
// entries, so the depth of the text costs heap, never call stack.
class Reader {
 public:
  // Keeps only the pointer, so the text must outlive the reader.
  explicit Reader(const char* text) : text_(text) {}

  // Fills root from a text that holds exactly one entry, with blanks allowed around it. For "(a x
  // (b))" it names root a, adds the string x, opens b as a subentry, and the two closing
  // parentheses empty the stack. On failure root may be partly filled.
  bool parse(FormFileEntry& root) {
    skipBlanks();
    if (text_[pos_] == '\0') return fail(pos_, "no entry in the text");
    if (text_[pos_] != '(') return fail(pos_, "expected '('");
    struct Open {
      FormFileEntry* entry;
      // Position of the opening parenthesis, reported if the entry is not closed.
      std::size_t at;
    };
    std::vector<Open> open{{&root, pos_++}};
    if (!readName(root)) return false;
    while (!open.empty()) {
      skipBlanks();
      FormFileEntry& current = *open.back().entry;
      const char c = text_[pos_];
      if (c == '\0') return fail(open.back().at, "unterminated entry");
      if (c == ')') {
        ++pos_;
        open.pop_back();
      } else if (c == '(') {
        // The entry lives in its own heap block, so the pointers held in open stay valid when
        // subentries grows.
        current.subentries.push_back(std::make_unique<FormFileEntry>());
        open.push_back({current.subentries.back().get(), pos_++});
        if (!readName(*open.back().entry)) return false;
      } else {
        // Strings must come before subentries, so "(a (b) x)" is refused. The tree keeps the two
        // in separate lists and could not record a mixed order.
        if (!current.subentries.empty()) return fail(pos_, "string after a subentry");
        std::string word;
        if (!readWord(word)) return false;
        current.strings.push_back(
            std::make_unique<RWCollectableString>(RWEString(std::move(word))));
      }
    }
    skipBlanks();
    if (text_[pos_] != '\0') return fail(pos_, "text after the entry");
    return true;
  }

  std::size_t errorPosition() const { return errorPosition_; }
  const char* errorReason() const { return errorReason_; }
  // How far reading got.
  std::size_t position() const { return pos_; }

 private:
  // Returns false so that callers can record the fault and leave in one statement.
  bool fail(std::size_t at, const char* reason) {
    errorPosition_ = at;
    errorReason_ = reason;
    return false;
  }

  void skipBlanks() {
    while (isCSpace(text_[pos_])) ++pos_;
  }

  bool readName(FormFileEntry& entry) {
    skipBlanks();
    const char c = text_[pos_];
    // A quoted name is accepted here even when it is empty, since only the end of the text or a
    // parenthesis counts as missing.
    if (c == '\0' || c == '(' || c == ')') return fail(pos_, "missing entry name");
    std::string word;
    if (!readWord(word)) return false;
    entry.name = RWEString(std::move(word));
    return true;
  }

  // A plain word, or a quoted one in which \" and \\ stand for " and \ and any
  // other backslash is kept, so that patterns need no doubling.
  bool readWord(std::string& out) {
    if (text_[pos_] != '"') {
      for (; !endsWord(text_[pos_]); ++pos_) {
        if (text_[pos_] == '"') return fail(pos_, "quote inside a word");
        out += text_[pos_];
      }
      return true;
    }
    const std::size_t start = pos_++;
    for (;;) {
      const char c = text_[pos_];
      if (c == '\0') return fail(start, "unterminated quoted string");
      ++pos_;
      if (c == '"') break;
      // Looking one byte ahead stays inside the text, because c was not the NUL. The quoted text
      // "\d\"" thus gives \d followed by a quote.
      if (c == '\\' && (text_[pos_] == '"' || text_[pos_] == '\\')) {
        out += text_[pos_++];
      } else {
        out += c;
      }
    }
    // A word must end after its closing quote, so "a"b is an error and not two words.
    if (!endsWord(text_[pos_])) return fail(pos_, "text right after a quoted string");
    return true;
  }

  const char* text_;
  std::size_t pos_ = 0;
  std::size_t errorPosition_ = 0;
  const char* errorReason_ = "";
};

// Limits of one syntax line; -1 as a greatest number means no limit.
struct Limits {
  // The defaults are those of a line without numbers: any number of strings, and any number of
  // such subentries in the parent.
  long leastStrings = 0;
  long mostStrings = -1;
  long leastCount = 0;
  long mostCount = -1;
  bool recurse = false;
};

// Reads a line's strings as nothing, two numbers or four, with an optional final "recurse". For
// example, "1 2 0 5 recurse" asks for 1 to 2 strings, lets the entry occur 0 to 5 times in its
// parent, and lets it contain itself.
bool parseLimits(const FormFileEntry& line, Limits& limits) {
  long numbers[4];
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i < line.strings.size(); ++i) {
    const std::string& word = line.strings[i]->std();
    if (word == "recurse") break;
    char* end = nullptr;
    // strtol sets errno only on failure, so an old value must be cleared to recognise an overflow.
    errno = 0;
    const long n = std::strtol(word.c_str(), &end, 10);
    // The empty word needs its own test, since strtol stops at its end as it does after a good
    // number. Refusing a fifth number here keeps the write below inside the array.
    if (word.empty() || *end != '\0' || errno != 0 || count == 4) return false;
    numbers[count++] = n;
  }
  if (i < line.strings.size()) {
    limits.recurse = true;
    if (i + 1 != line.strings.size()) return false;
  }
  // Limits come in pairs, so a least number without its greatest is refused.
  if (count % 2 != 0) return false;
  if (count >= 2) {
    limits.leastStrings = numbers[0];
    limits.mostStrings = numbers[1];
  }
  if (count == 4) {
    limits.leastCount = numbers[2];
    limits.mostCount = numbers[3];
  }
  return true;
}

// Both bounds are included, and a negative most lifts the upper one.
bool within(long n, long least, long most) { return n >= least && (most < 0 || n <= most); }

std::string rangeText(long least, long most) {
  if (most < 0) return "at least " + std::to_string(least);
  if (least == most) return "exactly " + std::to_string(least);
  return std::to_string(least) + " to " + std::to_string(most);
}

// ".*" is the one wildcard and matches any name. Other names are compared literally, not as
// patterns.
bool describes(const FormFileEntry& line, const FormFileEntry& entry) {
  return line.name == ".*" || line.name == entry.name;
}

// Checks an entry tree against a syntax tree, depth first with an explicit
// stack; the stack holds the ancestors, which give the dotted path of a fault.
class SyntaxChecker {
 public:
  explicit SyntaxChecker(const FormFileEntry& syntax) : syntax_(syntax) {}

  // On a fault, error gets the message and offending, if given, the entry at fault. Offending
  // stays null when the syntax itself is bad. An instance serves one check, since a fault leaves
  // stack_ as it was.
  bool check(FormFileEntry& root, RWEString& error, FormFileEntry** offending) {
    error_ = &error;
    offending_ = offending;
    if (offending_ != nullptr) *offending_ = nullptr;
    if (!readLimits()) return false;
    if (!describes(syntax_, root)) {
      return fault(&root, "'" + path(root) + "' is not a permitted entry");
    }
    if (!checkEntry(root, syntax_)) return false;
    stack_.push_back(&root);
    std::vector<Frame> frames{{&root, &syntax_, 0}};
    while (!frames.empty()) {
      Frame& top = frames.back();
      if (top.next == top.entry->subentries.size()) {
        frames.pop_back();
        stack_.pop_back();
        continue;
      }
      FormFileEntry& child = *top.entry->subentries[top.next++];
      // Each child is checked before it is pushed, so stack_ then holds exactly its ancestors and
      // the path in a message is right.
      const FormFileEntry* line = lineFor(*top.line, child);
      if (!checkEntry(child, *line)) return false;
      frames.push_back({&child, line, 0});
      stack_.push_back(&child);
    }
    return true;
  }

 private:
  struct Frame {
    FormFileEntry* entry;
    const FormFileEntry* line;  // the syntax line that describes entry
    std::size_t next;           // its next subentry to check
  };

  // Parses the limits of all syntax lines before any entry is looked at. A bad line is thus
  // reported even if no entry uses it, and later lookups in limits_ find real values rather than
  // defaults.
  bool readLimits() {
    std::vector<const FormFileEntry*> work{&syntax_};
    while (!work.empty()) {
      const FormFileEntry* line = work.back();
      work.pop_back();
      if (!parseLimits(*line, limits_[line])) {
        RWEString words;
        line->concatStrings(words, 0, nullptr, " ", 0);
        return fault(nullptr, "syntax entry '" + line->name.std() + "' has bad limits '" +
                                  words.std() + "'");
      }
      for (const auto& sub : line->subentries) work.push_back(sub.get());
    }
    return true;
  }

  // The lines that may describe a subentry of an entry described by line.
  std::vector<const FormFileEntry*> lines(const FormFileEntry& line) {
    std::vector<const FormFileEntry*> result;
    for (const auto& sub : line.subentries) result.push_back(sub.get());
    // The line itself comes last, so an explicit subentry line that matches the same name takes
    // precedence.
    if (limits_[&line].recurse) result.push_back(&line);
    return result;
  }

  const FormFileEntry* lineFor(const FormFileEntry& line, const FormFileEntry& child) {
    for (const FormFileEntry* candidate : lines(line)) {
      if (describes(*candidate, child)) return candidate;
    }
    return nullptr;  // checkEntry of the holder made sure there is one
  }

  // The entry's own string count and the lines its subentries take.
  bool checkEntry(FormFileEntry& entry, const FormFileEntry& line) {
    const Limits& own = limits_[&line];
    const long n = static_cast<long>(entry.strings.size());
    if (!within(n, own.leastStrings, own.mostStrings)) {
      return fault(&entry, "'" + path(entry) + "' has " + std::to_string(n) +
                               (n == 1 ? " string" : " strings") + ", expected " +
                               rangeText(own.leastStrings, own.mostStrings));
    }
    const std::vector<const FormFileEntry*> candidates = lines(line);
    // One count per candidate line. A subentry counts for the first line that describes it, as in
    // lineFor, so with ".*" listed first the lines after it receive nothing.
    std::vector<long> counts(candidates.size(), 0);
    for (const auto& sub : entry.subentries) {
      std::size_t k = 0;
      while (k < candidates.size() && !describes(*candidates[k], *sub)) ++k;
      if (k == candidates.size()) {
        // The entry is not on the stack yet, so it is added while the path of its subentry is
        // built.
        stack_.push_back(&entry);
        const bool ok = fault(sub.get(), "'" + path(*sub) + "' is not a permitted entry");
        stack_.pop_back();
        return ok;
      }
      const Limits& l = limits_[candidates[k]];
      // The count rises before the test: with a greatest count of 2, the third match makes it 3
      // and is reported as the offending entry.
      if (++counts[k] > l.mostCount && l.mostCount >= 0) {
        return fault(sub.get(), countText(entry, "many", *candidates[k]));
      }
    }
    // Too few can be told only after all subentries are counted. The holder is reported, as there
    // is no subentry to point at.
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (counts[k] < limits_[candidates[k]].leastCount) {
        return fault(&entry, countText(entry, "few", *candidates[k]));
      }
    }
    return true;
  }

  std::string countText(const FormFileEntry& entry, const char* much, const FormFileEntry& line) {
    const Limits& l = limits_[&line];
    return "'" + path(entry) + "' has too " + much + " subentries '" + line.name.std() +
           "', expected " + rangeText(l.leastCount, l.mostCount);
  }

  // Dotted path of entry below the ancestors on the stack.
  std::string path(const FormFileEntry& entry) const {
    // With SHOP and ORDER on the stack, the entry ITEM gives "SHOP.ORDER.ITEM".
    std::string p;
    for (const FormFileEntry* e : stack_) p += e->name.std() + ".";
    return p + entry.name.std();
  }

  bool fault(FormFileEntry* entry, const std::string& text) {
    *error_ = RWEString(text);
    if (offending_ != nullptr) *offending_ = entry;
    return false;
  }

  const FormFileEntry& syntax_;
  std::unordered_map<const FormFileEntry*, Limits> limits_;
  std::vector<const FormFileEntry*> stack_;
  RWEString* error_ = nullptr;
  FormFileEntry** offending_ = nullptr;
};

}  // namespace

FormFileEntry::FormFileEntry() : errorPosition_(0) {}

// Left to the members' own destructors, each level of subentries would nest another destructor
// call.
FormFileEntry::~FormFileEntry() {
  // Detach the subtree level by level, so each entry dies with no subentries.
  std::vector<std::unique_ptr<FormFileEntry>> work = std::move(subentries);
  while (!work.empty()) {
    std::unique_ptr<FormFileEntry> entry = std::move(work.back());
    work.pop_back();
    for (auto& sub : entry->subentries) work.push_back(std::move(sub));
    entry->subentries.clear();
  }
}

// Returns 1 on success and 0 on failure. A failure sets the error position and reason but leaves
// name, strings and subentries as they were. Null is read as an empty text and fails with "no
// entry in the text".
int FormFileEntry::readFromString(const char* text) {
  Reader reader(text != nullptr ? text : "");
  FormFileEntry read;
  bool parsed = false;
  try {
    parsed = reader.parse(read);
  } catch (const std::bad_alloc&) {
    // A failure by result, as for bad text; the reason fits in place, so
    // reporting it takes no memory.
    errorPosition_ = reader.position();
    errorReason_ = RWEString("out of memory");
    return 0;
  }
  if (!parsed) {
    errorPosition_ = reader.errorPosition();
    errorReason_ = RWEString(reader.errorReason());
    return 0;
  }
  // The old contents move into read and are freed with it on return.
  std::swap(name, read.name);
  std::swap(strings, read.strings);
  std::swap(subentries, read.subentries);
  errorPosition_ = 0;
  errorReason_ = RWEString();
  return 1;
}

RWEString FormFileEntry::writeToString(const char* indent) const {
  std::ostringstream out;
  print(out, indent, 0);
  return RWEString(out.str());
}

// Writes each subentry on a line of its own, with closing parentheses right after the last text
// and no final line feed. With an indent of two blanks, a holding x and b gives "(a x", then "
// (b))".
void FormFileEntry::print(std::ostream& out, const char* indent, int level) const {
  const std::string step = indent != nullptr ? indent : "";
  // Depth of the line being written; a level past the limit indents as the
  // limit does, so it starts there (and cannot overflow going down).
  int depth = ztxml::indentSteps(level);
  std::string margin;  // step once per indented level of that line
  for (int i = 0; i < ztxml::indentSteps(depth); ++i) margin += step;
  auto open = [&](const FormFileEntry& entry) {
    out << margin << '(';
    writeWord(out, entry.name.std());
    for (const auto& s : entry.strings) {
      out << ' ';
      writeWord(out, s->std());
    }
  };
  // Moves the margin to the line at depth + by.
  auto move = [&](int by) {
    // The margin changes only if the limited depth does. Below the limit, steps down and up leave
    // it alone, so it never loses more than it gained.
    const int before = ztxml::indentSteps(depth);
    depth += by;
    if (ztxml::indentSteps(depth) > before) {
      margin += step;
    } else if (ztxml::indentSteps(depth) < before) {
      margin.resize(margin.size() - step.size());
    }
  };
  struct Frame {
    const FormFileEntry* entry;
    std::size_t next;
  };
  open(*this);
  std::vector<Frame> frames{{this, 0}};
  while (!frames.empty()) {
    Frame& top = frames.back();
    if (top.next == top.entry->subentries.size()) {
      out << ')';
      frames.pop_back();
      if (!frames.empty()) move(-1);
      continue;
    }
    const FormFileEntry& child = *top.entry->subentries[top.next++];
    move(1);
    out << '\n';
    open(child);
    frames.push_back({&child, 0});
  }
}

int FormFileEntry::checkSyntax(FormFileEntry& syntax, RWEString& error, FormFileEntry** offending) {
  return SyntaxChecker(syntax).check(*this, error, offending) ? 1 : 0;
}

// The index starts at 0, and one out of range gives null. The string stays owned by the entry.
RWCollectableString* FormFileEntry::string(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= strings.size()) return nullptr;
  return strings[static_cast<std::size_t>(i)].get();
}

// Returns 0 and leaves out unchanged if there is no string i.
int FormFileEntry::getvalue(RWEString& out, int i, const char*) const {
  const RWCollectableString* s = string(i);
  if (s == nullptr) return 0;
  out = *s;
  return 1;
}

// Joins the strings from index first on, a negative first counting as 0. The strings "a", "" and
// "b" with separator "," give "a,,b", or "a,b" if skipEmpty is set. What out held before is
// replaced, not extended.
void FormFileEntry::concatStrings(RWEString& out, int first, const char*, const char* separator,
                                  int skipEmpty) const {
  const char* sep = separator != nullptr ? separator : "";
  RWEString joined;
  bool any = false;
  for (std::size_t i = first > 0 ? static_cast<std::size_t>(first) : 0; i < strings.size(); ++i) {
    const RWCString& s = *strings[i];
    if (skipEmpty != 0 && s.isNull()) continue;
    // Testing any instead of the index avoids a leading separator when first is above 0 or the
    // first strings are skipped.
    if (any) joined += sep;
    joined += s;
    any = true;
  }
  out = std::move(joined);
}

// Searches direct subentries only. The occurrence counts from 0 among those with the wanted name,
// so 1 gives the second; null means there are too few.
FormFileEntry* FormFileEntry::namedentry(const char* entryName, int occurrence) const {
  const char* wanted = entryName != nullptr ? entryName : "";
  int seen = 0;
  for (const auto& sub : subentries) {
    if (sub->name == wanted && seen++ == occurrence) return sub.get();
  }
  return nullptr;
}

// Compares names, strings and subentries in order, so the same subentries in another order are not
// equal. Error position and reason do not count.
bool FormFileEntry::operator==(const FormFileEntry& other) const {
  std::vector<std::pair<const FormFileEntry*, const FormFileEntry*>> work{{this, &other}};
  while (!work.empty()) {
    const FormFileEntry& a = *work.back().first;
    const FormFileEntry& b = *work.back().second;
    work.pop_back();
    // Equal sizes are settled first, because the loops below index both entries with the bounds of
    // a.
    if (a.name != b.name || a.strings.size() != b.strings.size() ||
        a.subentries.size() != b.subentries.size()) {
      return false;
    }
    for (std::size_t i = 0; i < a.strings.size(); ++i) {
      if (*a.strings[i] != *b.strings[i]) return false;
    }
    for (std::size_t i = 0; i < a.subentries.size(); ++i) {
      work.emplace_back(a.subentries[i].get(), b.subentries[i].get());
    }
  }
  return true;
}
