// RWvostream: object output stream over a std::ostream (binary data), used by
// operator<<(RWvostream&, const RWCollectable*) and saveGuts. The std::ostream
// is the caller's and must outlive this stream.
#ifndef ZTXML_FOUNDATION_RWVOSTREAM_H
#define ZTXML_FOUNDATION_RWVOSTREAM_H

#include <cstddef>
#include <ostream>

#include "ZtxmlExport.h"

class ZTXML_EXPORT RWvostream {
 public:
  explicit RWvostream(std::ostream& out) : out_(out) {}
  virtual ~RWvostream() = default;
  RWvostream(const RWvostream&) = delete;
  RWvostream& operator=(const RWvostream&) = delete;

  // Writes n bytes; false (and the stream failed) when they could not be written.
  bool write(const char* bytes, std::size_t n) {
    return static_cast<bool>(out_.write(bytes, static_cast<std::streamsize>(n)));
  }
  bool good() const { return out_.good(); }
  void setFailed() { out_.setstate(std::ios::failbit); }

 private:
  std::ostream& out_;
};

#endif  // ZTXML_FOUNDATION_RWVOSTREAM_H
