// The input files of the commands and how their read errors are shown.
#ifndef ZTXML_TOOLS_INPUT_H
#define ZTXML_TOOLS_INPUT_H

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "../../foundation/RWEString.h"

// The stream to read path from ("-" is standard input), opened into file; null
// after "ztxml COMMAND: cannot read 'path': reason" on standard error.
inline std::istream* openInput(const char* command, const char* path, std::ifstream& file) {
  if (std::strcmp(path, "-") == 0) return &std::cin;
  struct stat info;
  int error = stat(path, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error == 0) {
    file.open(path, std::ios::binary);
    if (!file) error = errno != 0 ? errno : EACCES;
  }
  if (error == 0) return &file;
  std::fprintf(stderr, "ztxml %s: cannot read '%s': %s\n", command, path, std::strerror(error));
  return nullptr;
}

// Writes "path:LINE: complaint" on standard error for a reader's message
// "complaint at line LINE" (the whole message when it names no line).
inline void reportReadError(const char* path, const RWEString& message) {
  const std::string text(message.data(), message.length());
  const std::string::size_type at = text.rfind(" at line ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "%s: %s\n", path, text.c_str());
  } else {
    std::fprintf(stderr, "%s:%s: %s\n", path, text.c_str() + at + 9, text.substr(0, at).c_str());
  }
}

#endif  // ZTXML_TOOLS_INPUT_H
