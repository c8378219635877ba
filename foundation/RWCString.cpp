#include "RWCString.h"

#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

#include "RWBoundsErr.h"
#include "RWCRegexp.h"

namespace {

unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Start and length of s without the bytes c at the chosen ends.
std::pair<std::size_t, std::size_t> stripped(const std::string& s, RWCString::stripType where,
                                             char c) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  if (where & RWCString::leading) {
    while (begin < end && s[begin] == c) ++begin;
  }
  if (where & RWCString::trailing) {
    while (end > begin && s[end - 1] == c) --end;
  }
  return {begin, end - begin};
}

// Byte equality of a[0, n) with the C string b (null meaning empty).
bool sameBytes(const char* a, std::size_t n, const char* b) {
  if (b == nullptr) return n == 0;
  return std::strlen(b) == n && std::memcmp(a, b, n) == 0;
}

void checkRange(const RWCString& s, std::size_t start, std::size_t length) {
  if (start == RW_NPOS) return;
  if (start > s.length() || length > s.length() - start) {
    RWBoundsErr::throwIndex(start + length, s.length());
  }
}

}  // namespace

RWCString::RWCString(const RWCSubString& sub) : s_(sub.data(), sub.length()) {}
RWCString::RWCString(const RWCConstSubString& sub) : s_(sub.data(), sub.length()) {}

void RWCString::indexError(std::size_t i) const { RWBoundsErr::throwIndex(i, s_.size()); }

unsigned RWCString::hash(caseCompare mode) const {
  // FNV-1a over the bytes.
  unsigned h = 2166136261u;
  for (unsigned char c : s_) {
    h = (h ^ (mode == ignoreCase ? fold(c) : c)) * 16777619u;
  }
  return h;
}

int RWCString::compareToSpecial(const char* text, std::size_t n, caseCompare mode) const {
  const std::size_t common = s_.size() < n ? s_.size() : n;
  for (std::size_t i = 0; i < common; ++i) {
    unsigned char a = static_cast<unsigned char>(s_[i]);
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (mode == ignoreCase) {
      a = fold(a);
      b = fold(b);
    }
    if (a != b) return a < b ? -1 : 1;
  }
  return s_.size() == n ? 0 : (s_.size() < n ? -1 : 1);
}

RWCSubString RWCString::strip(stripType where, char c) {
  const auto range = stripped(s_, where, c);
  return RWCSubString(*this, range.first, range.second);
}

RWCConstSubString RWCString::strip(stripType where, char c) const {
  const auto range = stripped(s_, where, c);
  return RWCConstSubString(*this, range.first, range.second);
}

std::size_t RWCString::index(const RWCRegexp& re, std::size_t* matchLength,
                             std::size_t start) const {
  return re.index(*this, matchLength, start);
}

RWCSubString RWCString::operator()(const RWCRegexp& re) {
  std::size_t n = 0;
  const std::size_t at = re.index(*this, &n, 0);
  return RWCSubString(*this, at, at == RW_NPOS ? 0 : n);
}

RWCConstSubString RWCString::operator()(const RWCRegexp& re) const {
  std::size_t n = 0;
  const std::size_t at = re.index(*this, &n, 0);
  return RWCConstSubString(*this, at, at == RW_NPOS ? 0 : n);
}

RWCSubString RWCString::operator()(std::size_t start, std::size_t n) {
  return RWCSubString(*this, start, n);
}

RWCConstSubString RWCString::operator()(std::size_t start, std::size_t n) const {
  return RWCConstSubString(*this, start, n);
}

std::istream& RWCString::readFile(std::istream& in) {
  s_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in;
}

bool operator==(const RWCString& a, const RWCString& b) { return a.std() == b.std(); }

bool operator==(const RWCString& a, const char* b) { return sameBytes(a.data(), a.length(), b); }

RWCString operator+(const RWCString& a, const RWCString& b) {
  RWCString r;
  r.reserve(a.length() + b.length());
  r.append(a).append(b);
  return r;
}

RWCString operator+(const RWCString& a, const char* b) { return a + RWCString(b); }
RWCString operator+(const char* a, const RWCString& b) { return RWCString(a) + b; }

std::ostream& operator<<(std::ostream& out, const RWCString& s) {
  return out.write(s.data(), static_cast<std::streamsize>(s.length()));
}

RWCConstSubString::RWCConstSubString(const RWCString& s, std::size_t start, std::size_t length)
    : str_(&s), start_(start), length_(start == RW_NPOS ? 0 : length) {
  checkRange(s, start, length);
}

RWCSubString::RWCSubString(RWCString& s, std::size_t start, std::size_t length)
    : str_(&s), start_(start), length_(start == RW_NPOS ? 0 : length) {
  checkRange(s, start, length);
}

RWCSubString& RWCSubString::operator=(const RWCString& s) {
  if (isNull()) return *this;
  str_->s_.replace(start_, length_, s.std());
  length_ = s.length();
  return *this;
}

bool operator==(const RWCConstSubString& a, const char* b) {
  return sameBytes(a.data(), a.length(), b);
}

bool operator==(const RWCSubString& a, const char* b) { return sameBytes(a.data(), a.length(), b); }
