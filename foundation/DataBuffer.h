// DataBuffer: growing byte buffer for building large texts. Appends are inline
// memcpy calls; clear keeps the capacity. Blocks of several MiB ask for huge
// pages. Used by one thread at a time; a failed allocation throws bad_alloc.
#ifndef ZTXML_FOUNDATION_DATABUFFER_H
#define ZTXML_FOUNDATION_DATABUFFER_H

#include <cstddef>
#include <cstring>

#include "RWCString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT DataBuffer {
 public:
  // Allocates room for capacity bytes (left unwritten).
  explicit DataBuffer(std::size_t capacity);
  DataBuffer(const DataBuffer& other);
  DataBuffer(DataBuffer&& other) noexcept;
  DataBuffer& operator=(const DataBuffer& other);
  DataBuffer& operator=(DataBuffer&& other) noexcept;
  ~DataBuffer();

  void append(const char* text, std::size_t n) {
    if (n > capacity_ - length_) grow(n);
    copy(bytes_ + length_, text, n);
    length_ += n;
  }
  void append(const RWCString& text) { append(text.data(), text.length()); }
  // text must be a C string (not null).
  void append(const char* text) { append(text, std::strlen(text)); }
  // Appends count copies of c.
  void append(char c, std::size_t count) {
    if (count > capacity_ - length_) grow(count);
    char* to = bytes_ + length_;
    if (count <= kShortRun && capacity_ - length_ >= kShortRun) {
      // One fixed-size store; the bytes past the run are free space anyway.
      std::memset(to, c, kShortRun);
    } else {
      std::memset(to, c, count);
    }
    length_ += count;
  }
  // Room for n more bytes, for a writer that fills it through the pointer
  // returned and then calls setEnd with the end of what it wrote (at most n
  // bytes on; no other call on the buffer in between).
  char* room(std::size_t n) {
    if (n > capacity_ - length_) grow(n);
    return bytes_ + length_;
  }
  void setEnd(const char* end) { length_ = static_cast<std::size_t>(end - bytes_); }
  // Writing into room: the copy of append, returning the end of the copy.
  static char* put(char* to, const char* from, std::size_t n) {
    copy(to, from, n);
    return to + n;
  }
  void clear() { length_ = 0; }
  bool empty() const { return length_ == 0; }
  std::size_t length() const { return length_; }
  std::size_t size() const { return length_; }
  // The bytes (length() of them, not NUL-terminated); invalidated by appends.
  const char* data() const { return bytes_; }

  // A copy of the whole text.
  RWCString toString() const { return RWCString(bytes_, length_); }
  // The whole text without a copy (room beyond a sixteenth more is given back
  // to malloc); the buffer is left empty with no capacity.
  RWCString release();

 private:
  static constexpr std::size_t kShortRun = 32;

  // memcpy, with the short copies that dominate (names, small values) done
  // as two possibly overlapping fixed-size moves inside [from, from + n).
  static void copy(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
      if (n != 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
      }
    } else {
      std::memcpy(to, from, n);
    }
  }
  void grow(std::size_t more);  // room for more bytes after length_
  // A malloc block of capacity_ bytes plus one, kept for the NUL that release
  // adds; null while the capacity is 0.
  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
};

#endif  // ZTXML_FOUNDATION_DATABUFFER_H
