// ztxml ffe: read a form-file entry, translate it into XML (under a directive
// when one is given) and write the XML. Nothing is written that a reader would
// refuse: bytes that XML cannot carry and names that are not XML names are
// reported where they stand in the entry or the directive.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../config/ZtXMLFFETranslator.h"
#include "../../dom/ZtXMLAttr.h"
#include "../../dom/ZtXMLElement.h"
#include "../../foundation/FormFileEntry.h"
#include "../../io/ZtXMLReadable.h"
#include "../../io/ZtXMLio.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"
#include "text.h"

namespace {

// An entry as read, with the text it was read from.
struct Source {
  const char* path = nullptr;
  std::string text;
  FormFileEntry entry;
};

// Form-file entries are configuration: translating one holds about twenty
// times its text (the entry, the tree and the names checked), so the text
// read is limited.
constexpr std::size_t kLargestEntry = std::size_t{16} << 20;

// Reads the entry in the file at path ("-": standard input) into source; false
// after the read error or "path:LINE:COLUMN: reason" on standard error. Bytes
// that XML cannot carry end the read where they stand.
bool readEntry(const char* path, Source& source) {
  source.path = path;
  const std::string& text = source.text;
  std::size_t checked = 0;
  const auto writable = [&](bool more) {
    const Unwritable bad = findUnwritable(text, checked, more);
    if (bad.offset == std::string::npos) return true;
    reportAt(path, text, bad.offset, bad.reason);
    return false;
  };
  if (!readInputUpTo("ffe", path, kLargestEntry, source.text, writable)) return false;
  if (source.entry.readFromString(text.c_str()) != 0) return true;
  reportAt(path, text, source.entry.errorPosition(), source.entry.errorReason().std());
  return false;
}

// Visits the entries of root in reading order (each before its subentries,
// as their "(" follow in the text) until visit returns true; the index of
// that entry, or -1. Any depth, no recursion.
template <class Visit>
long findEntry(const FormFileEntry& root, Visit&& visit) {
  std::vector<std::pair<const FormFileEntry*, std::size_t>> open{{&root, 0}};
  long index = 0;
  if (visit(root)) return 0;
  while (!open.empty()) {
    auto& top = open.back();
    if (top.second == top.first->subentries.size()) {
      open.pop_back();
      continue;
    }
    const FormFileEntry* next = top.first->subentries[top.second++].get();
    ++index;
    if (visit(*next)) return index;
    open.push_back({next, 0});
  }
  return -1;
}

// Where the word-th word (0: the name, then the strings) of the index-th
// entry of text starts, text being one that reads as an entry: past the
// index-th "(" outside quoted strings, words and blanks are skipped.
std::size_t wordOffset(const std::string& text, long index, std::size_t word) {
  auto blank = [&](std::size_t at) {
    return text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r');
  };
  auto skipQuoted = [&](std::size_t at) {
    for (++at; text[at] != '"'; ++at) {
      if (text[at] == '\\' && (text[at + 1] == '"' || text[at + 1] == '\\')) ++at;
    }
    return at + 1;
  };
  std::size_t i = 0;
  for (long seen = -1; !(text[i] == '(' && ++seen == index);) {
    i = text[i] == '"' ? skipQuoted(i) : i + 1;
  }
  for (++i;; --word) {
    while (blank(i)) ++i;
    if (word == 0) return i;
    if (text[i] == '"') {
      i = skipQuoted(i);
    } else {
      while (!blank(i) && text[i] != '(' && text[i] != ')' && text[i] != '\0') ++i;
    }
  }
}

// The first element or attribute name of root that is not an XML name, or null.
const RWEString* firstBadName(const ZtXMLElement& root) {
  const ztxml::Unreadable bad = ztxml::findUnreadable(root);
  if (bad.fault == ztxml::Unreadable::ELEMENT_NAME) return &bad.element->getName();
  if (bad.fault == ztxml::Unreadable::ATTRIBUTE_NAME) return &bad.attribute->name;
  return nullptr;
}

// Reports the bad name where it comes from: the first entry of that name, or
// else the first string of a directive that holds it.
void reportBadName(const RWEString& name, const Source& entry, const Source* directive) {
  const std::string message = "'" + name.std() + "' is not an XML name";
  long index = findEntry(entry.entry, [&](const FormFileEntry& e) { return e.name == name; });
  if (index >= 0) {
    reportAt(entry.path, entry.text, wordOffset(entry.text, index, 0), message);
    return;
  }
  if (directive != nullptr) {
    std::size_t word = 0;
    index = findEntry(directive->entry, [&](const FormFileEntry& e) {
      for (word = 1; word <= e.strings.size(); ++word) {
        if (*e.strings[word - 1] == name) return true;
      }
      return false;
    });
    if (index >= 0) {
      reportAt(directive->path, directive->text, wordOffset(directive->text, index, word), message);
      return;
    }
  }
  complain("ffe", "the translation holds " + message);
}

// The directive check is switched by XMLFFETRANSLATE, which the library reads
// when it loads; so the command starts itself again with the switch on.
int restartChecked(int argc, char** argv) {
  std::vector<char*> args{const_cast<char*>("ztxml"), const_cast<char*>("ffe")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  if (setenv("XMLFFETRANSLATE", "1", 1) == 0) execv("/proc/self/exe", args.data());
  complain("ffe", std::string("cannot turn the directive check on: ") + std::strerror(errno));
  return 1;
}

struct FfeOptions {
  const char* path = nullptr;
  const char* directive = nullptr;
  bool check = false;
};

// The options of args in options; CommandLine::kRun, or the status to exit with.
int parseFfeOptions(int argc, char** argv, FfeOptions& options) {
  CommandLine line("ffe", {{"directive", "FILE", "the translation directive to follow"},
                           {"check", nullptr, "check the directive against its syntax first"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one FILE");
  if (line.operands().empty()) return line.usageError("missing FILE");
  options = {line.operands()[0], line.value("directive"), line.given("check")};
  return CommandLine::kRun;
}

int runFfe(const FfeOptions& options) {
  Source entry;
  if (!readEntry(options.path, entry)) return 1;
  std::unique_ptr<Source> directive;
  if (options.directive != nullptr) {
    directive.reset(new Source);
    if (!readEntry(options.directive, *directive)) return 1;
  }
  std::unique_ptr<ZtXMLElement> root(
      ZtXMLFFETranslator::translate(entry.entry, directive ? &directive->entry : nullptr));
  if (!root) {
    complain("ffe", "translation failed");
    return 1;
  }
  if (const RWEString* bad = firstBadName(*root)) {
    reportBadName(*bad, entry, directive.get());
    return 1;
  }
  if (writeTree("ffe", *root, ZtXMLio::INDENTED, std::cout) != 0) return 1;
  return finishOutput("ffe");
}

}  // namespace

int cmdFfe(int argc, char** argv) {
  FfeOptions options;
  const int status = parseFfeOptions(argc, argv, options);
  if (status != CommandLine::kRun) return status;
  if (options.check && options.directive != nullptr &&
      ZtXMLFFETranslator::__envXMLFFETranslate.level() == 0) {
    return restartChecked(argc, argv);
  }
  return runFfe(options);
}
