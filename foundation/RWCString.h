// RWCString: byte string (may hold NUL bytes) of 16 bytes that keeps up to 15
// bytes in place and longer strings in one malloc block, plus the two
// substring views RWCSubString (assignable) and RWCConstSubString (read-only).
// A substring refers into its string: it must not outlive it, and any change
// to the string through another path invalidates it. Not thread-safe.
#ifndef ZTXML_FOUNDATION_RWCSTRING_H
#define ZTXML_FOUNDATION_RWCSTRING_H

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "ZtxmlExport.h"

class RWCRegexp;
class RWCSubString;
class RWCConstSubString;

// The not-found position of every search; -1 when converted to int.
constexpr std::size_t RW_NPOS = static_cast<std::size_t>(-1);

class ZTXML_EXPORT RWCString {
 public:
  enum caseCompare { exact, ignoreCase };
  enum stripType { leading = 1, trailing = 2, both = 3 };

  RWCString() noexcept { setShortLength(0); }
  // A null pointer gives the empty string.
  RWCString(const char* s) : RWCString(s != nullptr ? s : "", s != nullptr ? std::strlen(s) : 0) {}
  RWCString(const char* s, std::size_t n) { initialise(s, n); }
  RWCString(const std::string& s) : RWCString(s.data(), s.size()) {}
  RWCString(const RWCSubString& sub);
  RWCString(const RWCConstSubString& sub);
  RWCString(const RWCString& other) : RWCString(other.data(), other.length()) {}
  RWCString(RWCString&& other) noexcept {
    std::memcpy(rep_, other.rep_, sizeof rep_);
    other.setShortLength(0);
  }
  RWCString& operator=(const RWCString& other) {
    return &other == this ? *this : assign(other.data(), other.length());
  }
  RWCString& operator=(RWCString&& other) noexcept {
    if (&other != this) {
      freeHeap();
      std::memcpy(rep_, other.rep_, sizeof rep_);
      other.setShortLength(0);
    }
    return *this;
  }
  ~RWCString() { freeHeap(); }

  // Bytes, always followed by a NUL byte that is not part of the length.
  const char* data() const { return isLong() ? heapData() : localData(); }
  std::size_t length() const { return isLong() ? heapLength() : kLocal - tag(); }
  bool isNull() const { return length() == 0; }
  // A std::string copy of the bytes.
  std::string std() const { return std::string(data(), length()); }

  // Throws RWBoundsErr unless i < length().
  char operator[](std::size_t i) const {
    assertElement(i);
    return data()[i];
  }
  char& operator[](std::size_t i) {
    assertElement(i);
    return mutableData()[i];
  }
  void assertElement(std::size_t i) const {
    if (i >= length()) indexError(i);
  }

  // s may point into this string.
  RWCString& append(const char* s, std::size_t n);
  // Replaces the contents, reusing the storage; s may point into this string.
  RWCString& assign(const char* s, std::size_t n);
  // Removes the bytes from pos to the end (none when pos >= length()),
  // keeping the storage.
  RWCString& remove(std::size_t pos) {
    if (pos < length()) setLength(pos);
    return *this;
  }
  RWCString& append(const RWCString& s) { return append(s.data(), s.length()); }
  RWCString& operator+=(const RWCString& s) { return append(s); }
  // A null pointer appends nothing.
  RWCString& operator+=(const char* s) { return s != nullptr ? append(s, std::strlen(s)) : *this; }
  RWCString& operator+=(char c) { return append(&c, 1); }
  // Makes room for n bytes without changing the contents.
  void reserve(std::size_t n) {
    if (n > capacity()) reallocate(n);
  }
  std::size_t capacity() const;

  // Equal strings give equal hashes; ignoreCase folds ASCII letters first.
  unsigned hash(caseCompare mode = exact) const;
  // Compares with text[0, n): 0 when equal, else negative/positive like memcmp.
  int compareToSpecial(const char* text, std::size_t n, caseCompare mode) const;

  // View of the string without the bytes c at the chosen end(s).
  RWCSubString strip(stripType where = trailing, char c = ' ');
  RWCConstSubString strip(stripType where = trailing, char c = ' ') const;

  // Position of the first match of re at or after start (RW_NPOS when none);
  // the match length goes to *matchLength.
  std::size_t index(const RWCRegexp& re, std::size_t* matchLength, std::size_t start = 0) const;
  // First match of re as a substring; a null substring when none.
  RWCSubString operator()(const RWCRegexp& re);
  RWCConstSubString operator()(const RWCRegexp& re) const;
  // The bytes [start, start + n); throws RWBoundsErr when they are not all inside.
  RWCSubString operator()(std::size_t start, std::size_t n);
  RWCConstSubString operator()(std::size_t start, std::size_t n) const;

  // Replaces the contents with the rest of the stream.
  std::istream& readFile(std::istream& in);

 private:
  friend class RWCSubString;
  friend class DataBuffer;

  // Up to kLocal bytes live inside the object, its last byte holding
  // kLocal - length (so a full local string ends in its NUL). Longer strings
  // live in a malloc block: a pointer, then the length whose top byte, the
  // object's last, carries kLongTag. Sixteen bytes in all, half of a
  // std::string, which is what most of a tree's size is made of: a DATASET
  // tree holds 3.05 instead of 3.96 bytes per input byte, shallow elements
  // with ten attributes 4.11 instead of 5.98 (bench_io), reading and writing
  // as fast as before within the noise.
  static constexpr std::size_t kLocal = 15;
  static constexpr unsigned char kLongTag = 0x80;
  static constexpr int kTagShift = 56;
  static constexpr std::size_t kLengthMask = (std::size_t{1} << kTagShift) - 1;

  // Takes over the malloc block heap (or null when n is 0), holding n bytes and
  // room for a NUL.
  struct Adopt {};
  RWCString(Adopt, char* heap, std::size_t n);

  unsigned char tag() const { return rep_[kLocal]; }
  bool isLong() const { return (tag() & kLongTag) != 0; }
  const char* localData() const { return reinterpret_cast<const char*>(rep_); }
  char* heapData() const {
    char* p;
    std::memcpy(&p, rep_, sizeof p);
    return p;
  }
  std::size_t heapLength() const {
    std::size_t n;
    std::memcpy(&n, rep_ + sizeof(char*), sizeof n);
    return n & kLengthMask;
  }
  char* mutableData() { return isLong() ? heapData() : reinterpret_cast<char*>(rep_); }
  void setShortLength(std::size_t n) {
    rep_[n] = 0;
    rep_[kLocal] = static_cast<unsigned char>(kLocal - n);
  }
  void setHeap(char* p, std::size_t n) {
    const std::size_t tagged = n | (std::size_t{kLongTag} << kTagShift);
    std::memcpy(rep_, &p, sizeof p);
    std::memcpy(rep_ + sizeof(char*), &tagged, sizeof tagged);
  }
  // Sets the length of the bytes already in place and writes the closing NUL.
  void setLength(std::size_t n);
  void initialise(const char* s, std::size_t n);
  // Moves the bytes into a block with room for n (never below length()).
  void reallocate(std::size_t n);
  void freeHeap() noexcept;
  [[noreturn]] void indexError(std::size_t i) const;

  alignas(sizeof(char*)) unsigned char rep_[16];
};

static_assert(sizeof(std::size_t) == 8 && sizeof(char*) == 8,
              "RWCString's layout is made for 64-bit targets");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "RWCString keeps its tag in the top byte of a little-endian length");

ZTXML_EXPORT bool operator==(const RWCString& a, const RWCString& b);
ZTXML_EXPORT bool operator==(const RWCString& a, const char* b);
inline bool operator==(const char* a, const RWCString& b) { return b == a; }
inline bool operator!=(const RWCString& a, const RWCString& b) { return !(a == b); }
inline bool operator!=(const RWCString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const RWCString& b) { return !(b == a); }
// Byte for byte with a std::string_view or a std::string, neither side
// copied. Templates that take exactly those types beside a string of the
// RWCString family, so that no comparison of other types (a view with a
// literal, a std::string with a view) meets them as a second way to go.
namespace ztxml {
template <class S, class T>
using IfStringBesideStd =
    std::enable_if_t<std::is_base_of_v<RWCString, S> &&
                         (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>),
                     int>;
}  // namespace ztxml
template <class S, class T, ztxml::IfStringBesideStd<S, T> = 0>
bool operator==(const S& a, const T& b) {
  return std::string_view(a.data(), a.length()) == std::string_view(b);
}
template <class T, class S, ztxml::IfStringBesideStd<S, T> = 0>
bool operator==(const T& a, const S& b) {
  return b == a;
}
template <class S, class T, ztxml::IfStringBesideStd<S, T> = 0>
bool operator!=(const S& a, const T& b) {
  return !(a == b);
}
template <class T, class S, ztxml::IfStringBesideStd<S, T> = 0>
bool operator!=(const T& a, const S& b) {
  return !(b == a);
}
ZTXML_EXPORT bool operator<(const RWCString& a, const RWCString& b);
ZTXML_EXPORT RWCString operator+(const RWCString& a, const RWCString& b);
ZTXML_EXPORT RWCString operator+(const RWCString& a, const char* b);
ZTXML_EXPORT RWCString operator+(const char* a, const RWCString& b);
ZTXML_EXPORT std::ostream& operator<<(std::ostream& out, const RWCString& s);

// Read-only view of [start, start + length) of a string; start RW_NPOS is null.
class ZTXML_EXPORT RWCConstSubString {
 public:
  // Throws RWBoundsErr unless the range lies inside s (a null view is always fine).
  RWCConstSubString(const RWCString& s, std::size_t start, std::size_t length);
  bool isNull() const { return start_ == RW_NPOS; }
  std::size_t start() const { return start_; }
  std::size_t length() const { return length_; }
  const char* data() const { return str_->data() + (isNull() ? 0 : start_); }

 private:
  const RWCString* str_;
  std::size_t start_;
  std::size_t length_;
};

// Assignable view of part of a string: assignment replaces that part.
class ZTXML_EXPORT RWCSubString {
 public:
  // Throws RWBoundsErr unless the range lies inside s (a null view is always fine).
  RWCSubString(RWCString& s, std::size_t start, std::size_t length);
  bool isNull() const { return start_ == RW_NPOS; }
  std::size_t start() const { return start_; }
  std::size_t length() const { return length_; }
  const char* data() const { return str_->data() + (isNull() ? 0 : start_); }
  // Replaces the viewed bytes; the view then covers the new bytes. A null view ignores it.
  RWCSubString& operator=(const RWCString& s);
  RWCSubString& operator=(const char* s) { return *this = RWCString(s); }
  RWCSubString& operator=(const RWCSubString& s) { return *this = RWCString(s); }

 private:
  RWCString* str_;
  std::size_t start_;
  std::size_t length_;
};

ZTXML_EXPORT bool operator==(const RWCConstSubString& a, const char* b);
ZTXML_EXPORT bool operator==(const RWCSubString& a, const char* b);
inline bool operator!=(const RWCConstSubString& a, const char* b) { return !(a == b); }
inline bool operator!=(const RWCSubString& a, const char* b) { return !(a == b); }

#endif  // ZTXML_FOUNDATION_RWCSTRING_H
