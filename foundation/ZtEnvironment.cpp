/*
 * Copies the variable's text once and derives an int level from it.
 */
#include "ZtEnvironment.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

ZtEnvironment::ZtEnvironment(const char* name, const char* defaultValue) : set_(false), level_(0) {
  const char* text = name != nullptr ? std::getenv(name) : nullptr;
  if (text == nullptr) text = defaultValue;
  if (text == nullptr) return;
  set_ = true;
  text_ = text;
  if (text_.empty()) return;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  // No number was read, so "yes" gives 1; "12abc" gives 12 further down.
  if (end == text) {
    level_ = 1;
  } else if (errno == ERANGE || n > INT_MAX || n < INT_MIN) {
    // strtol saturates on overflow and keeps the sign, which picks the int limit.
    level_ = n < 0 ? INT_MIN : INT_MAX;
  } else {
    level_ = static_cast<int>(n);
  }
}
