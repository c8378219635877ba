// The white space of the C locale (blank, tab, line feed, vertical tab, form
// feed, carriage return), whatever locale the program has set: the bytes that
// trimming and number reading skip.
#ifndef ZTXML_FOUNDATION_CSPACE_P_H
#define ZTXML_FOUNDATION_CSPACE_P_H

#include <algorithm>
#include <cstddef>
#include <string_view>

inline bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// True when s[0..n) holds nothing but that white space (or nothing).
inline bool isCSpaceOnly(const char* s, std::size_t n) {
  return std::find_if_not(s, s + n, isCSpace) == s + n;
}

// s without the white space at its start and end.
inline std::string_view trimmedCSpace(std::string_view s) {
  while (!s.empty() && isCSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isCSpace(s.back())) s.remove_suffix(1);
  return s;
}

#endif  // ZTXML_FOUNDATION_CSPACE_P_H
