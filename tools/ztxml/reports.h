// How the commands report on standard error: every fault found in an input as
// "FILE:LINE:COLUMN: message" (line and column from 1, the column counting
// characters; FILE "-" for standard input), whatever the command and whatever
// the input (XML, CSV, form file); anything else as "ztxml COMMAND: message".
#ifndef ZTXML_TOOLS_REPORTS_H
#define ZTXML_TOOLS_REPORTS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "../../foundation/RWEString.h"

void reportAt(const char* path, std::uint64_t line, std::uint64_t column,
              const std::string& message);
// At the byte at offset of text, the whole of path.
void reportAt(const char* path, const std::string& text, std::size_t offset,
              const std::string& message);
// A reader's error at its position: the message without its " at line N",
// which the position replaces. Line 0 (no position known) gives "path: message".
void reportXmlError(const char* path, const RWEString& message, std::uint64_t line,
                    std::uint64_t column);

void complain(const char* command, const std::string& message);

#endif  // ZTXML_TOOLS_REPORTS_H
