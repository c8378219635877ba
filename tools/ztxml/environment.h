// The environment variables that the library reads when the tool starts: how
// the help describes them, and the warning the tool gives about a value of
// ZT_XML_ENCODING that the library ignores without a word.
#ifndef ZTXML_TOOLS_ENVIRONMENT_H
#define ZTXML_TOOLS_ENVIRONMENT_H

#include <cstdio>

// What a variable changes, so that a command's help lists the ones it is
// concerned by.
enum EnvironmentUse : unsigned {
  kReading = 1,      // how documents are read, and what the reading traces
  kTranslating = 2,  // the form-file translator
  kEveryUse = kReading | kTranslating,
};

// The "environment:" block of a help text, with the variables of uses; nothing
// when uses is 0.
void printEnvironment(std::FILE* out, unsigned uses);

// When ZT_XML_ENCODING holds a value that the library ignores, says so on
// standard error in one line naming the value and the accepted ones, and
// unsets it: to the library an ignored value is no value, so a command that
// starts the tool again runs the same and gives no second warning.
void warnOfIgnoredEncoding();

#endif  // ZTXML_TOOLS_ENVIRONMENT_H
