#include "foundation/CU.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(CU, ParameterPatternFindsOneReference) {
  struct Case {
    const char* text;
    std::size_t at;  // RW_NPOS: no reference
    std::size_t length;
  };
  const Case cases[] = {
      {"$HOME", 0, 5},
      {"x $A_b.9 y", 2, 6},
      {"$a:x", 0, 4},
      {"$a:x.y", 0, 4},  // the suffix stops before "."
      {"$a:x y", 0, 4},  // and before a blank
      {"$a:x\ty", 0, 4},
      {"$a:", 0, 2},      // a bare colon is no suffix
      {"$a.b:c)", 0, 7},  // anything else belongs to the suffix
      {"$$a", 1, 2},
      {"pre$X", 3, 2},
      {"$", RW_NPOS, 0},
      {"$-x", RW_NPOS, 0},
      {"no reference", RW_NPOS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::size_t length = 0;
    EXPECT_EQ(RWCString(c.text).index(CU::PARAMREGEXP, &length, 0), c.at);
    if (c.at != RW_NPOS) {
      EXPECT_EQ(length, c.length);
    }
  }
  EXPECT_EQ(CU::PARAMREGEXP.status(), 0);
}

TEST(CU, UnquoteRemovesOnePairOfQuotesAndEveryEscape) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] =
      {
          {"\"abc\"", "abc"},
          {"abc", "abc"},
          {"\"a\\\"b\"", "a\"b"},
          {"a\\$b", "a$b"},
          {"\\\\$x", "\\$x"},
          {"\"\\\\\"", "\\"},
          {"\"abc\\\"", "\"abc\""},  // the closing quote is escaped: nothing encloses
          {"\"\"", ""},
          {"\"", "\""},
          {"\"a\" \"b\"", "a\" \"b"},
          {"\"\"x\"\"", "\"x\""},
          {"ab\\", "ab\\"},  // a final lone backslash stays
          {"", ""},
      };
  for (const Case& c : cases) {
    for (int evaluate : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.text << " evaluate " << evaluate);
      EXPECT_EQ(CU::unquoteString(c.text, evaluate).std(), c.want);
    }
  }
}
