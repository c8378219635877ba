// Reading a field's text as a typed value, and naming the field in a refusal,
// for every reader that hands out typed fields (the tables and the cursor).
#ifndef ZTXML_RESULT_FIELDTEXT_P_H
#define ZTXML_RESULT_FIELDTEXT_P_H

#include <charconv>
#include <cstddef>
#include <string_view>
#include <system_error>

#include "../foundation/RWEString.h"

namespace ztxml {

struct Date;
struct Time;

// The whole of text as the number T, or false: an optional sign and no other
// byte than from_chars takes.
template <class T>
bool parseNumber(std::string_view text, T& value) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const std::from_chars_result r = std::from_chars(text.data(), end, value);
  return !text.empty() && r.ec == std::errc() && r.ptr == end;
}

// "1" or "true" as true, "0" or "false" as false; nothing else.
bool parseBool(std::string_view text, bool& value);
// A DATE as the writers give it, "YYYY/MM/DD", and a TIME, "YYYY/MM/DD
// HH:MM:SS" (24-hour clock), each part a valid one; nothing else.
bool parseDate(std::string_view text, Date& value);
bool parseTime(std::string_view text, Time& value);

// The field's place for a refusal: the row by its Id ("row Id '7'") or, when
// it has none, by its position from 0 ("row 3 (no Id)"); the column by its
// name (", column 'age'") or, when it has none, by its position
// (", column 6 (no name)").
RWEString fieldPlace(std::string_view id, std::size_t row, std::string_view column,
                     std::size_t position);

}  // namespace ztxml

#endif  // ZTXML_RESULT_FIELDTEXT_P_H
