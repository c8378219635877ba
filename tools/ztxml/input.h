// The input files of the commands, how their read and usage errors are shown,
// and writing a tree to standard output.
#ifndef ZTXML_TOOLS_INPUT_H
#define ZTXML_TOOLS_INPUT_H

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "../../dom/ZtXMLElement.h"
#include "../../foundation/RWEString.h"
#include "../../io/ZtXMLio.h"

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

// Writes "ztxml COMMAND: complaint" on standard error, then the usage line, or
// without one the hint "; try 'ztxml --help'"; returns 2, the usage status.
inline int usageError(const char* command, const std::string& complaint,
                      const char* usage = nullptr) {
  if (usage != nullptr) {
    std::fprintf(stderr, "ztxml %s: %s\n%s\n", command, complaint.c_str(), usage);
  } else {
    std::fprintf(stderr, "ztxml %s: %s; try 'ztxml --help'\n", command, complaint.c_str());
  }
  return 2;
}

// Writes root on standard output in pieces, holding no copy of its text; 0, or
// 1 after "ztxml COMMAND: cannot write: reason" on standard error.
inline int writeTree(const char* command, const ZtXMLElement& root,
                     ZtXMLio::_XMLOutputPolicy policy) {
  if (ZtXMLio::writeToStream(&root, std::cout, policy) && std::cout.flush()) return 0;
  std::fprintf(stderr, "ztxml %s: cannot write: %s\n", command, std::strerror(errno));
  return 1;
}

#endif  // ZTXML_TOOLS_INPUT_H
