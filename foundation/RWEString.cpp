/*
 * Formats numbers and text through vsnprintf, trying a stack buffer first and allocating only for
 * long results.
 */
#include "RWEString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Constructed ahead of the other static objects of the library, whose
// initialisers may hand it out.
const RWEString RWEString::_nullString __attribute__((init_priority(101)));

RWEString::RWEString(int value, const char* format) { appendFormat(format, value); }

RWEString& RWEString::appendFormat(const char* format, ...) {
  char small[128];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  // n leaves out the terminating zero: 127 characters still fit in small, 128 take the second
  // pass. Zero or a negative error result appends nothing.
  if (n > 0 && static_cast<std::size_t>(n) < sizeof small) {
    append(small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(&big[0], big.size(), format, again);
    append(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  return *this;
}

RWEString RWEString::transpose(char from, char to) const {
  RWEString copy(*this);
  if (!copy.isNull()) {
    char* bytes = &copy[0];
    std::replace(bytes, bytes + copy.length(), from, to);
  }
  return copy;
}
