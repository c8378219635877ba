/*
 * Wraps a stdio handle with a lasting failure flag: after one failed operation every later read,
 * write or seek is refused.
 */
#include "RWFile.h"

RWFile::RWFile(const char* path, const char* mode) : file_(std::fopen(path, mode)) {}

RWFile::~RWFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool RWFile::write(const char* bytes, std::size_t n) {
  if (!isValid() || std::fwrite(bytes, 1, n, file_) != n) failed_ = true;
  return !failed_;
}

bool RWFile::read(char* bytes, std::size_t n) {
  // A short read fails too, though bytes may already be partly filled.
  if (!isValid() || std::fread(bytes, 1, n, file_) != n) failed_ = true;
  return !failed_;
}

bool RWFile::seekToBegin() {
  if (!isValid() || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
    failed_ = true;
  }
  return !failed_;
}
