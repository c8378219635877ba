// The bash completion, sourced into a bash of its own and called as bash
// calls it, with COMP_WORDS and COMP_CWORD set; no bash-completion package.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace {

// The words follow the script's path, so the last of them, at index $# - 1, is the one to
// complete. printf with no arguments would still print an empty line, which lines() would take for
// an offer of "", hence the test for an empty COMPREPLY. A completion that fails to load ends with
// 3, apart from the 127 that stands for no bash.
const char kCompleteLine[] =
    "source \"$0\" || exit 3\n"
    "COMP_WORDS=(\"$@\")\n"
    "COMP_CWORD=$(($# - 1))\n"
    "_ztxml\n"
    "((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\"\n";

// A bash without the user's start-up files running script, with the
// completion's path as $0 and words as $1, $2, ...
ToolResult runBash(const char* script, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"bash", "--norc", "--noprofile", "-c", script};
  args.push_back(sourcePath("tools/ztxml/completion/ztxml.bash"));
  args.insert(args.end(), words.begin(), words.end());
  return runProgram(args);
}

// As a set, so neither the order of the offers nor a repeated one counts in a comparison; empty
// text gives an empty set.
std::set<std::string> lines(const std::string& text) {
  std::set<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.insert(line);
  return all;
}

}  // namespace

TEST(ToolCompletion, OffersCommandsOptionsAndFiles) {
  const std::string xml = writeTempFile("cmpl-order.xml", "<a/>");
  const std::string csv = writeTempFile("cmpl-orders.csv", "a\n");
  // Cutting the 7 characters of "der.xml" leaves a path ending in "cmpl-or", with which both files
  // start, so a FILE position has to offer the two whatever their extensions.
  const std::string prefix = xml.substr(0, xml.size() - std::string("der.xml").size());
  const std::set<std::string> files = {xml, csv};
  const std::string tool = ZTXML_TOOL_PATH;
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::set<std::string> offered;
  };
  // Bash breaks words at '=' when it fills COMP_WORDS, so --directive=PREFIX arrives as three
  // words and needs a case of its own.
  const Case cases[] = {
      {"commands and the tool's options",
       {tool, ""},
       {"check", "dataset", "ffe", "fmt", "table", "--help", "--version"}},
      {"commands by their start", {tool, "f"}, {"ffe", "fmt"}},
      {"a command's options",
       {tool, "table", "--"},
       {"--class", "--csv", "--help", "--json", "--quiet", "--separator", "--threads"}},
      {"options by their start", {tool, "table", xml, "--c"}, {"--class", "--csv"}},
      {"options with a letter too",
       {tool, "fmt", "--"},
       {"--as-written", "--compact", "--help", "--in-place", "--output", "--tree"}},
      {"a FILE value after a letter", {tool, "fmt", "-o", prefix}, files},
      {"files as operands", {tool, "fmt", "--compact", prefix}, files},
      {"a FILE value", {tool, "ffe", "--directive", prefix}, files},
      {"a FILE value after '='", {tool, "ffe", "--directive", "=", prefix}, files},
      {"no guess at other values", {tool, "table", "--class", ""}, {}},
      {"no guess at a list of types", {tool, "dataset", "--types", "S"}, {}},
      {"files after '--'", {tool, "check", "--", prefix}, files},
      {"no options after '--'", {tool, "fmt", "--", "--c"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // words: the tool as typed, ..., the word completed.
    const ToolResult r = runBash(kCompleteLine, c.words);
    if (r.status == 127) GTEST_SKIP() << "bash is not installed";
    EXPECT_EQ(r.status, 0) << r.err;
    // The script's status is that of its last command, so a missing _ztxml would still leave 0;
    // bash's complaint on stderr gives it away.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines(r.out), c.offered);
  }
}

TEST(ToolCompletion, IsBoundToTheToolsName) {
  const ToolResult r = runBash("source \"$0\" && complete -p ztxml", {});
  if (r.status == 127) GTEST_SKIP() << "bash is not installed";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "complete -F _ztxml ztxml\n");
}
