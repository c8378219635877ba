/*
 * Checks pattern matching in RWCRegexp, mostly through tables that pair a pattern and a subject
 * with the expected status, offset and length. A pattern is compiled in the constructor, and its
 * status() must be 0 before a match result means anything; a refused pattern keeps its error code
 * and matches nothing. Searches go through index(), called on the string or on the expression, and
 * matchesAll() is held against the same search. Two tables face each other: patterns refused as
 * too costly, and near neighbours that must still compile. The last test covers the subject length
 * limit, which travels with copies.
 */
#include <gtest/gtest.h>
#include <regex.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/RWCRegexp.h"
#include "foundation/RWCString.h"

namespace {

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST(RWCRegexp, FindsTheFirstMatchAtOrAfterStart) {
  struct Case {
    const char* pattern;
    std::string subject;
    std::size_t start;
    std::size_t wantAt;  // RW_NPOS: no match
    std::size_t wantLength;
  };
  // Offsets count from the beginning of the subject, not from start: in "$a $b" a search from 1
  // finds "$b" at 3. A start at the end or past it, such as 3 or 10 in "abc", gives no match and
  // no error.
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
    // The odd first value shows that index() writes the length itself. It is compared only after a
    // match, so nothing is asked of it when there is none.
    std::size_t length = 99;
    EXPECT_EQ(RWCString(c.subject).index(re, &length, c.start), c.wantAt);
    if (c.wantAt != RW_NPOS) {
      EXPECT_EQ(length, c.wantLength);
    }
  }
}

// matchesAll agrees with "index gives 0 and the subject's length".
TEST(RWCRegexp, MatchesAllTellsAWholeSubjectMatch) {
  struct Case {
    const char* pattern;
    std::string subject;
    bool want;
  };
  // Alternation and stray parentheses are the delicate cases. "^a|b$" on "ab" matches only the "a"
  // at 0, so the whole is not covered. In "(a)|b)" the first ')' closes the group and the second
  // is a plain byte, which makes the branches "a" and "b)".
  const Case cases[] = {
      {"(a|b)*x", "abx", true},
      {"(a|b)*x", "abxa", false},
      {"(a|b)*x", repeated("ab", 1000), false},
      {"(a|b)*x", repeated("ab", 1000) + "x", true},
      {"a|ab", "ab", true},  // the longest match at 0 counts
      {"^a|b$", "ab", false},
      {"^a|b$", "b", true},
      {"a$b", "ab", false},
      {"a)", "a)", true},  // a ')' that closes no group is a byte
      {"a)", "a", false},
      {"a)|b", "b", true},
      {"a)|b", "a", false},
      {"(a)|b)", "b)", true},
      {"(a)|b)", "a", true},
      {"[)]x", ")x", true},
      {"\\)", ")", true},
      {".*", "", true},
      {"b+", std::string("\0bb", 3), false},
      {"[^a]b+", std::string("\0bb", 3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.subject.substr(0, 20));
    const RWCRegexp re(c.pattern);
    ASSERT_EQ(re.status(), 0);
    EXPECT_EQ(re.matchesAll(c.subject), c.want);
    std::size_t length = 0;
    // The && matters: index() must have filled length before it is compared. A match at 0 that
    // stops early, such as length 3 in the 4 bytes of "abxa", does not count.
    const bool byIndex = re.index(c.subject, &length, 0) == 0 && length == c.subject.size();
    EXPECT_EQ(byIndex, c.want);
  }
  // A pattern that failed to compile does not match even a subject with the same text.
  EXPECT_FALSE(RWCRegexp("(").matchesAll("("));
}

TEST(RWCRegexp, InvalidPatternHasStatusAndNeverMatches) {
  const RWCRegexp bad("[unclosed");
  EXPECT_NE(bad.status(), 0);
  std::size_t length = 0;
  EXPECT_EQ(RWCString("[unclosed").index(bad, &length), RW_NPOS);
  // The copy has to carry the failure along, so that it is as unusable as its source.
  const RWCRegexp copy(bad);
  EXPECT_NE(copy.status(), 0);
}

// Patterns on which regcomp would build gigabytes of copies, recurse past its
// stack or work for minutes are refused before it sees them.
TEST(RWCRegexp, RefusesPatternsThatWouldExhaustTheEngine) {
  struct Case {
    std::string pattern;
    int status;
    std::string subject;  // would match, were the pattern compiled
  };
  // The REG_ESPACE rows sit just past the limits that KeepsPatternsThatOnlyLookCostly meets from
  // below: 2001 copies against 2000, 101 nested groups against 100, nine "(a$)?" against eight.
  // "(ab){667}" is refused while "(ab){666}" passes, and "a{2000,}" is refused while "a{1999,}"
  // passes. Whoever moves a limit has to change both tables.
  const Case cases[] = {
      {"E" + std::string(25, '+') + "se", REG_BADRPT, "EEse"},
      {"a**", REG_BADRPT, "aa"},
      {"a+?", REG_BADRPT, "aa"},
      {"a*{2}", REG_BADRPT, "aa"},
      {"a{2}*", REG_BADRPT, "aa"},
      {"(a){2}+", REG_BADRPT, "aa"},
      {"a{100}{100}{100}", REG_BADRPT, "a"},
      {"(a?)+", REG_BADRPT, "a"},
      {"(a|)*", REG_BADRPT, "a"},
      {"((a)*)*", REG_BADRPT, "a"},
      {"(($)+)+", REG_BADRPT, ""},
      {"(()+)+", REG_BADRPT, ""},
      {"(a?){2}", REG_BADRPT, "a"},
      {"a{0,}+", REG_BADRPT, "aa"},  // {0,} and {,} repeat like *
      {"a{,}*", REG_BADRPT, "aa"},
      {"(a?){0,}", REG_BADRPT, "a"},
      {"(((($){0,}){1,}){1,}){1,}", REG_BADRPT, ""},
      {"(a)\\1", REG_ESUBREG, "aa"},
      {"\\bx", REG_EESCAPE, "x"},
      {"x\\>", REG_EESCAPE, "x"},
      {"((a{200}){200}){200}", REG_ESPACE, "a"},
      {"(a{40}){60}", REG_ESPACE, "a"},
      {"a{2001}", REG_ESPACE, std::string(2001, 'a')},
      {"a{2000,}", REG_ESPACE, std::string(2001, 'a')},
      {"(ab){667}", REG_ESPACE, "ab"},
      {std::string(2001, 'a'), REG_ESPACE, std::string(2001, 'a')},
      {repeated("(", 10) + "a" + repeated("+)", 10), REG_ESPACE, "a"},
      {repeated("(", 101) + "a" + repeated(")", 101), REG_ESPACE, "a"},
      {repeated("(a$)?", 9), REG_ESPACE, "a"},
      {"(a$){9}", REG_ESPACE, "a"},
      {"a{3,2}", REG_BADBR, "aa"},
      {"a{1,2,3}", REG_BADBR, "aa"},
      {"[[:alpha:]", REG_EBRACK, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 40));
    const RWCRegexp re(c.pattern.c_str());
    EXPECT_EQ(re.status(), c.status);
    // The null length pointer is allowed: the caller then learns only the offset.
    EXPECT_EQ(RWCString(c.subject).index(re, nullptr), RW_NPOS);
    EXPECT_EQ(RWCRegexp(re).status(), c.status);
  }
}

// Repetition characters that are escaped, in bracket expressions or after a
// literal ')' are ordinary; anchors count per path; the limits are inclusive.
TEST(RWCRegexp, KeepsPatternsThatOnlyLookCostly) {
  struct Case {
    std::string pattern;
    std::string subject;
    std::size_t wantAt;
    std::size_t wantLength;
  };
  // The offsets show how each pattern is read. In "[^]+*]+" the ']' right after '^' belongs to the
  // set, so "]+ab*" gives "ab" at 2. "x{,3}y" takes at most three x, so in "xxxxy" the match
  // starts at 1 and is 4 long. The many "^a$" branches pass because a path through the pattern
  // meets only the two anchors of one branch.
  const Case cases[] = {
      {"\\$[A-Za-z0-9_.]+(:[^.[:blank:]]+)?", "x $A.b:c d", 2, 6},
      {"\\+\\*x", "a+*x", 1, 3},
      {"[]+*]+", "a]+*b", 1, 3},
      {"[^]+*]+", "]+ab*", 2, 2},
      {"[[:alpha:]+*]+", "1x+*y2", 1, 4},
      {"[[.].]+*]+", "a]*+", 1, 3},
      {"a)+", "a)))", 0, 4},
      {"x{,3}y", "xxxxy", 1, 4},
      {"a{0,}b", "xaab", 1, 3},
      {"a{,}b", "b", 0, 1},
      {"(a|b)+c*d?", "abbccd", 0, 6},
      {"(a?b)+(c*)?", "abbcc", 0, 5},
      {"((^|,)[a-z]+)+$", "ab,cd", 0, 5},
      {repeated("^a$|", 20) + "^b$", "b", 0, 1},
      {repeated("(a$)?", 8), "a", 0, 1},
      {"a{2000}", std::string(2000, 'a'), 0, 2000},
      {"a{1999,}", std::string(2001, 'a'), 0, 2001},
      {"(ab){666}", repeated("ab", 666), 0, 1332},
      {repeated("(", 100) + "a" + repeated(")", 100) + "+", "aaa", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.substr(0, 40));
    const RWCRegexp re(c.pattern.c_str());
    ASSERT_EQ(re.status(), 0);
    std::size_t length = 0;
    EXPECT_EQ(RWCString(c.subject).index(re, &length), c.wantAt);
    EXPECT_EQ(length, c.wantLength);
  }
}

TEST(RWCRegexp, MatchAsAssignableSubString) {
  const RWCRegexp param("\\$[A-Za-z]+");
  RWCString text("value $NAME here");
  EXPECT_TRUE(text(param) == "$NAME");
  // Assigning to the matched part rewrites the string itself: "$NAME" at 6 becomes "42", although
  // the lengths differ.
  text(param) = "42";
  EXPECT_EQ(text.std(), "value 42 here");
  EXPECT_TRUE(text(param).isNull());
  // Nothing matches any more, so the substring is null and the assignment has no effect.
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
  // The final '.' fits neither branch, and '$' then fails after the whole run has been walked.
  EXPECT_EQ(RWCString(run + ".").index(re, &length), RW_NPOS);

  const RWCRegexp tail(":[^.]+$");
  // The colon stands at 51200, right behind the first run, and the match covers it and the 51200
  // bytes after it.
  EXPECT_EQ(RWCString(run + ":" + run).index(tail, &length), run.size());
  EXPECT_EQ(length, run.size() + 1);
}

// By default the reach is all regexec's int offsets can address; the refusal
// is met at a lowered reach, so the test needs no 2 GiB subject.
TEST(RWCRegexp, SubjectBeyondTheMatchersReachIsRefused) {
  const std::size_t matcherReach = static_cast<std::size_t>(std::numeric_limits<regoff_t>::max());
  RWCRegexp re("a*b");
  EXPECT_EQ(re.subjectReach(), matcherReach);
  // A reach above what regoff_t can hold is cut down to that maximum, not stored as given.
  re.setSubjectReach(SIZE_MAX);
  EXPECT_EQ(re.subjectReach(), matcherReach);

  // 4 << 20 is 4194304 bytes. The subject atReach has exactly that length and is accepted; beyond
  // has one byte more and is refused.
  const std::size_t reach = 4 << 20;
  re.setSubjectReach(reach);
  const RWCString atReach(std::string(reach - 1, 'a') + "b");
  std::size_t length = 0;
  EXPECT_EQ(atReach.index(re, &length), 0u);
  EXPECT_EQ(length, reach);
  EXPECT_TRUE(re.matchesAll(atReach));
  // Searching only the first reach bytes would find no match here.
  const RWCString beyond(std::string(reach, 'a') + "b");
  EXPECT_THROW(beyond.index(re, nullptr), std::length_error);
  // Only one byte is left to search from this start, yet the call throws: the length of the whole
  // subject decides, not the part behind start.
  EXPECT_THROW(beyond.index(re, nullptr, reach), std::length_error);
  EXPECT_THROW(re.matchesAll(beyond), std::length_error);

  // Copies keep the reach, and a match at the start lets no long subject through.
  const RWCRegexp early("^a");
  RWCRegexp copied(early);
  copied.setSubjectReach(reach);
  const RWCRegexp copy(copied);
  RWCRegexp assigned("x");
  assigned = copied;
  const RWCRegexp* const limited[] = {&copied, &copy, &assigned};
  for (const RWCRegexp* r : limited) {
    EXPECT_EQ(r->subjectReach(), reach);
    EXPECT_THROW(beyond.index(*r, nullptr), std::length_error);
  }
  // Lowering the reach of the copy did not touch its source, so early still accepts the long
  // subject and finds its match at 0.
  EXPECT_EQ(beyond.index(early, nullptr), 0u);
}

}  // namespace
