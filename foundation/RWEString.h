// RWEString: the string type of every interface; an RWCString with printf
// style formatting and byte transposition. Not thread-safe; _nullString may be
// read from any thread.
#ifndef ZTXML_FOUNDATION_RWESTRING_H
#define ZTXML_FOUNDATION_RWESTRING_H

#include <cstddef>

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
  // value printed with format, which must convert exactly one int (e.g. formatInt).
  RWEString(int value, const char* format);

  // Appends the printf-style expansion of format; returns *this.
  RWEString& appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // A copy with every byte from replaced by to.
  RWEString transpose(char from, char to) const;
};

// Hash function object of RWEString (for hashed collections).
struct ZTXML_EXPORT RWEStringHash {
  std::size_t operator()(const RWEString& s) const { return s.hash(); }
};

#endif  // ZTXML_FOUNDATION_RWESTRING_H
