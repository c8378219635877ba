/*
 * Takes FormFileEntry from text to tree and back: parenthesised text such as (A x (B)) is read
 * into a name, strings and subentries, then written, printed, searched, compared and checked
 * against rules that are themselves an entry. The tests build their trees with readFromString,
 * which returns nonzero on success, and assert that before using the tree. Tables hold the cases,
 * and SCOPED_TRACE names the failing row. Very deep chains check that nesting is limited neither
 * by the call stack nor by the size of the indented text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>

#include "foundation/FormFileEntry.h"
#include "foundation/IndentDepth.h"
#include "tests/support/small_stack.h"

namespace {

// Folds a failed read into one "position: reason" string, so a table row can state both. A text
// that is accepted gives "read", which equals no expected error and so fails the row.
std::string readError(const char* text) {
  FormFileEntry entry;
  if (entry.readFromString(text) != 0) return "read";
  return std::to_string(entry.errorPosition()) + ": " + entry.errorReason().std();
}

// Builds a chain with one entry per level: nested(2, true) is "(a(a))" and nested(3, false) is
// "(a(a(a". Each level opens with two characters, so the parenthesis of level i, counted from 0,
// stands at offset 2 * i.
std::string nested(std::size_t depth, bool closed) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "(a";
  if (closed) text.append(depth, ')');
  return text;
}

}  // namespace

TEST(FormFileEntry, ReadsAndWritesTheTextForm) {
  struct Case {
    const char* text;
    const char* written;  // writeToString("  ")
  };
  // Strings stay on the line of their entry, while each subentry starts a new line one indent
  // deeper and closing parentheses follow directly. The writer quotes a string that is empty or
  // holds a blank, line break, quote, backslash or parenthesis, since it would not read back as
  // one plain word.
  const Case cases[] = {
      {"(DB host \"two words\" (POOL 4 8))", "(DB host \"two words\"\n  (POOL 4 8))"},
      {"  ( A\n\t)  ", "(A)"},
      {"(A \"\" \"a\\\"b\" \"c\\\\d\" \"(x)\")", "(A \"\" \"a\\\"b\" \"c\\\\d\" \"(x)\")"},
      {"(A (B (C x)) (D))", "(A\n  (B\n    (C x))\n  (D))"},
      {"(\"a b\" x)", "(\"a b\" x)"},
      {"(P a\\.b \"c\\.d\")", "(P \"a\\\\.b\" \"c\\\\.d\")"},  // other backslashes are kept
      {"(A \"x\ny\"(B))", "(A \"x\ny\"\n  (B))"},
      {"(A x)\n", "(A x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FormFileEntry entry;
    ASSERT_NE(entry.readFromString(c.text), 0) << entry.errorReason();
    const RWEString written = entry.writeToString("  ");
    EXPECT_EQ(written.std(), c.written);
    FormFileEntry again;
    ASSERT_NE(again.readFromString(written.data()), 0) << again.errorReason();
    // The written text may differ from the input in spacing and quoting, so the round trip is
    // judged by comparing trees.
    EXPECT_TRUE(again == entry);
  }
}

TEST(FormFileEntry, ReadGivesTheParts) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(DB host \"two words\" (POOL 4 8) (EMPTY))"), 0);
  EXPECT_EQ(entry.name.std(), "DB");
  ASSERT_EQ(entry.strings.size(), 2u);
  EXPECT_EQ(entry.strings[1]->std(), "two words");
  // 4 and 8 belong to POOL and are not counted among DB's strings; only direct parts are listed.
  ASSERT_EQ(entry.subentries.size(), 2u);
  EXPECT_EQ(entry.subentries[0]->name.std(), "POOL");
  EXPECT_EQ(entry.subentries[0]->strings.size(), 2u);
  EXPECT_EQ(entry.subentries[1]->strings.size(), 0u);
  EXPECT_EQ(entry.errorReason().std(), "");
}

TEST(FormFileEntry, BadTextGivesPositionAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Positions are offsets from 0. An unterminated entry is reported at the opening parenthesis of
  // the innermost entry still open: in "(A (B x)" B is closed, so A at 0 is named, while in "(A (B
  // x" it is B at 3.
  const Case cases[] = {
      {"", "0: no entry in the text"},
      {nullptr, "0: no entry in the text"},
      {"   ", "3: no entry in the text"},
      {"A", "0: expected '('"},
      {"()", "1: missing entry name"},
      {"( ", "2: missing entry name"},
      {"((A))", "1: missing entry name"},
      {"(A", "0: unterminated entry"},
      {"(A (B x)", "0: unterminated entry"},
      {"(A (B x", "3: unterminated entry"},
      {"(A \"x)", "3: unterminated quoted string"},
      {"(A \"x\\\")", "3: unterminated quoted string"},
      {"(A x\"y)", "4: quote inside a word"},
      {"(A \"x\"y)", "6: text right after a quoted string"},
      {"(A (B) x)", "7: string after a subentry"},
      {"(A) x", "4: text after the entry"},
      {"(A))", "3: text after the entry"},
      {"(A)(B)", "3: text after the entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "null");
    EXPECT_EQ(readError(c.text), c.error);
  }
}

TEST(FormFileEntry, FailedReadKeepsTheEntryAndGoodReadClearsTheError) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(KEEP 1 (SUB))"), 0);
  // The failure comes only after NEW, 2 and SUB have been seen, so a reader that filled the entry
  // as it went would already have lost KEEP.
  EXPECT_EQ(entry.readFromString("(NEW 2 (SUB"), 0);
  EXPECT_EQ(entry.writeToString("").std(), "(KEEP 1\n(SUB))");
  EXPECT_EQ(entry.errorReason().std(), "unterminated entry");
  // A good read replaces the whole tree: neither the string 1 nor SUB survives into "(NEW)".
  EXPECT_NE(entry.readFromString("(NEW)"), 0);
  EXPECT_EQ(entry.errorReason().std(), "");
  EXPECT_EQ(entry.errorPosition(), 0u);
  EXPECT_EQ(entry.writeToString("").std(), "(NEW)");
}

TEST(FormFileEntry, AnyDepthReadsWritesComparesAndDies) {
  const std::size_t depth = kDeepLevels;
  // A routine that called itself once per level would need stack in proportion to the depth.
  // Reading, writing and comparing all run in here, and so do the destructors, because both trees
  // are local to the lambda.
  onSmallStack([&] {
    EXPECT_EQ(readError(std::string(depth, '(').c_str()), "1: missing entry name");
    // The innermost open parenthesis is the one reported. For a depth of 3, "(a(a(a" has it at 2 *
    // 2 = 4.
    EXPECT_EQ(readError(nested(depth, false).c_str()),
              std::to_string(2 * (depth - 1)) + ": unterminated entry");

    const std::string text = nested(depth, true);
    FormFileEntry deep;
    ASSERT_NE(deep.readFromString(text.c_str()), 0);
    const RWEString written = deep.writeToString(nullptr);
    // A null indent adds nothing, but the line breaks remain. A depth of 3 gives 9 characters for
    // the levels and 2 line breaks, 11 in all, which is 4 * 3 - 1.
    EXPECT_EQ(written.length(),
              4 * depth - 1);  // "(a" and ")" per level, "\n" but before the first
    FormFileEntry again;
    ASSERT_NE(again.readFromString(written.data()), 0);
    EXPECT_TRUE(again == deep);
    FormFileEntry* bottom = &again;
    while (!bottom->subentries.empty()) bottom = bottom->subentries[0].get();
    // Only the deepest name changes, so the trees compare unequal only if the comparison reaches
    // the last level.
    bottom->name = "b";
    EXPECT_FALSE(again == deep);
  });
}

TEST(FormFileEntry, PrintIndentsEveryLineByLevel) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(A x (B (C)))"), 0);
  std::ostringstream out;
  // The level shifts the first line too: A gets one indent, B two and C three. No line break
  // follows the last line.
  entry.print(out, "  ", 1);
  EXPECT_EQ(out.str(), "  (A x\n    (B\n      (C)))");
}

// Below ztxml::kIndentDepthLimit levels a line indents no further, so the text
// of a deep entry stays linear in its depth and still reads back.
TEST(FormFileEntry, IndentationStopsGrowingAtTheDepthLimit) {
  const int limit = ztxml::kIndentDepthLimit;
  struct Case {
    int depth;  // levels below the top entry
    int level;  // of print
  };
  // The first four rows cross the limit by depth, the others by starting level. With {3, limit -
  // 1} the four lines get limit - 1, limit, limit and limit indents. INT_MAX leaves no room to add
  // a depth in int.
  const Case cases[] = {{limit - 1, 0}, {limit, 0},     {limit + 1, 0}, {3 * limit, 0},
                        {3, limit - 1}, {3, limit + 5}, {3, INT_MAX},   {3, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " level " << c.level);
    const std::string text = nested(static_cast<std::size_t>(c.depth) + 1, true);
    FormFileEntry deep;
    ASSERT_NE(deep.readFromString(text.c_str()), 0);
    std::ostringstream out;
    deep.print(out, "<>", c.level);
    std::string want;
    // Line d gets the level plus d indents, cut off at the limit. long{d} makes the sum a long,
    // which keeps INT_MAX + 3 in range where long is wider than int. Level -7 gives 0, 1, 2 and 3
    // indents.
    for (int d = 0; d <= c.depth; ++d) {
      if (d > 0) want += '\n';
      // A negative level counts as 0.
      for (long i = 0; i < std::min<long>(std::max(c.level, 0) + long{d}, limit); ++i) {
        want += "<>";
      }
      want += "(a";
    }
    want.append(static_cast<std::size_t>(c.depth) + 1, ')');
    EXPECT_EQ(out.str(), want);
    // writeToString takes no level and starts at 0, so only rows with level 0 can be compared with
    // it.
    if (c.level != 0) continue;
    EXPECT_EQ(deep.writeToString("<>").std(), want);
    FormFileEntry again;
    // Blanks are used for reading back, since "<>" would be read as a string of the enclosing
    // entry and the trees would differ.
    ASSERT_NE(again.readFromString(deep.writeToString("  ").data()), 0);
    EXPECT_TRUE(again == deep);
  }
}

TEST(FormFileEntry, StringAccessAtTheEdges) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(E a \"\" c)"), 0);

  struct Value {
    int i;
    int found;
    const char* out;
  };
  // Index 1 holds an empty string and still counts as found. Past either end getvalue returns 0
  // and leaves out as it was, even when a fallback is passed, so both fallbacks share one
  // expectation.
  const Value values[] = {{0, 1, "a"}, {1, 1, ""}, {2, 1, "c"}, {3, 0, "keep"}, {-1, 0, "keep"}};
  for (const Value& v : values) {
    for (const char* fallback : {static_cast<const char*>(nullptr), "fallback"}) {
      SCOPED_TRACE(testing::Message() << "getvalue " << v.i << " " << (fallback ? fallback : ""));
      RWEString out("keep");
      EXPECT_EQ(entry.getvalue(out, v.i, fallback), v.found);
      EXPECT_EQ(out.std(), v.out);
      const RWCollectableString* s = entry.string(v.i);
      EXPECT_EQ(s != nullptr, v.found != 0);
      if (s != nullptr) {
        EXPECT_EQ(s->std(), v.out);
      }
    }
  }

  struct Join {
    int first;
    const char* separator;
    int skipEmpty;
    const char* want;
  };
  // Without skipEmpty the empty string keeps its separators, giving "a,,c"; with it, the string
  // and its separator both go. A start of -1 counts as 0, and a start past the last string gives
  // an empty text.
  const Join joins[] = {
      {0, ",", 0, "a,,c"}, {0, ",", 1, "a,c"},   {2, ",", 0, "c"},      {3, ",", 0, ""},
      {9, ",", 1, ""},     {-1, "+", 0, "a++c"}, {0, nullptr, 0, "ac"}, {1, " ", 1, "c"},
  };
  for (const Join& j : joins) {
    SCOPED_TRACE(testing::Message() << "concatStrings " << j.first << " " << j.skipEmpty);
    // The old text must be replaced and not extended, even when nothing is joined.
    RWEString out("old");
    entry.concatStrings(out, j.first, nullptr, j.separator, j.skipEmpty);
    EXPECT_EQ(out.std(), j.want);
  }
}

TEST(FormFileEntry, NamedEntryCountsOccurrences) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(E (A 1) (B) (A 2))"), 0);
  struct Case {
    const char* name;
    int occurrence;
    const char* want;  // the subentry's first string, "B" for B, null: none
  };
  // Occurrences count from 0 among subentries of the same name, so A with 1 passes over B and
  // finds "(A 2)". A null name or a negative occurrence finds nothing.
  const Case cases[] = {{"A", 0, "1"},     {"A", 1, "2"},         {"A", 2, nullptr}, {"B", 0, "B"},
                        {"C", 0, nullptr}, {nullptr, 0, nullptr}, {"A", -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? c.name : "null") << " " << c.occurrence);
    const FormFileEntry* found = entry.namedentry(c.name, c.occurrence);
    ASSERT_EQ(found != nullptr, c.want != nullptr);
    if (found == nullptr) continue;
    // B has no strings, so its name stands in for the first string.
    EXPECT_EQ(found->strings.empty() ? found->name.std() : found->strings[0]->std(), c.want);
  }
}

TEST(FormFileEntry, EqualityLooksAtEveryPart) {
  const char* base = "(A x (B y) (C))";
  // Each text departs from the base in one place: the name, a string, the number of strings, the
  // number of subentries, a string one level down, or an added entry two levels down.
  const char* others[] = {"(Z x (B y) (C))", "(A w (B y) (C))", "(A x y (B y) (C))",
                          "(A x (B y))",     "(A x (B z) (C))", "(A x (B y) (C (D)))"};
  FormFileEntry a;
  ASSERT_NE(a.readFromString(base), 0);
  FormFileEntry same;
  ASSERT_NE(same.readFromString(base), 0);
  EXPECT_TRUE(a == same);
  for (const char* other : others) {
    SCOPED_TRACE(other);
    FormFileEntry b;
    ASSERT_NE(b.readFromString(other), 0);
    // Both directions are tried because a comparison that walked only the left side's parts would
    // miss extra ones on the right.
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b != a);
  }
}

TEST(FormFileEntry, CheckSyntaxNamesTheOffendingEntry) {
  // After its name, a rule gives the least and greatest number of strings, then how often the
  // entry may occur in its parent; -1 means no upper limit, and limits left out restrict nothing.
  // SUB 0 0 1 2 thus takes no strings and must occur once or twice. The name .* matches any name,
  // and recurse lets a rule apply to its own subentries as well.
  const char* syntax =
      "(ENTRY 1 3 (STRINGS 0 0 0 1 (ATTRIBUTE 1 3) (CDATA 0 3))"
      " (SUB 0 0 1 2 (.* 0 -1 0 -1 recurse)))";
  struct Case {
    const char* syntax;
    const char* entry;
    const char* error;      // "" when the entry conforms
    const char* offending;  // the offending entry as text, "" for none
  };
  // A missing subentry is reported on the parent, as there is nothing else to point at, but a
  // surplus one on the first entry over the limit: the second STRINGS is named, not ENTRY. Names
  // in the message are joined by dots from the top entry down.
  const Case cases[] = {
      {syntax, "(ENTRY p (SUB))", "", ""},
      {syntax, "(ENTRY p q r (STRINGS (ATTRIBUTE x) (CDATA)) (SUB (a 1 (b (c x y)))) (SUB))", "",
       ""},
      {syntax, "(ENTRY (SUB))", "'ENTRY' has 0 strings, expected 1 to 3", "(ENTRY\n(SUB))"},
      {syntax, "(ENTRY p (STRINGS (ATTRIBUTE)) (SUB))",
       "'ENTRY.STRINGS.ATTRIBUTE' has 0 strings, expected 1 to 3", "(ATTRIBUTE)"},
      {syntax, "(ENTRY p (STRINGS x) (SUB))", "'ENTRY.STRINGS' has 1 string, expected exactly 0",
       "(STRINGS x)"},
      {syntax, "(ENTRY p (STRINGS) (STRINGS 2) (SUB))",
       "'ENTRY' has too many subentries 'STRINGS', expected 0 to 1", "(STRINGS 2)"},
      {syntax, "(ENTRY p)", "'ENTRY' has too few subentries 'SUB', expected 1 to 2", "(ENTRY p)"},
      {syntax, "(ENTRY p (SUB) (FOO))", "'ENTRY.FOO' is not a permitted entry", "(FOO)"},
      {syntax, "(OTHER p (SUB))", "'OTHER' is not a permitted entry", "(OTHER p\n(SUB))"},
      {syntax, "(ENTRY p (STRINGS (TEXT)) (SUB))", "'ENTRY.STRINGS.TEXT' is not a permitted entry",
       "(TEXT)"},
      {"(N 0 -1 0 -1 recurse)", "(N (N (N a b)))", "", ""},
      {"(N 0 -1 0 -1 recurse)", "(N (N (M)))", "'N.N.M' is not a permitted entry", "(M)"},
      {"(.* (X 0 1))", "(any (X) (X 1))", "", ""},
      {"(.*)", "(any 1 2 3 (X))", "'any.X' is not a permitted entry", "(X)"},
      {"(ENTRY 1 x)", "(ENTRY p)", "syntax entry 'ENTRY' has bad limits '1 x'", ""},
      {"(ENTRY 1)", "(ENTRY p)", "syntax entry 'ENTRY' has bad limits '1'", ""},
      {"(ENTRY (S recurse 1))", "(ENTRY)", "syntax entry 'S' has bad limits 'recurse 1'", ""},
      {"(E 0 1 0 1 2 3)", "(E)", "syntax entry 'E' has bad limits '0 1 0 1 2 3'", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    FormFileEntry rules;
    ASSERT_NE(rules.readFromString(c.syntax), 0);
    FormFileEntry entry;
    ASSERT_NE(entry.readFromString(c.entry), 0);
    RWEString error("untouched");
    // Starts at the rules so that the rows with bad limits prove the pointer is set to null: left
    // alone, it would give the text of the rules instead of "".
    FormFileEntry* offending = &rules;
    const int ok = entry.checkSyntax(rules, error, &offending);
    EXPECT_EQ(ok != 0, c.error[0] == '\0');
    // Rows that conform end here, so nothing is checked about error or offending after a success.
    if (ok != 0) continue;
    EXPECT_EQ(error.std(), c.error);
    EXPECT_EQ(offending != nullptr ? offending->writeToString("").std() : "", c.offending);
  }
}

TEST(FormFileEntry, CheckSyntaxPointsIntoTheCheckedTreeAtAnyDepth) {
  FormFileEntry rules;
  ASSERT_NE(rules.readFromString("(a 0 -1 0 -1 recurse)"), 0);
  const std::size_t depth = 200000;
  // The chain of a's ends in a single b, which the rule does not permit. The closing parentheses
  // for the a's follow it.
  std::string text = nested(depth, false) + "(b)";
  text.append(depth, ')');
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString(text.c_str()), 0);
  RWEString error;
  FormFileEntry* offending = nullptr;
  EXPECT_EQ(entry.checkSyntax(rules, error, &offending), 0);
  // Stops at the last a, whose child is b. The loop reads subentries[0] without testing for an
  // empty list and relies on that b to end it.
  FormFileEntry* bottom = &entry;
  while (bottom->subentries[0]->name == "a") bottom = bottom->subentries[0].get();
  // The addresses must match: offending points into the checked tree itself and not to a copy, so
  // it is valid only as long as that entry exists.
  EXPECT_EQ(offending, bottom->subentries[0].get());
  std::string path;
  for (std::size_t i = 0; i < depth; ++i) path += "a.";
  EXPECT_EQ(error.std(), "'" + path + "b' is not a permitted entry");
  // Passing null for offending is allowed; the result is the same.
  EXPECT_EQ(entry.checkSyntax(rules, error, nullptr), 0);
  // Renaming the one entry that broke the rule makes the whole tree conform, which also shows that
  // each check looks at the tree afresh.
  bottom->subentries[0]->name = "a";
  EXPECT_EQ(entry.checkSyntax(rules, error, nullptr), 1);
}
