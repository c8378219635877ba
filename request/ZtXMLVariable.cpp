#include "ZtXMLVariable.h"

#include <charconv>

namespace {

// Room for the longest of them: a long double in its shortest form that
// reads back (up to 21 digits, the sign, the point and a five-digit exponent)
// and a 64-bit integer.
constexpr std::size_t kRoom = 64;

template <class T>
RWEString toChars(T number) {
  char text[kRoom];
  const std::to_chars_result written = std::to_chars(text, text + kRoom, number);
  return RWEString(text, static_cast<std::size_t>(written.ptr - text));
}

}  // namespace

RWEString ztxml::Variable::decimal(long long number) { return toChars(number); }
RWEString ztxml::Variable::decimal(unsigned long long number) { return toChars(number); }
RWEString ztxml::Variable::decimal(float number) { return toChars(number); }
RWEString ztxml::Variable::decimal(double number) { return toChars(number); }
RWEString ztxml::Variable::decimal(long double number) { return toChars(number); }
