/*
 * Runs the tool's ffe command, which turns a parenthesised entry into XML, optionally steered by a
 * directive. Entries and directives are written to temporary files or fed through standard input,
 * and each run is judged by status, output and messages. Status 0 goes with output even if a
 * warning was printed, 1 with input that cannot be read or translated, and 2 with wrong arguments.
 * The tests share one sample entry with its plain and directed results; the others concentrate on
 * where a fault is reported, down to line and column.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/sanitizer.h"
#include "tests/tools/tool_runner.h"

namespace {

// Has a quoted string, a plain one and two subentries, so that the directive below can send them
// different ways.
const char kEntry[] = "(DB host \"two words\" (POOL 4 8) (USER scott))";
// An entry's first string names the element. The rest are joined by a blank into one CDATA
// section, where "two words" loses its quotes, and subentries become nested elements.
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
// Strings are matched by position: host goes to the attribute host, "two words" to CDATA.
// Subentries are matched by name: POOL stays an element, and USER gives its string to the
// attribute user. The entry itself is renamed from DB to DATABASE.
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
  // Mentions POOL but not USER. The unmatched subentry is left out of the output and reported on
  // stderr, while the status stays 0. Its pattern p does not match DB, yet its SUBENTRIES are
  // applied to the outermost entry all the same.
  const std::string partial = writeTempFile("partial.ffe", "(ENTRY p (SUBENTRIES (ENTRY POOL)))");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;
  };
  // --check must not change the output for a good directive, nor mind being given without one. The
  // options are tried before and after FILE.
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
  // The ATTRIBUTE has no name. Without --check the translator trips over it while working; with
  // --check the directive's form is reported instead, with the number of strings found and
  // expected.
  const std::string bad = writeTempFile("bad.ffe", "(ENTRY p (STRINGS (ATTRIBUTE)))");
  const std::string broken = writeTempFile("broken.ffe", "(A\n (B \"x)");
  // The length is given because the text holds a NUL, at which a plain C string would end.
  const std::string nul = writeTempFile("nul.ffe", std::string("(A)\0x", 5));
  // A million nested entries, none closed: a reader that recursed once per level could run out of
  // stack. At two characters a level the innermost parenthesis is at column 1999999, which is
  // where the error is placed.
  std::string deepText;
  for (int i = 0; i < 1000000; ++i) deepText += "(a";
  const std::string deep = writeTempFile("deep.ffe", deepText);
  const std::string missing = entry + ".missing";
  const std::string pair = writeTempFile("pair.ffe", "(DB x y)");
  // Both strings of pair go to an attribute named a. Each step of the translation works, so the
  // clash has to be caught in the result.
  const std::string twice =
      writeTempFile("twice.ffe", "(ENTRY .* DB (STRINGS (ATTRIBUTE a) (ATTRIBUTE a)))");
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
      {{"ffe", nul}, nul + ":1:4: character U+0000 cannot be written in XML\n"},
      {{"ffe", deep}, deep + ":1:1999999: unterminated entry\n"},
      {{"ffe", missing}, "ztxml ffe: cannot read '" + missing + "': No such file or directory\n"},
      // Two attributes of one name: no reader would take <DB a="x" a="y"/>.
      {{"ffe", pair, "--directive", twice},
       "ztxml ffe: no reader would take the output: element /DB, attribute 'a': a second "
       "attribute named 'a'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// The entry is read in pieces, each judged as it comes, up to 16 MiB.
TEST(ToolFfe, ReadsInBoundedMemory) {
  // An endless stream that XML cannot carry is refused at its first byte.
  long peak = 0;
  const ToolResult zeros = runToolFed(
      {"ffe", "-"},
      [](int fd) {
        const std::string block(std::size_t{1} << 20, '\0');
        for (int i = 0; i < 256; ++i) {  // at most 256 MiB, should the tool go on reading
          // write may take part of the block, so this goes on from where it stopped, and gives up
          // once the tool no longer reads.
          for (std::size_t done = 0; done < block.size();) {
            const ssize_t n = write(fd, block.data() + done, block.size() - done);
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
          }
        }
      },
      &peak);
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.out, "");
  EXPECT_EQ(zeros.err, "-:1:1: character U+0000 cannot be written in XML\n");
  if (!underSanitizer()) {
    EXPECT_LT(peak, 16 * 1024) << "kilobytes";
  }
  // Pieces of a file: a character cut by a piece's end, a bad byte past the
  // first piece, more than the limit, and a directive with no end.
  const std::string start = "(a \"" + std::string((std::size_t{64} << 10) - 5, 'x');
  const std::string cut = writeTempFile("cut.ffe", start + "\xc3\xa9\")");
  const std::string late = writeTempFile("late.ffe", start + "yz\xff\")");
  // One byte over the limit: 3 for the opening, 16 MiB less 3 of filler, and the closing
  // parenthesis.
  const std::string large =
      writeTempFile("large.ffe", "(a " + std::string((std::size_t{16} << 20) - 3, 'x') + ")");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  // substr(4) drops the opening parenthesis, name, blank and quote, which leaves the filler as the
  // element's text.
  const Case cases[] = {
      {{"ffe", cut}, 0, "<a>\n  <![CDATA[" + start.substr(4) + "\xc3\xa9]]>\n</a>\n", ""},
      {{"ffe", late}, 1, "", late + ":1:65538: byte 0xFF is not UTF-8\n"},
      {{"ffe", large},
       1,
       "",
       "ztxml ffe: '" + large + "' is larger than 16 MiB, the most it reads\n"},
      {{"ffe", cut, "--directive", "/dev/zero"},
       1,
       "",
       "/dev/zero:1:1: character U+0000 cannot be written in XML\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes of output, not " << c.out.size();
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ToolFfe, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The file a is not made by this test; the arguments are refused for their form, whether or not
  // such a file exists.
  const Case cases[] = {
      {{"ffe"}, "ztxml ffe: missing FILE\n"},
      {{"ffe", "a", "b"}, "ztxml ffe: more than one FILE\n"},
      {{"ffe", "a", "--directive"}, "ztxml ffe: --directive needs a value\n"},
      {{"ffe", "--bogus", "a"}, "ztxml ffe: unknown option '--bogus'\n"},
      {{"ffe", "a", "--check=1"}, "ztxml ffe: --check takes no value\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.err) + "usage: ztxml ffe FILE [--directive FILE] [--check]\n");
  }
}

// Names become element and attribute names: one that is not an XML name is
// refused at the entry (or the directive) that holds it, and nothing is written.
TEST(ToolFfe, RefusesNamesThatAreNotXmlNames) {
  struct Case {
    const char* name;
    std::string entry;
    std::string directive;  // none when empty
    std::string where;      // "entry" or "directive"
    std::string err;        // after "PATH:"
  };
  // The column is that of the name's first character, or of its opening quote if it is quoted.
  // Parentheses and escaped quotes inside an earlier string must not count as structure: in the
  // fifth case the name after them is at column 13. Multi-byte characters count as one column, and
  // messages show a name without its escapes.
  const Case cases[] = {
      {"a name with a blank", "(DB (\"my entry\" x))", "", "entry",
       "1:6: 'my entry' is not an XML name\n"},
      {"an empty name", "(a\n  (b)\n  (\"\"))", "", "entry", "3:4: '' is not an XML name\n"},
      {"a name starting with a digit", "(a (b (c (1st))))", "", "entry",
       "1:11: '1st' is not an XML name\n"},
      {"markup in a name", "(a (\"b></b><c\"))", "", "entry",
       "1:5: 'b></b><c' is not an XML name\n"},
      {"after quoted strings with parentheses", "(a \"(\\\" (\" (\"x y\"))", "", "entry",
       "1:13: 'x y' is not an XML name\n"},
      {"after multi-byte characters", "(a \xc3\xa9\xe4\xb8\xad (b=c))", "", "entry",
       "1:8: 'b=c' is not an XML name\n"},
      {"a new name from the directive", "(DB 1)", "(ENTRY .*\n \"data base\")", "directive",
       "2:2: 'data base' is not an XML name\n"},
      {"an attribute name from the directive", "(DB 1)",
       "(ENTRY .* DB (STRINGS\n  (ATTRIBUTE \"a b\")))", "directive",
       "2:14: 'a b' is not an XML name\n"},
      {"a string after quoted ones", "(DB 1)", "(ENTRY \".*\" \"a \\\"q\\\"\")", "directive",
       "1:13: 'a \"q\"' is not an XML name\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entry = writeTempFile("name.ffe", c.entry);
    std::vector<std::string> args{"ffe", entry};
    // Written even when the case has no directive, but passed to the tool just when there is one.
    const std::string directive = writeTempFile("name-directive.ffe", c.directive);
    if (!c.directive.empty()) args.insert(args.end(), {"--directive", directive});
    const ToolResult r = runTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, (c.where == "entry" ? entry : directive) + ":" + c.err);
  }
  // Names beyond ASCII are names too.
  const std::string wide =
      writeTempFile("wide.ffe", "(caf\xc3\xa9 (\xe4\xb8\xad.\xe6\x96\x87-1 x))");
  const ToolResult read = runTool({"ffe", wide});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out,
            "<caf\xc3\xa9>\n  <\xe4\xb8\xad.\xe6\x96\x87-1>\n    <![CDATA[x]]>\n"
            "  </\xe4\xb8\xad.\xe6\x96\x87-1>\n</caf\xc3\xa9>\n");
  // Names that a directive turns into text need not be names.
  const std::string entry = writeTempFile("text.ffe", "(DB (\"two words\" x))");
  // CDATA_LITERAL copies the subentry as typed, parentheses and quotes included, into the text. So
  // names are judged by what becomes of them and not as the entry is read.
  const std::string directive =
      writeTempFile("text-directive.ffe", "(ENTRY .* DB (SUBENTRIES (CDATA_LITERAL)))");
  const ToolResult r = runTool({"ffe", entry, "--directive", directive});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "<DB>\n  <![CDATA[(\"two words\" x)]]>\n</DB>\n");
}

TEST(ToolFfe, RefusesBytesThatXmlCannotCarry) {
  const std::string entry = writeTempFile("bytes.ffe", "(DB\n  \"caf\xe9\")");
  const std::string control = writeTempFile("control.ffe", "(DB \"\x1b[0m\")");
  const std::string good = writeTempFile("good.ffe", "(DB x)");
  const std::string directive = writeTempFile("bytes-directive.ffe", "(ENTRY .* \x01)");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Places count characters from 1 on each line, with blanks and quotes included, so 0xE9 after
  // two blanks, a quote and caf is at 2:7. In the last case the entry is good, so the message must
  // carry the directive's path.
  const Case cases[] = {
      {{"ffe", entry}, entry + ":2:7: byte 0xE9 is not UTF-8\n"},
      {{"ffe", control}, control + ":1:6: character U+001B cannot be written in XML\n"},
      {{"ffe", good, "--directive", directive},
       directive + ":1:11: character U+0001 cannot be written in XML\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}
