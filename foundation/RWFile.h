// RWFile: a binary file for object storage (operator<< of RWCollectable,
// tryRecursiveRestore, saveGuts/restoreGuts). Owns its file handle; closes it
// on destruction. Not copyable.
#ifndef ZTXML_FOUNDATION_RWFILE_H
#define ZTXML_FOUNDATION_RWFILE_H

#include <cstddef>
#include <cstdio>

#include "ZtxmlExport.h"

class ZTXML_EXPORT RWFile {
 public:
  // Opens path with an fopen mode ("rb", "wb", "ab", "rb+", ...); check isValid().
  RWFile(const char* path, const char* mode);
  ~RWFile();
  RWFile(const RWFile&) = delete;
  RWFile& operator=(const RWFile&) = delete;

  // True when the file is open and no read or write has failed.
  bool isValid() const { return file_ != nullptr && !failed_; }
  // Write/read exactly n bytes; false (and the file failed) otherwise.
  bool write(const char* bytes, std::size_t n);
  bool read(char* bytes, std::size_t n);
  bool good() const { return isValid(); }
  void setFailed() { failed_ = true; }
  // Writes buffered data and moves to the start, so what was written can be read back.
  bool seekToBegin();

 private:
  std::FILE* file_;
  bool failed_ = false;
};

#endif  // ZTXML_FOUNDATION_RWFILE_H
