/*
 * Checks the command line contract that the ztxml commands share: help texts, option parsing, exit
 * statuses, and the exact wording of error lines. The tests run the tool through runTool and
 * compare the status, out and err it returns, mostly from a table of cases whose SCOPED_TRACE
 * names the failing row. Status 0 stands for success, 1 for a run that failed and 2 for a command
 * line that was refused. Input files come from writeTempFile. One test also changes the process
 * environment, and has to restore it before its next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/sanitizer.h"
#include "tests/tools/tool_runner.h"

TEST(ToolMain, HelpAndVersionSucceed) {
  ToolResult help = runTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: ztxml COMMAND"), std::string::npos);
  // The line breaks at both ends pin the whole line, so a changed indent or a longer description
  // fails too.
  EXPECT_NE(help.out.find("\n  --version           print the tool's version\n"), std::string::npos)
      << help.out;
  // The version of the CMake project, which the version header gives.
  ToolResult version = runTool({"--version"});
  EXPECT_EQ(version.status, 0);
  // The macro has to expand to a string literal, since it is joined with its neighbours at compile
  // time.
  EXPECT_EQ(version.out, "ztxml " ZTXML_VERSION_TEXT "\n");
  EXPECT_EQ(version.err, "");
}

TEST(ToolMain, UsageErrorsExitTwoWithOneLineHint) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  // The first case passes no arguments at all. Neither case gets as far as a command, so the hint
  // is a single line and no usage text follows.
  const Case cases[] = {
      {{}, "ztxml: missing command; try 'ztxml --help'\n"},
      {{"frobnicate"}, "ztxml: unknown command 'frobnicate'; try 'ztxml --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolMain, EveryCommandHasItsHelp) {
  const ToolResult all = runTool({"--help"});
  const std::vector<std::string> kReading = {"ZT_XML_ENCODING", "ZT_TRACE_ENCODING",
                                             "ZT_TRACE_XML_PARSE"};
  // The per-command check below walks this list, so a variable has to be added here as well as to
  // a command's own list, or its presence in that help is not looked at.
  const std::vector<std::string> kEnvironment = {"ZT_XML_ENCODING", "ZT_TRACE_ENCODING",
                                                 "ZT_TRACE_XML_PARSE", "XMLFFETRANSLATE"};
  // The tool's own help names every variable the library reads.
  for (const std::string& variable : kEnvironment) {
    EXPECT_NE(all.out.find("\n  " + variable + " "), std::string::npos) << variable;
  }
  struct Case {
    const char* command;
    std::vector<std::string> options;      // besides --help
    std::vector<std::string> environment;  // the variables that change what it does
  };
  const Case cases[] = {
      {"fmt", {"--compact"}, kReading},
      {"check", {}, kReading},
      {"table", {"--class NAME", "--separator C", "--csv"}, kReading},
      {"dataset", {"--class NAME", "--separator C", "--types T1,T2,..."}, {}},
      {"ffe", {"--directive FILE", "--check"}, {"XMLFFETRANSLATE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // --help wins wherever it stands among the options, and runs nothing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.command, "--help"},
          std::vector<std::string>{c.command, "no-such-file", "--help"}}) {
      const ToolResult r = runTool(args);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
      // The blank after the command keeps a longer name with the same beginning from matching.
      const std::string usage = "usage: ztxml " + std::string(c.command) + " ";
      // Fatal, because the synopsis is cut out from offset 7, the length of "usage: ", and substr
      // throws when the text is shorter than that.
      ASSERT_EQ(r.out.compare(0, usage.size(), usage), 0) << r.out;
      // The usage line is the one the tool's own help lists.
      const std::string synopsis = r.out.substr(7, r.out.find('\n') - 7);
      // For fmt the synopsis starts at "ztxml fmt"; the line break after it demands the full line,
      // so the two help texts cannot drift apart.
      EXPECT_NE(all.out.find("  " + synopsis + "\n"), std::string::npos) << synopsis;
      for (const std::string& option : c.options) {
        EXPECT_NE(r.out.find("\n  " + option + " "), std::string::npos) << option;
      }
      EXPECT_NE(r.out.find("\n  --help "), std::string::npos);
      for (const std::string& variable : kEnvironment) {
        const bool listed = r.out.find("\n  " + variable + " ") != std::string::npos;
        const bool concerned =
            std::find(c.environment.begin(), c.environment.end(), variable) != c.environment.end();
        // Checks both directions: ffe must list XMLFFETRANSLATE and none of the other three, and
        // dataset none of the four.
        EXPECT_EQ(listed, concerned) << variable;
      }
    }
  }
}

// The library ignores a value of ZT_XML_ENCODING that is not one of its
// names, and the command runs as without it; the tool says so, once, even
// when the command starts the tool again.
TEST(ToolMain, WarnsOnceOfAnEncodingSwitchTheLibraryIgnores) {
  // The two bytes are one character in UTF-8. Plain ASCII would read the same in UTF-8 and
  // ISO-8859-1 and show no difference between them.
  const std::string doc = writeTempFile("switch.xml", "<a>\xC3\xA9</a>");
  const std::string entry = writeTempFile("switch.ffe", "(DB 1)");
  const std::string directive =
      writeTempFile("switch-directive.ffe", "(ENTRY .* DB (SUBENTRIES (CDATA_LITERAL)))");
  const std::string ignored =
      "ztxml: ZT_XML_ENCODING 'utf-8' is ignored; accepted, spelled exactly so: UTF-8, "
      "US-ASCII, ISO-8859-1, ZT-RAW8, ZT-WINDOWS, ZT-WINDOWS-0\n";
  struct Case {
    const char* value;
    std::vector<std::string> args;
    bool warned;
  };
  const Case cases[] = {
      {"utf-8", {"fmt", doc}, true},
      {"utf-8", {"check", doc, doc}, true},
      {"utf-8", {"ffe", "--check", "--directive", directive, entry}, true},
      {"", {"fmt", doc}, false},  // empty, as good as unset
      {"ISO-8859-1", {"check", doc}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + c.args[0]);
    // The baseline has to run before setenv, and relies on the variable being absent from the
    // environment the tests start in.
    const ToolResult unset = runTool(c.args);
    setenv("ZT_XML_ENCODING", c.value, 1);
    const ToolResult r = runTool(c.args);
    // Removed before the next case, whose baseline run would otherwise see this value.
    unsetenv("ZT_XML_ENCODING");
    EXPECT_EQ(r.status, 0);
    // Comparing the whole of err is what proves "once": check gets the same document twice and
    // still may print only one warning.
    EXPECT_EQ(r.err, c.warned ? ignored : "");
    EXPECT_EQ(unset.status, 0) << unset.err;
    // A value that is accepted may change the output, so only ignored values are held to the
    // baseline.
    if (c.warned) {
      EXPECT_EQ(r.out, unset.out);
    }
  }
}

TEST(ToolMain, OptionsTakeTheirValueEitherWayAndDoubleDashEndsThem) {
  const std::string answer = writeTempFile(
      "opts.xml", "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[a|b]]></OBJECT></DATA></DATASET>");
  const std::string dashed = writeTempFile("-dashed.xml", "<a/>");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // The object a|b splits at the bar into two columns without names, so the CSV header is a lone
  // comma and the row is a,b. Status 1 instead of 2 shows that a value was taken but names no
  // class: "--class --csv" looks for a class called --csv. Class X does not exist either, so that
  // case passes only if the later E replaces it.
  const Case cases[] = {
      {"--opt value", {"table", answer, "--class", "E", "--csv"}, 0, ",\r\na,b\r\n"},
      {"--opt=value", {"table", "--class=E", answer, "--csv"}, 0, ",\r\na,b\r\n"},
      {"an empty value", {"table", answer, "--class=", "--csv"}, 1, ""},
      {"the last value wins",
       {"table", answer, "--class=X", "--class", "E", "--csv"},
       0,
       ",\r\na,b\r\n"},
      {"a value that looks like an option", {"table", answer, "--class", "--csv"}, 1, ""},
      {"-- ends the options", {"check", "--", dashed}, 0, ""},
      {"after -- nothing is an option", {"fmt", "--compact", "--", dashed}, 0, "<a/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(ToolMain, CommandLineMistakesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string fmt =
      "usage: ztxml fmt [--compact] [--tree] [--as-written] [-o FILE | --in-place] [FILE...|-]\n";
  const std::string check = "usage: ztxml check [--threads N] [--quiet] FILE...\n";
  // Options must be spelled in full: --comp is not taken for --compact, and --help=me is an error,
  // not a request for help. The last case needs a working directory without a file named x; both
  // names are reported, so the first unreadable file does not end the run.
  const Case cases[] = {
      {{"fmt", "--compact=yes"}, 2, "ztxml fmt: --compact takes no value\n" + fmt},
      {{"fmt", "--help=me"}, 2, "ztxml fmt: --help takes no value\n" + fmt},
      {{"fmt", "-c"}, 2, "ztxml fmt: unknown option '-c'\n" + fmt},
      {{"fmt", "--comp"}, 2, "ztxml fmt: unknown option '--comp'\n" + fmt},
      {{"check", "--quiet=1", "x"}, 2, "ztxml check: --quiet takes no value\n" + check},
      {{"check", "--"}, 2, "ztxml check: missing FILE\n" + check},
      // After "--" even --help names a file.
      {{"check", "x", "--", "--help"},
       1,
       "ztxml check: cannot read 'x': No such file or directory\n"
       "ztxml check: cannot read '--help': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// Commands that hold their input as a tree run out of memory on a large one:
// one line, status 1, never an abort.
TEST(ToolMain, OutOfMemoryIsOneLineAndStatusOne) {
  if (underSanitizer()) GTEST_SKIP() << "the sanitizers' reservations need the address space";
  std::string deepEntry, deepXml;
  // Nests 300,000 lists in a file of only 900,000 bytes; the XML below reaches 400,000 levels in
  // 2.8 million bytes.
  for (int i = 0; i < 300000; ++i) deepEntry += "(a";
  deepEntry.append(300000, ')');
  for (int i = 0; i < 400000; ++i) deepXml += "<a>";
  for (int i = 0; i < 400000; ++i) deepXml += "</a>";
  const std::string entry = writeTempFile("oom.ffe", deepEntry);
  const std::string xml = writeTempFile("oom.xml", deepXml);
  const std::vector<std::string> cases[] = {
      {"ffe", entry},
      {"fmt", "--tree", xml},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[0]);
    for (std::size_t megabytes : {48, 64, 96}) {
      SCOPED_TRACE(std::to_string(megabytes) + " MB");
      // The limit is passed in bytes: 48 << 20 is 50,331,648. Standard output is discarded, as
      // only the status and the error line matter here.
      const ToolResult r = runTool(args, "", "/dev/null", megabytes << 20);
      EXPECT_EQ(r.status, 1);
      // "ztxml COMMAND: out of memory", or the reader's report at the place
      // where expat ran out; the translator reports it by its result, and the
      // tool says the translation failed.
      std::string err = r.err;
      const std::string failed = "ztxml ffe: translation failed\n";
      // The strict size comparison leaves a lone "translation failed" in place, so a failure that
      // never mentions memory is caught by the tail check below.
      if (args[0] == "ffe" && err.size() > failed.size() &&
          err.compare(err.size() - failed.size(), failed.size(), failed) == 0) {
        err.erase(err.size() - failed.size());
      }
      const std::string tail = " out of memory\n";
      // Fatal, because with a shorter err the unsigned subtraction in the next line would wrap and
      // substr would throw.
      ASSERT_GE(err.size(), tail.size());
      EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << r.err;
      // The first line break being the last character means that exactly one line was printed.
      EXPECT_EQ(err.find('\n'), err.size() - 1) << r.err;
    }
  }
}

TEST(ToolMain, OutputThatCannotBeWrittenIsAFailure) {
  const std::string answer = writeTempFile(
      "full.xml", "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[a|b]]></OBJECT></DATA></DATASET>");
  const std::string entry = writeTempFile("full.ffe", "(DB x)");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    const char* err;
  };
  const Case cases[] = {
      {{"table", answer, "--class", "E"},
       "",
       "ztxml table: cannot write: No space left on device\n"},
      {{"dataset", "--class", "T"},
       "a\n1\n",
       "ztxml dataset: cannot write: No space left on device\n"},
      {{"ffe", entry}, "", "ztxml ffe: cannot write: No space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    // Linux lets /dev/full be opened but fails writes to it with ENOSPC. The outputs here are
    // small, so if they are buffered the error appears only at a flush, and a tool that ignored
    // that result would exit with 0.
    const ToolResult r = runTool(c.args, c.input, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}
