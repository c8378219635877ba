/*
 * Formats messages for standard error. The overload that takes an offset turns it into a line and
 * column through positionAt() and passes them to the other one, which reportXmlError() also uses
 * when it has a line.
 */
#include "reports.h"

#include <cinttypes>
#include <cstdio>

#include "text.h"

void reportAt(const char* path, std::uint64_t line, std::uint64_t column,
              const std::string& message) {
  std::fprintf(stderr, "%s:%" PRIu64 ":%" PRIu64 ": %s\n", path, line, column, message.c_str());
}

void reportAt(const char* path, const std::string& text, std::size_t offset,
              const std::string& message) {
  const TextPosition at = positionAt(text, offset);
  reportAt(path, at.line, at.column, message);
}

void reportXmlError(const char* path, const RWEString& message, std::uint64_t line,
                    std::uint64_t column) {
  std::string text(message.data(), message.length());
  const std::string::size_type at = text.rfind(" at line ");
  if (at != std::string::npos) text.erase(at);
  if (line == 0) {
    std::fprintf(stderr, "%s: %s\n", path, text.c_str());
  } else {
    reportAt(path, line, column, text);
  }
}

void complain(const char* command, const std::string& message) {
  std::fprintf(stderr, "ztxml %s: %s\n", command, message.c_str());
}
