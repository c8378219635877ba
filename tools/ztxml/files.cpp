#include "files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

#include "../../io/ZtXMLReadable.h"
#include "reports.h"

namespace {

void cannotRead(const char* command, const char* path, int error) {
  std::fprintf(stderr, "ztxml %s: cannot read '%s': %s\n", command, path, std::strerror(error));
}

}  // namespace

std::istream* openInput(const char* command, const char* path, std::ifstream& file) {
  if (std::strcmp(path, "-") == 0) return &std::cin;
  struct stat info;
  int error = stat(path, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error == 0) {
    file.open(path, std::ios::binary);
    if (!file) error = errno != 0 ? errno : EACCES;
  }
  if (error == 0) return &file;
  cannotRead(command, path, error);
  return nullptr;
}

bool readInput(const char* command, const char* path, std::string& text) {
  std::ifstream file;
  std::istream* in = openInput(command, path, file);
  if (in == nullptr) return false;
  text.assign(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>());
  return true;
}

int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy) {
  if (const ztxml::Unreadable bad = ztxml::findUnreadable(root)) {
    complain(command, "no reader would take the output: " + bad.message.std());
    return 1;
  }
  ZtXMLio::writeToStream(&root, std::cout, policy);
  return finishOutput(command);
}

int finishOutput(const char* command) {
  if (std::cout.flush()) return 0;
  std::fprintf(stderr, "ztxml %s: cannot write: %s\n", command, std::strerror(errno));
  return 1;
}
