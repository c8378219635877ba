#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace {

const char kEntry[] = "(DB host \"two words\" (POOL 4 8) (USER scott))";
const char kPlain[] =
    "<DB>\n"
    "  <![CDATA[host two words]]>\n"
    "  <POOL>\n"
    "    <![CDATA[4 8]]>\n"
    "  </POOL>\n"
    "  <USER>\n"
    "    <![CDATA[scott]]>\n"
    "  </USER>\n"
    "</DB>\n";
const char kDirective[] =
    "(ENTRY .* DATABASE\n"
    "  (STRINGS (ATTRIBUTE host) (CDATA))\n"
    "  (SUBENTRIES (ENTRY POOL) (ATTRIBUTE USER user)))";
const char kDirected[] =
    "<DATABASE host=\"host\" user=\"scott\">\n"
    "  <![CDATA[two words]]>\n"
    "  <POOL>\n"
    "    <![CDATA[4 8]]>\n"
    "  </POOL>\n"
    "</DATABASE>\n";

}  // namespace

TEST(ToolFfe, TranslatesWithAndWithoutDirective) {
  const std::string entry = writeTempFile("entry.ffe", kEntry);
  const std::string directive = writeTempFile("directive.ffe", kDirective);
  const std::string partial = writeTempFile("partial.ffe", "(ENTRY p (SUBENTRIES (ENTRY POOL)))");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"ffe", entry}, "", kPlain, ""},
      {{"ffe", "-"}, kEntry, kPlain, ""},
      {{"ffe", entry, "--directive", directive}, "", kDirected, ""},
      {{"ffe", "--check", "--directive", directive, entry}, "", kDirected, ""},
      {{"ffe", "--check", entry}, "", kPlain, ""},
      {{"ffe", entry, "--directive", partial},
       "",
       "<DB>\n  <![CDATA[host two words]]>\n  <POOL>\n    <![CDATA[4 8]]>\n  </POOL>\n</DB>\n",
       "ERROR: internal - ZtXMLFFETranslator::translateSubentries(...) unmatched subentries\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ToolResult r = runTool(c.args, c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ToolFfe, FailuresExitOneWithTheReports) {
  const std::string entry = writeTempFile("entry.ffe", kEntry);
  const std::string bad = writeTempFile("bad.ffe", "(ENTRY p (STRINGS (ATTRIBUTE)))");
  const std::string broken = writeTempFile("broken.ffe", "(A\n (B \"x)");
  const std::string nul = writeTempFile("nul.ffe", std::string("(A)\0x", 5));
  std::string deepText;
  for (int i = 0; i < 1000000; ++i) deepText += "(a";
  const std::string deep = writeTempFile("deep.ffe", deepText);
  const std::string missing = entry + ".missing";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"ffe", entry, "--directive", bad},
       "ZtXMLFFETranslator::translateStrings(...), ERROR: unrecognised string translation "
       "directive: ATTRIBUTE\nztxml ffe: translation failed\n"},
      {{"ffe", entry, "--directive", bad, "--check"},
       "ZtXMLFFETranslator::translateEntry error: 'ENTRY.STRINGS.ATTRIBUTE' has 0 strings, "
       "expected 1 to 3\n(ATTRIBUTE)\nztxml ffe: translation failed\n"},
      {{"ffe", broken}, broken + ":2:5: unterminated quoted string\n"},
      {{"ffe", entry, "--directive", broken}, broken + ":2:5: unterminated quoted string\n"},
      {{"ffe", nul}, nul + ":1:4: NUL byte in the text\n"},
      {{"ffe", deep}, deep + ":1:1999999: unterminated entry\n"},
      {{"ffe", missing}, "ztxml ffe: cannot read '" + missing + "': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ToolFfe, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"ffe"}, "ztxml ffe: missing FILE; try 'ztxml --help'\n"},
      {{"ffe", "a", "b"}, "ztxml ffe: more than one FILE; try 'ztxml --help'\n"},
      {{"ffe", "a", "--directive"}, "ztxml ffe: --directive needs a FILE; try 'ztxml --help'\n"},
      {{"ffe", "--bogus", "a"}, "ztxml ffe: unknown option '--bogus'; try 'ztxml --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}
