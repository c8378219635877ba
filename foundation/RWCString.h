// RWCString: byte string (may hold NUL bytes) over std::string, plus the two
// substring views RWCSubString (assignable) and RWCConstSubString (read-only).
// A substring refers into its string: it must not outlive it, and any change
// to the string through another path invalidates it. Not thread-safe.
#ifndef ZTXML_FOUNDATION_RWCSTRING_H
#define ZTXML_FOUNDATION_RWCSTRING_H

#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>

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

  RWCString() = default;
  // A null pointer gives the empty string.
  RWCString(const char* s) : s_(s != nullptr ? s : "") {}
  RWCString(const char* s, std::size_t n) : s_(s, n) {}
  RWCString(const std::string& s) : s_(s) {}
  RWCString(std::string&& s) noexcept : s_(std::move(s)) {}
  RWCString(const RWCSubString& sub);
  RWCString(const RWCConstSubString& sub);

  // Bytes, always followed by a NUL byte that is not part of the length.
  const char* data() const { return s_.data(); }
  std::size_t length() const { return s_.size(); }
  bool isNull() const { return s_.empty(); }
  const std::string& std() const { return s_; }

  // Throws RWBoundsErr unless i < length().
  char operator[](std::size_t i) const {
    assertElement(i);
    return s_[i];
  }
  char& operator[](std::size_t i) {
    assertElement(i);
    return s_[i];
  }
  void assertElement(std::size_t i) const {
    if (i >= s_.size()) indexError(i);
  }

  RWCString& append(const char* s, std::size_t n) {
    s_.append(s, n);
    return *this;
  }
  // Replaces the contents, reusing the storage.
  RWCString& assign(const char* s, std::size_t n) {
    s_.assign(s, n);
    return *this;
  }
  RWCString& append(const RWCString& s) { return append(s.data(), s.length()); }
  RWCString& operator+=(const RWCString& s) { return append(s); }
  RWCString& operator+=(const char* s) { return append(RWCString(s)); }
  RWCString& operator+=(char c) {
    s_.push_back(c);
    return *this;
  }
  void reserve(std::size_t n) { s_.reserve(n); }
  std::size_t capacity() const { return s_.capacity(); }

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
  [[noreturn]] void indexError(std::size_t i) const;
  std::string s_;
};

ZTXML_EXPORT bool operator==(const RWCString& a, const RWCString& b);
ZTXML_EXPORT bool operator==(const RWCString& a, const char* b);
inline bool operator==(const char* a, const RWCString& b) { return b == a; }
inline bool operator!=(const RWCString& a, const RWCString& b) { return !(a == b); }
inline bool operator!=(const RWCString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const RWCString& b) { return !(b == a); }
inline bool operator<(const RWCString& a, const RWCString& b) { return a.std() < b.std(); }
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
