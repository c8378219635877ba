/*
 * Describes the library's environment variables in help texts and warns of an encoding value that
 * has no effect. One table holds the variables, and printEnvironment() picks its rows by comparing
 * their use bits with those the caller passes. The help and the warning both take the accepted
 * encodings from encodingNames(), so the two lists agree.
 */
#include "environment.h"

#include <cstdlib>
#include <string>

#include "../../io/ZtXMLParser.h"

namespace {

struct Variable {
  const char* name;
  unsigned uses;
  const char* help;  // its lines, the first beside the name
  bool listsEncodings;
};

const Variable kVariables[] = {
    {"ZT_XML_ENCODING", kReading,
     "read every document as this encoding, whatever it declares,\n"
     "and hand its text on in ISO-8859-1; other values are ignored",
     true},
    {"ZT_TRACE_ENCODING", kReading, "when on, trace the encoding that ZT_XML_ENCODING forces",
     false},
    {"ZT_TRACE_XML_PARSE", kReading,
     "trace reading: 1 the parser's errors; 2 also the text it is\n"
     "given and what the tree reader builds; 3 also attributes",
     false},
    {"XMLFFETRANSLATE", kTranslating,
     "when on, check every directive against the directive syntax\n"
     "before translating (ffe --check turns it on)",
     false},
};

// "UTF-8, US-ASCII, ...": the values ZT_XML_ENCODING takes.
std::string encodingNames() {
  std::string names;
  for (const char* const* name = ztxml::forcibleEncodings(); *name != nullptr; ++name) {
    names += (names.empty() ? "" : ", ") + std::string(*name);
  }
  return names;
}

}  // namespace

void printEnvironment(std::FILE* out, unsigned uses) {
  if (uses == 0) return;
  std::fputs("\nenvironment (read when the tool starts):\n", out);
  for (const Variable& variable : kVariables) {
    // With uses at kReading (1), a kTranslating (2) row gives 2 & 1 = 0 and is left out; kEveryUse
    // (3) lets both kinds through.
    if ((variable.uses & uses) == 0) continue;
    std::string lines = variable.help;
    if (variable.listsEncodings) lines += "\nvalues: " + encodingNames();
    const char* name = variable.name;
    for (std::size_t start = 0;;) {
      const std::size_t end = lines.find('\n', start);
      // On the last line end is npos, and substr() cuts the huge count down to what is left. The
      // longest name, ZT_TRACE_XML_PARSE, just fills the 18 columns; a longer one would push its
      // text out of line.
      std::fprintf(out, "  %-18s  %s\n", name, lines.substr(start, end - start).c_str());
      if (end == std::string::npos) break;
      name = "";
      start = end + 1;
    }
  }
  std::fputs(
      "  A switch is on when its value starts with a non-zero number or is other\n"
      "  text; what it adds goes to standard error.\n",
      out);
}

void warnOfIgnoredEncoding() {
  const char* value = ztxml::encodingSwitch();
  // Unset, empty and accepted values pass without a word.
  if (value == nullptr || value[0] == '\0' || ztxml::forcedEncoding() != nullptr) return;
  std::fprintf(stderr, "ztxml: ZT_XML_ENCODING '%s' is ignored; accepted, spelled exactly so: %s\n",
               value, encodingNames().c_str());
  unsetenv("ZT_XML_ENCODING");
}
