// RWvistream: object input stream over a std::istream (binary data), used by
// RWCollectable::tryRecursiveRestore and restoreGuts. The std::istream is the
// caller's and must outlive this stream.
#ifndef ZTXML_FOUNDATION_RWVISTREAM_H
#define ZTXML_FOUNDATION_RWVISTREAM_H

#include <cstddef>
#include <istream>

#include "ZtxmlExport.h"

class ZTXML_EXPORT RWvistream {
 public:
  explicit RWvistream(std::istream& in) : in_(in) {}
  virtual ~RWvistream() = default;
  RWvistream(const RWvistream&) = delete;
  RWvistream& operator=(const RWvistream&) = delete;

  // Reads exactly n bytes; false (and the stream failed) when fewer remain.
  bool read(char* bytes, std::size_t n) {
    return static_cast<bool>(in_.read(bytes, static_cast<std::streamsize>(n)));
  }
  bool good() const { return !in_.fail(); }
  void setFailed() { in_.setstate(std::ios::failbit); }

 private:
  std::istream& in_;
};

#endif  // ZTXML_FOUNDATION_RWVISTREAM_H
