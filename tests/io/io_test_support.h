// Helpers shared by the reader/writer tests: the expected form of a trace
// report and strings as std::string.
#ifndef ZTXML_TESTS_IO_IO_TEST_SUPPORT_H
#define ZTXML_TESTS_IO_IO_TEST_SUPPORT_H

#include <sstream>
#include <string>

#include "foundation/RWEString.h"
#include "foundation/ZtTraceStatic.h"

// What a report through the three-argument trace output looks like.
inline std::string traceReport(const char* context, const std::string& message) {
  std::ostringstream out;
  ZtTraceStatic::output(context, message.c_str(), out);
  return out.str();
}

// text in UTF-16 of the given byte order, with a byte order mark when asked.
inline std::string utf16(const std::u16string& text, bool littleEndian, bool mark) {
  std::string out;
  for (char16_t unit : mark ? u"\uFEFF" + text : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return out;
}

inline std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

#endif  // ZTXML_TESTS_IO_IO_TEST_SUPPORT_H
