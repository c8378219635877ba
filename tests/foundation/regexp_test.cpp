#include <gtest/gtest.h>

#include <string>

#include "../../foundation/RWCRegexp.h"
#include "../../foundation/RWCString.h"

namespace {

TEST(RWCRegexp, FindsTheFirstMatchAtOrAfterStart) {
  struct Case {
    const char* pattern;
    std::string subject;
    std::size_t start;
    std::size_t wantAt;  // RW_NPOS: no match
    std::size_t wantLength;
  };
  const Case cases[] = {
      {"^[^.]+", "DATASET.SCHEMA.CLASS", 0, 0, 7},
      {"^[^.]+", ".SCHEMA", 0, RW_NPOS, 0},
      {"^[^.]+", "DATASET.SCHEMA", 8, RW_NPOS, 0},  // ^ only at the subject's start
      {":[^.]+$", "$DB.Host:port", 0, 8, 5},
      {":[^.]+$", "$DB.Host:po.rt", 0, RW_NPOS, 0},
      {"\\$[A-Za-z0-9_.]+", "x $A.b_1 y", 0, 2, 6},
      {"\\$[A-Za-z0-9_.]+", "$a $b", 1, 3, 2},
      {"b+", std::string("a\0bb", 4), 0, 2, 2},  // NUL bytes are ordinary bytes
      {"b", "abc", 3, RW_NPOS, 0},
      {"b", "abc", 10, RW_NPOS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject);
    const RWCRegexp re(c.pattern);
    ASSERT_EQ(re.status(), 0);
    std::size_t length = 99;
    EXPECT_EQ(RWCString(c.subject).index(re, &length, c.start), c.wantAt);
    if (c.wantAt != RW_NPOS) {
      EXPECT_EQ(length, c.wantLength);
    }
  }
}

TEST(RWCRegexp, InvalidPatternHasStatusAndNeverMatches) {
  const RWCRegexp bad("[unclosed");
  EXPECT_NE(bad.status(), 0);
  std::size_t length = 0;
  EXPECT_EQ(RWCString("[unclosed").index(bad, &length), RW_NPOS);
  const RWCRegexp copy(bad);
  EXPECT_NE(copy.status(), 0);
}

TEST(RWCRegexp, MatchAsAssignableSubString) {
  const RWCRegexp param("\\$[A-Za-z]+");
  RWCString text("value $NAME here");
  EXPECT_TRUE(text(param) == "$NAME");
  text(param) = "42";
  EXPECT_EQ(text.std(), "value 42 here");
  EXPECT_TRUE(text(param).isNull());
  text(param) = "ignored";
  EXPECT_EQ(text.std(), "value 42 here");
}

TEST(RWCRegexp, LargeSubjectsAreMatchedWithoutRecursion) {
  // A 50 KB run that a backtracking engine would walk one frame per byte.
  const std::string run(50 * 1024, 'a');
  const RWCRegexp re("^(a|b)+$");
  ASSERT_EQ(re.status(), 0);
  std::size_t length = 0;
  EXPECT_EQ(RWCString(run).index(re, &length), 0u);
  EXPECT_EQ(length, run.size());
  EXPECT_EQ(RWCString(run + ".").index(re, &length), RW_NPOS);

  const RWCRegexp tail(":[^.]+$");
  EXPECT_EQ(RWCString(run + ":" + run).index(tail, &length), run.size());
  EXPECT_EQ(length, run.size() + 1);
}

}  // namespace
