#include <gtest/gtest.h>

#include <string>

#include "tests/tools/tool_runner.h"

namespace {

TEST(ToolCheck, ReportsEachBadFileOnItsOwnLine) {
  const std::string good = writeTempFile("good.xml", "<a><b x='1'/>text<![CDATA[c]]></a>\n");
  const std::string other = writeTempFile("other.xml", "<?xml version='1.0'?>\n<r/>\n");
  const char kMismatched[] = "<a>\n<b>\n</a>\n";
  const char kTruncated[] = "<a>\n<b>text";
  const char kEncoding[] = "<?xml version='1.0' encoding='ZT-WINDOWS'?>\n<a>\x81</a>";
  // A fault far into a long line, where a column tells more than the line.
  const std::string kLong = "<a>" + std::string(100000, 'x') + "</b>";
  const std::string mismatched = writeTempFile("mismatched.xml", kMismatched);
  const std::string truncated = writeTempFile("truncated.xml", kTruncated);
  const std::string empty = writeTempFile("empty.xml", "");
  const std::string encoding = writeTempFile("encoding.xml", kEncoding);
  const std::string longLine = writeTempFile("long.xml", kLong);
  const std::string missing = good + ".not";
  struct Case {
    std::vector<std::string> files;
    std::string input;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{good}, "", 0, ""},
      {{good, other, "-"}, "<s/>", 0, ""},
      {{mismatched}, "", 1, xmlError(mismatched, kMismatched)},
      {{longLine}, "", 1, xmlError(longLine, kLong)},
      {{good, truncated, other, empty, encoding},
       "",
       1,
       xmlError(truncated, kTruncated) + xmlError(empty, "") + xmlError(encoding, kEncoding)},
      {{missing, good, "/"},
       "",
       1,
       "ztxml check: cannot read '" + missing +
           "': No such file or directory\nztxml check: cannot read '/': Is a directory\n"},
      {{"-"}, "<a></b>", 1, xmlError("-", "<a></b>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    std::vector<std::string> args{"check"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const ToolResult r = runTool(args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolCheck, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"check"}, "ztxml check: missing FILE\nusage: ztxml check [--quiet] FILE...\n"},
      {{"check", "--loud", "x.xml"},
       "ztxml check: unknown option '--loud'\nusage: ztxml check [--quiet] FILE...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// 4 GiB of text without a '<', through a pipe: checked in constant memory
// (expat sees each piece as it comes, nothing of the run is held). Left out
// where a sanitizer would shadow every byte of it.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(ToolCheck, ChecksAFourGibibyteRunOfTextInConstantMemory) {
  const std::string block = [] {
    std::string words;
    while (words.size() < (std::size_t{1} << 20)) words += "text of one run ";
    return words.substr(0, std::size_t{1} << 20);
  }();
  long peak = 0;
  const ToolResult r = runToolFed(
      {"check", "-"},
      [&](int fd) {
        if (!writeAll(fd, "<a>")) return;
        for (int i = 0; i < 4096; ++i) {
          if (!writeAll(fd, block)) return;
        }
        writeAll(fd, "</a>\n");
      },
      &peak);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_LT(peak, 64 * 1024) << "kilobytes";
}
#endif

}  // namespace
