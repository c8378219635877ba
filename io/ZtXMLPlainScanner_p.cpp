#include "ZtXMLPlainScanner_p.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "../foundation/CSpace_p.h"

namespace ztxml {

namespace {

// Leaves the scan with the rule that stopped it; caught in scanPlainDocument
// only, so a client's own exceptions pass.
struct Stop {
  PlainRule rule;
};

[[noreturn]] void stop(PlainRule rule) { throw Stop{rule}; }

using Byte = unsigned char;

// One table of byte classes serves every loop over content: a byte's bit for
// a kind of content is set when the loop must look at that byte itself; every
// other byte is a character of that content as it stands. Control characters
// but tab, and every byte beyond ASCII, stop them all.
enum Content : Byte {
  TEXT = 1,         // character data: '<', '&', ']'
  VALUE = 2,        // an attribute value: '<', '&', quotes, tab
  SECTION = 4,      // a CDATA section: ']'
  COMMENT = 8,      // a comment: '-'
  INSTRUCTION = 16  // a processing instruction: '?'
};

constexpr std::array<Byte, 256> byteClasses() {
  std::array<Byte, 256> classes{};
  constexpr Byte kAll = TEXT | VALUE | SECTION | COMMENT | INSTRUCTION;
  for (int c = 0; c < 0x20; ++c) {
    classes[static_cast<std::size_t>(c)] = c == '\t' ? Byte{VALUE} : kAll;
  }
  for (int c = 0x80; c < 0x100; ++c) classes[static_cast<std::size_t>(c)] = kAll;
  classes['<'] = TEXT | VALUE;
  classes['&'] = TEXT | VALUE;
  classes[']'] = TEXT | SECTION;
  classes['"'] = VALUE;
  classes['\''] = VALUE;
  classes['-'] = COMMENT;
  classes['?'] = INSTRUCTION;
  return classes;
}

constexpr std::array<Byte, 256> kByteClasses = byteClasses();

// The attributes of one start tag that the scanner reads.
constexpr std::size_t kMostAttributes = 64;

// White space as the markup has it (S).
bool isSpace(Byte c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Name characters of ASCII; expat reads ':' as one too, without namespaces.
bool isNameStart(Byte c) {
  const Byte lower = c | 0x20;
  return (lower >= 'a' && lower <= 'z') || c == '_' || c == ':';
}
bool isNameChar(Byte c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The characters of Char: tab, line feed, carriage return, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF.
bool isXmlChar(std::uint32_t c) {
  return c >= 0x20
             ? (c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF))
             : (c == '\t' || c == '\n' || c == '\r');
}

bool equalsIgnoringCase(std::string_view text, std::string_view lowerAscii) {
  if (text.size() != lowerAscii.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Byte c = static_cast<Byte>(text[i]);
    if ((c >= 'A' && c <= 'Z' ? c | 0x20 : c) != static_cast<Byte>(lowerAscii[i])) return false;
  }
  return true;
}

// text without the blanks around it, as the trimming parser cuts it.
std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin != end && isCSpace(text[begin])) ++begin;
  while (end != begin && isCSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

class Scanner {
 public:
  Scanner(std::string_view document, PlainScanClient& client)
      : p_(reinterpret_cast<const Byte*>(document.data())),
        end_(p_ + document.size()),
        client_(client) {}

  void document();
  void piece();

 private:
  std::string_view view(const Byte* begin, const Byte* end) const {
    return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
  }
  bool startsWith(std::string_view text) const {
    return static_cast<std::size_t>(end_ - p_) >= text.size() && view(p_, p_ + text.size()) == text;
  }
  bool at(Byte c) const { return p_ != end_ && *p_ == c; }
  void expect(Byte c, PlainRule otherwise) {
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (*p_ != c) stop(otherwise);
    ++p_;
  }
  bool skipSpace() {
    const Byte* const from = p_;
    while (p_ != end_ && isSpace(*p_)) ++p_;
    return p_ != from;
  }
  // Past the bytes that content takes as they stand, to the first it must look at, or the end.
  void skipPlain(Content content) {
    while (p_ != end_ && !(kByteClasses[*p_] & content)) ++p_;
  }
  // Past one character that the plain loops stop at: a control character, or
  // one of several bytes, which must be one of Char in UTF-8.
  void skipChar();
  void skipWideChar();

  void declaration();
  std::string_view pseudoAttribute(std::string_view name);
  void misc();
  void content(bool piece);
  void markup();
  std::string_view name();
  void startTag();
  std::string_view attributeValue(Byte quote, std::string& decoded);
  void endTag();
  void textRun();
  std::string_view reference();
  std::string_view characterReference();
  void cdataSection();
  void comment();
  void instruction();

  const Byte* p_;
  const Byte* const end_;
  PlainScanClient& client_;
  bool asciiOnly_ = false;                  // US-ASCII declared
  std::vector<std::string_view> open_;      // the open elements' names
  std::vector<PlainAttribute> attributes_;  // of the start tag being read
  std::deque<std::string> decoded_;         // its values that are not views; never moved
  std::string section_;                     // a CDATA section with its line ends made "\n"
  char referenced_[4];                      // a reference's character in UTF-8
};

void Scanner::skipChar() {
  const Byte c = *p_;
  if (c >= 0x80) return skipWideChar();
  if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') stop(PlainRule::CHAR);
  ++p_;
}

// UTF-8 as RFC 3629 has it (no overlong form, no surrogate, at most
// U+10FFFF), of Char.
void Scanner::skipWideChar() {
  if (asciiOnly_) stop(PlainRule::ENCODING);
  const Byte lead = *p_;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || static_cast<std::size_t>(end_ - p_) < length) {
    stop(PlainRule::CHAR);
  }
  std::uint32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((p_[i] & 0xC0) != 0x80) stop(PlainRule::CHAR);
    c = (c << 6) | (p_[i] & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || !isXmlChar(c)) stop(PlainRule::CHAR);
  p_ += length;
}

void Scanner::document() {
  // expat reads UTF-16 where a byte order mark or a zero byte comes first or second.
  const bool wideUnits =
      end_ - p_ >= 2 && (p_[0] == 0 || p_[1] == 0 || p_[0] == 0xFE || p_[0] == 0xFF);
  if (wideUnits || startsWith("\xEF\xBB\xBF")) stop(PlainRule::ENCODING);
  if (startsWith("<?xml") && end_ - p_ > 5 && (isSpace(p_[5]) || p_[5] == '?')) declaration();
  misc();
  if (p_ == end_) stop(PlainRule::ONE_ROOT);
  startTag();
  content(false);
  misc();
  if (p_ != end_) stop(PlainRule::ONE_ROOT);
}

// Only version 1.0, then an encoding of UTF-8 or US-ASCII and standalone,
// each optional, are read.
void Scanner::declaration() {
  p_ += 5;
  if (!skipSpace() || pseudoAttribute("version") != "1.0") stop(PlainRule::ENCODING);
  bool spaced = skipSpace();
  if (spaced && startsWith("encoding")) {
    const std::string_view encoding = pseudoAttribute("encoding");
    asciiOnly_ = equalsIgnoringCase(encoding, "us-ascii");
    if (!asciiOnly_ && !equalsIgnoringCase(encoding, "utf-8")) stop(PlainRule::ENCODING);
    spaced = skipSpace();
  }
  if (spaced && startsWith("standalone")) {
    const std::string_view standalone = pseudoAttribute("standalone");
    if (standalone != "yes" && standalone != "no") stop(PlainRule::ENCODING);
    skipSpace();
  }
  if (!startsWith("?>")) stop(PlainRule::ENCODING);
  p_ += 2;
}

// The value of name="value" (or 'value') at p_, made of letters, digits,
// '.', '_' and '-'; any other shape leaves the plain form.
std::string_view Scanner::pseudoAttribute(std::string_view name) {
  if (!startsWith(name)) stop(PlainRule::ENCODING);
  p_ += name.size();
  skipSpace();
  if (!at('=')) stop(PlainRule::ENCODING);
  ++p_;
  skipSpace();
  if (!at('"') && !at('\'')) stop(PlainRule::ENCODING);
  const Byte quote = *p_++;
  const Byte* const begin = p_;
  while (p_ != end_ && (isNameChar(*p_) && *p_ != ':')) ++p_;
  if (!at(quote)) stop(PlainRule::ENCODING);
  return view(begin, p_++);
}

// White space, comments and processing instructions, up to an element's
// start or the end.
void Scanner::misc() {
  for (;;) {
    skipSpace();
    if (p_ == end_) return;
    if (*p_ != '<') stop(PlainRule::ONE_ROOT);
    if (startsWith("<?")) {
      instruction();
    } else if (startsWith("<!--")) {
      comment();
    } else if (startsWith("<!")) {
      stop(PlainRule::DOCTYPE);
    } else {
      return;
    }
  }
}

// A piece of content reads to its end, a root's content until the root ends.
void Scanner::content(bool piece) {
  while (piece ? p_ != end_ : !open_.empty()) {
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    switch (*p_) {
      case '<':
        markup();
        break;
      case '&': {
        const std::string_view text = trimmed(reference());
        if (!text.empty()) client_.text(text);
        break;
      }
      case '\r':  // a line end ends a run and leaves nothing after trimming
        ++p_;
        if (at('\n')) ++p_;
        break;
      case '\n':
        ++p_;
        break;
      default:
        textRun();
    }
  }
  if (!open_.empty()) stop(PlainRule::UNFINISHED);
}

void Scanner::piece() { content(true); }

void Scanner::markup() {
  if (startsWith("</")) {
    endTag();
  } else if (startsWith("<?")) {
    instruction();
  } else if (startsWith("<!--")) {
    comment();
  } else if (startsWith("<![CDATA[")) {
    cdataSection();
  } else if (startsWith("<!")) {
    stop(end_ - p_ < 9 ? PlainRule::UNFINISHED : PlainRule::TAG);
  } else {
    startTag();
  }
}

std::string_view Scanner::name() {
  const Byte* const begin = p_;
  if (p_ == end_) stop(PlainRule::UNFINISHED);
  if (*p_ >= 0x80) stop(PlainRule::WIDE_NAME);
  if (!isNameStart(*p_)) stop(PlainRule::NAME);
  ++p_;
  while (p_ != end_ && isNameChar(*p_)) ++p_;
  if (p_ != end_ && *p_ >= 0x80) stop(PlainRule::WIDE_NAME);
  return view(begin, p_);
}

void Scanner::startTag() {
  ++p_;  // '<'
  const std::string_view element = name();
  attributes_.clear();
  for (;;) {
    const bool spaced = skipSpace();
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (*p_ == '>' || *p_ == '/') {
      const bool empty = *p_++ == '/';
      if (empty) expect('>', PlainRule::TAG);
      client_.startElement(element, attributes_.data(), attributes_.size());
      if (empty) {
        client_.endElement(element);
      } else {
        open_.push_back(element);
      }
      return;
    }
    if (!spaced) stop(PlainRule::TAG);
    // Each attribute is compared with those before it: past a few, expat's
    // hash table is the one to judge them.
    if (attributes_.size() == kMostAttributes) stop(PlainRule::MANY_ATTRIBUTES);
    const std::string_view attribute = name();
    skipSpace();
    expect('=', PlainRule::TAG);
    skipSpace();
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (*p_ != '"' && *p_ != '\'') stop(PlainRule::TAG);
    const Byte quote = *p_++;
    if (decoded_.size() == attributes_.size()) decoded_.emplace_back();
    const std::string_view value = attributeValue(quote, decoded_[attributes_.size()]);
    for (const PlainAttribute& earlier : attributes_) {
      if (earlier.name == attribute) stop(PlainRule::UNIQUE_ATTRIBUTE);
    }
    attributes_.push_back({attribute, value});
  }
}

// The value up to quote, as expat hands it over: references replaced, each
// white space character and each line end a blank. A view into the document
// while nothing is replaced; else in decoded.
std::string_view Scanner::attributeValue(Byte quote, std::string& decoded) {
  const Byte* const begin = p_;
  bool copying = false;
  for (;;) {
    const Byte* const plain = p_;
    skipPlain(VALUE);
    if (copying) decoded.append(reinterpret_cast<const char*>(plain), p_ - plain);
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    const Byte c = *p_;
    if (c == quote) break;
    if (c >= 0x80 || c == '"' || c == '\'') {
      const Byte* const from = p_;
      if (c >= 0x80)
        skipWideChar();
      else
        ++p_;
      if (copying) decoded.append(reinterpret_cast<const char*>(from), p_ - from);
      continue;
    }
    if (c == '<') stop(PlainRule::VALUE_LT);
    if (!copying) {
      decoded.assign(reinterpret_cast<const char*>(begin), p_ - begin);
      copying = true;
    }
    if (c == '&') {
      decoded.append(reference());
    } else if (c == '\t' || c == '\n' || c == '\r') {
      ++p_;
      if (c == '\r' && at('\n')) ++p_;
      decoded += ' ';
    } else {
      stop(PlainRule::CHAR);
    }
  }
  const Byte* const end = p_++;
  return copying ? std::string_view(decoded) : view(begin, end);
}

void Scanner::endTag() {
  p_ += 2;  // "</"
  const std::string_view element = name();
  skipSpace();
  expect('>', PlainRule::TAG);
  if (open_.empty()) stop(PlainRule::PIECE_END);
  if (element != open_.back()) stop(PlainRule::TAG_MATCH);
  open_.pop_back();
  client_.endElement(element);
}

// Character data up to markup, a reference, a line end or the end.
void Scanner::textRun() {
  const Byte* const begin = p_;
  for (;;) {
    skipPlain(TEXT);
    if (p_ == end_) break;
    const Byte c = *p_;
    if (c == '<' || c == '&' || c == '\r' || c == '\n') break;
    if (c == ']' && startsWith("]]>")) stop(PlainRule::CDATA_END);
    if (c == ']') {
      ++p_;
    } else {
      skipChar();
    }
  }
  const std::string_view text = trimmed(view(begin, p_));
  if (!text.empty()) client_.text(text);
}

// The character that the reference at p_ ('&') stands for, in UTF-8.
std::string_view Scanner::reference() {
  ++p_;
  if (at('#')) return characterReference();
  if (p_ != end_ && *p_ < 0x80 && !isNameStart(*p_)) stop(PlainRule::REFERENCE);
  const std::string_view entity = name();
  expect(';', PlainRule::REFERENCE);
  static constexpr struct {
    std::string_view name;
    char character;
  } kPredefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& predefined : kPredefined) {
    if (entity == predefined.name) {
      referenced_[0] = predefined.character;
      return {referenced_, 1};
    }
  }
  stop(PlainRule::ENTITY);
}

std::string_view Scanner::characterReference() {
  ++p_;  // '#'
  const bool hex = at('x');
  if (hex) ++p_;
  std::uint32_t c = 0;
  const Byte* const digits = p_;
  for (; p_ != end_; ++p_) {
    const Byte d = *p_;
    int value;
    if (d >= '0' && d <= '9') {
      value = d - '0';
    } else if (hex && (d | 0x20) >= 'a' && (d | 0x20) <= 'f') {
      value = (d | 0x20) - 'a' + 10;
    } else {
      break;
    }
    // Past U+10FFFF the value stays there: it is refused however long.
    c = c > 0x10FFFF ? c : c * (hex ? 16 : 10) + static_cast<std::uint32_t>(value);
  }
  if (p_ == digits) stop(p_ == end_ ? PlainRule::UNFINISHED : PlainRule::REFERENCE);
  expect(';', PlainRule::REFERENCE);
  if (!isXmlChar(c)) stop(PlainRule::CHAR_REFERENCE);
  char* out = referenced_;
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else {
    const int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr Byte kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    *out++ = static_cast<char>(kLead[length] | (c >> (6 * (length - 1))));
    for (int i = length - 2; i >= 0; --i)
      *out++ = static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
  }
  return {referenced_, static_cast<std::size_t>(out - referenced_)};
}

void Scanner::cdataSection() {
  p_ += 9;  // "<![CDATA["
  const Byte* const begin = p_;
  bool lineEnds = false;  // a carriage return to make "\n"
  for (;;) {
    skipPlain(SECTION);
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (startsWith("]]>")) break;
    lineEnds = lineEnds || *p_ == '\r';
    if (*p_ == ']') {
      ++p_;
    } else {
      skipChar();
    }
  }
  std::string_view content = view(begin, p_);
  p_ += 3;
  if (lineEnds) {
    section_.clear();
    for (std::size_t i = 0; i < content.size(); ++i) {
      const char c = content[i];
      section_ += c == '\r' ? '\n' : c;
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    }
    content = section_;
  }
  client_.cdata(content);
}

void Scanner::comment() {
  p_ += 4;  // "<!--"
  for (;;) {
    skipPlain(COMMENT);
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (*p_ != '-') {
      skipChar();
    } else if (startsWith("--")) {
      p_ += 2;
      expect('>', PlainRule::COMMENT);
      return;
    } else {
      ++p_;
    }
  }
}

void Scanner::instruction() {
  p_ += 2;  // "<?"
  const std::string_view target = name();
  if (equalsIgnoringCase(target, "xml")) stop(PlainRule::PI_TARGET);
  if (!skipSpace() && !startsWith("?>")) {
    stop(p_ == end_ ? PlainRule::UNFINISHED : PlainRule::PI_TARGET);
  }
  for (;;) {
    skipPlain(INSTRUCTION);
    if (p_ == end_) stop(PlainRule::UNFINISHED);
    if (startsWith("?>")) break;
    if (*p_ == '?') {
      ++p_;
    } else {
      skipChar();
    }
  }
  p_ += 2;
}

}  // namespace

const char* plainRuleName(PlainRule rule) {
  static constexpr const char* kNames[] = {"READ",
                                           "ENCODING",
                                           "DOCTYPE",
                                           "WIDE_NAME",
                                           "ENTITY",
                                           "PIECE_END",
                                           "MANY_ATTRIBUTES",
                                           "CHAR",
                                           "NAME",
                                           "TAG",
                                           "UNIQUE_ATTRIBUTE",
                                           "VALUE_LT",
                                           "REFERENCE",
                                           "CHAR_REFERENCE",
                                           "CDATA_END",
                                           "COMMENT",
                                           "PI_TARGET",
                                           "TAG_MATCH",
                                           "ONE_ROOT",
                                           "UNFINISHED"};
  static_assert(
      sizeof kNames / sizeof kNames[0] == static_cast<std::size_t>(PlainRule::UNFINISHED) + 1,
      "a name for every rule");
  return kNames[static_cast<std::size_t>(rule)];
}

PlainRule scanPlainDocument(std::string_view document, PlainScanClient& client) {
  try {
    Scanner(document, client).document();
  } catch (const Stop& stopped) {
    return stopped.rule;
  }
  return PlainRule::READ;
}

PlainRule scanPlainPiece(std::string_view piece, PlainScanClient& client) {
  try {
    Scanner(piece, client).piece();
  } catch (const Stop& stopped) {
    return stopped.rule;
  }
  return PlainRule::READ;
}

}  // namespace ztxml
