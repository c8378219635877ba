// RWEString: the string type of every interface; an RWCString with printf
// style formatting and byte transposition. It is made from a C string, a
// std::string or a std::string_view, turns into a std::string_view of its
// bytes wherever one is wanted and into a std::string when asked to, and
// compares with all of them byte for byte. Not thread-safe; _nullString may
// be read from any thread.
#ifndef ZTXML_FOUNDATION_RWESTRING_H
#define ZTXML_FOUNDATION_RWESTRING_H

#include <cstddef>
#include <string>
#include <string_view>

#include "RWCString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWEString : public RWCString {
 public:
  // Format for one int, printed as decimal digits.
  static constexpr const char* formatInt = "%d";
  // Shared empty string, alive for the whole program (built before any other
  // static object of the library).
  static const RWEString _nullString;

  using RWCString::RWCString;
  RWEString() = default;
  RWEString(const RWCString& s) : RWCString(s) {}
  RWEString(RWCString&& s) noexcept : RWCString(std::move(s)) {}
  // The bytes of the view. Here rather than in RWCString, whose operators
  // taking a C string would otherwise offer view == "literal" a second way.
  RWEString(std::string_view s) : RWCString(s.data(), s.size()) {}
  // value printed with format, which must convert exactly one int (e.g. formatInt).
  RWEString(int value, const char* format);

  // Appends the printf-style expansion of format; returns *this.
  RWEString& appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A copy with every byte from replaced by to.
  RWEString transpose(char from, char to) const;

  // A view of the bytes, valid until the string changes or goes.
  operator std::string_view() const noexcept { return std::string_view(data(), length()); }
  // A copy of the bytes. Explicit: were it implicit, a conditional such as
  // flag ? text : std::string("x"), which yields an RWEString, would have
  // two ways to go and fail to compile.
  explicit operator std::string() const { return std(); }
};

// Hash function object of RWEString (for hashed collections).
struct ZTXML_EXPORT RWEStringHash {
  std::size_t operator()(const RWEString& s) const { return s.hash(); }
};

// The hash of the bytes, as std::hash gives it for a std::string or a
// std::string_view of the same bytes.
namespace std {
template <>
struct hash<RWEString> {
  size_t operator()(const RWEString& s) const noexcept {
    return hash<string_view>()(string_view(s));
  }
};
}  // namespace std

#endif  // ZTXML_FOUNDATION_RWESTRING_H
