// The white space of the C locale (blank, tab, line feed, vertical tab, form
// feed, carriage return), whatever locale the program has set: the bytes that
// trimming and number reading skip.
#ifndef ZTXML_FOUNDATION_CSPACE_P_H
#define ZTXML_FOUNDATION_CSPACE_P_H

inline bool isCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

#endif  // ZTXML_FOUNDATION_CSPACE_P_H
