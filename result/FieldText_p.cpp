/*
 * Turns a field's text into a bool, a date or a time by fixed forms, and words a field's place for
 * messages. Dates and times share one path: the caller checks the exact length, then dateAtStart()
 * reads the first ten bytes.
 */
#include "FieldText_p.h"

#include "DataSetCursor.h"

namespace ztxml {

namespace {

// Exactly digits decimal digits at text[at]; false otherwise.
bool digitsAt(std::string_view text, std::size_t at, std::size_t digits, int& value) {
  if (text.size() < at + digits) return false;
  value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    // Digits alone pass, so a sign or a space fails; "07" gives 0, then 0 * 10 + 7 = 7.
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 divides by 400 and is a leap year; 1900 divides by 100 but not by 400 and is none.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr std::size_t kDateLength = 10;  // YYYY/MM/DD
constexpr std::size_t kTimeLength = 19;  // YYYY/MM/DD HH:MM:SS

bool dateAtStart(std::string_view text, Date& date) {
  // The caller must have checked the length, since text[4] and text[7] are read without a test of
  // their own. The month's range comes before daysIn(), which uses it as an index; 2023/02/29
  // fails as 29 > 28.
  return digitsAt(text, 0, 4, date.year) && text[4] == '/' && digitsAt(text, 5, 2, date.month) &&
         text[7] == '/' && digitsAt(text, 8, 2, date.day) && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= daysIn(date.year, date.month);
}

}  // namespace

bool parseBool(std::string_view text, bool& value) {
  if (text == "1" || text == "true") {
    value = true;
    return true;
  }
  if (text == "0" || text == "false") {
    value = false;
    return true;
  }
  return false;
}

bool parseDate(std::string_view text, Date& value) {
  return text.size() == kDateLength && dateAtStart(text, value);
}

bool parseTime(std::string_view text, Time& value) {
  // Parsed into locals, so value stays untouched unless the whole text is valid.
  Date date;
  if (text.size() != kTimeLength || !dateAtStart(text, date) || text[10] != ' ') return false;
  int hour, minute, second;
  if (!digitsAt(text, 11, 2, hour) || text[13] != ':' || !digitsAt(text, 14, 2, minute) ||
      text[16] != ':' || !digitsAt(text, 17, 2, second) || hour > 23 || minute > 59 ||
      second > 59) {
    return false;
  }
  value = Time{date, hour, minute, second};
  return true;
}

RWEString fieldPlace(std::string_view id, std::size_t row, std::string_view column,
                     std::size_t position) {
  RWEString place = id.empty() ? RWEString().appendFormat("row %zu (no Id)", row)
                               : RWEString("row Id '") + RWEString(id.data(), id.size()) + "'";
  if (column.empty()) return place.appendFormat(", column %zu (no name)", position);
  return place + ", column '" + RWEString(column.data(), column.size()) + "'";
}

}  // namespace ztxml
