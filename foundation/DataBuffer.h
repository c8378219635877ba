// DataBuffer: growing byte buffer for building large texts. Appends are inline
// memcpy calls; clear keeps the capacity. Used by one thread at a time.
#ifndef ZTXML_FOUNDATION_DATABUFFER_H
#define ZTXML_FOUNDATION_DATABUFFER_H

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "RWCString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT DataBuffer {
 public:
  // Allocates room for capacity bytes.
  explicit DataBuffer(std::size_t capacity) : bytes_(capacity, '\0') {}

  void append(const char* text, std::size_t n) {
    if (n > bytes_.size() - length_) grow(n);
    std::memcpy(&bytes_[0] + length_, text, n);
    length_ += n;
  }
  // Appends count copies of c.
  void append(char c, std::size_t count) {
    if (count > bytes_.size() - length_) grow(count);
    std::memset(&bytes_[0] + length_, c, count);
    length_ += count;
  }
  void clear() { length_ = 0; }
  bool empty() const { return length_ == 0; }
  std::size_t length() const { return length_; }
  std::size_t size() const { return length_; }
  // The bytes (length() of them, not NUL-terminated); invalidated by appends.
  const char* data() const { return bytes_.data(); }

  // A copy of the whole text.
  RWCString toString() const { return RWCString(bytes_.data(), length_); }
  // The whole text without a copy; the buffer is left empty with no capacity.
  RWCString release() {
    bytes_.resize(length_);
    length_ = 0;
    return RWCString(std::exchange(bytes_, std::string()));
  }

 private:
  void grow(std::size_t more);  // room for more bytes after length_
  std::string bytes_;           // size() is the capacity
  std::size_t length_ = 0;
};

#endif  // ZTXML_FOUNDATION_DATABUFFER_H
