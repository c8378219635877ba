// expat's wording of its errors, which may change from one release to the
// next: tests check that a message carries expat's description of the error
// and the line, never how one release words it.
#ifndef ZTXML_TESTS_IO_EXPAT_TEXT_H
#define ZTXML_TESTS_IO_EXPAT_TEXT_H

#include <expat.h>
#include <gtest/gtest.h>

#include <string>

inline std::string expatText(XML_Error code) { return XML_ErrorString(code); }

// The parser's message for an error of code at line.
inline std::string expatMessage(XML_Error code, int line) {
  return expatText(code) + " at line " + std::to_string(line);
}

// Checks a parser's message: expat's description of code (any description for
// XML_ERROR_NONE, where the document fails but which of its errors expat names
// is its own choice), " at line " and the line (any line for 0, where the
// place expat stops at is its own choice).
inline void expectExpatMessage(const std::string& message, XML_Error code, int line,
                               const std::string& detail = "") {
  const std::size_t at = message.rfind(" at line ");
  ASSERT_NE(at, std::string::npos) << message;
  EXPECT_NE(at, 0u) << "no description";
  if (code != XML_ERROR_NONE) {
    EXPECT_EQ(message.substr(0, at), expatText(code) + detail);
  }
  if (line != 0) {
    EXPECT_EQ(message.substr(at), " at line " + std::to_string(line));
  }
}

#endif  // ZTXML_TESTS_IO_EXPAT_TEXT_H
