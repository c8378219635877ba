/*
 * Maps type names to enum values and back through one table of upper-case names, with UNKNOWN as
 * the answer to whatever does not match.
 */
#include "DataType.h"

#include <cstddef>

namespace {

// The order must follow the enumerators, because an index here is cast to the enum: index 5 is
// STRING.
constexpr std::string_view kNames[] = {"INT",    "LONG",     "FLOAT", "DATE",         "TIME",
                                       "STRING", "RELATION", "LIST",  "INCOMPARABLE", "UNKNOWN"};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Only text is folded, so name must already be upper case.
bool sameIgnoringCase(std::string_view text, std::string_view name) {
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != name[i]) return false;
  return true;
}

}  // namespace

ztxml::DataType ztxml::dataTypeFromName(std::string_view text) {
  for (int i = 0; i < static_cast<int>(DataType::UNKNOWN); ++i)
    if (sameIgnoringCase(text, kNames[i])) return static_cast<DataType>(i);
  return DataType::UNKNOWN;
}

std::string_view ztxml::dataTypeName(DataType type) {
  const int value = static_cast<int>(type);
  return value >= 0 && value < static_cast<int>(DataType::UNKNOWN)
             ? kNames[value]
             : kNames[static_cast<int>(DataType::UNKNOWN)];
}
