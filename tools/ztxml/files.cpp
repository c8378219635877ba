#include "files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>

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

bool readInputUpTo(const char* command, const char* path, std::size_t limit, std::string& text,
                   const std::function<bool(bool more)>& accept) {
  std::ifstream file;
  std::istream* in = openInput(command, path, file);
  if (in == nullptr) return false;
  char piece[64 << 10];
  errno = 0;
  for (;;) {
    in->read(piece, sizeof piece);
    const auto n = static_cast<std::size_t>(in->gcount());
    if (n > limit - text.size()) {
      std::fprintf(stderr, "ztxml %s: '%s' is larger than %zu MiB, the most it reads\n", command,
                   path, limit >> 20);
      return false;
    }
    text.append(piece, n);
    if (!*in) break;
    if (!accept(true)) return false;
  }
  if (in->bad()) {
    cannotRead(command, path, errno != 0 ? errno : EIO);
    return false;
  }
  return accept(false);
}

int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy) {
  ZtXMLio::writeToStream(&root, std::cout, policy);
  return finishOutput(command);
}

int finishOutput(const char* command) {
  if (std::cout.flush()) return 0;
  std::fprintf(stderr, "ztxml %s: cannot write: %s\n", command, std::strerror(errno));
  return 1;
}
