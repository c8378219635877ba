#include <gtest/gtest.h>

#include <cstdlib>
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
  // Extends the name of an existing file, so the directory exists and only the file itself is
  // missing.
  const std::string missing = good + ".not";
  struct Case {
    std::vector<std::string> files;
    std::string input;
    int status;
    std::string err;
  };
  // A bad file does not stop the run: of five files, three are reported, in the order of the
  // arguments, and the good ones between them add nothing. The name "-" reads standard input and
  // also stands for it in the error text.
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
    // Reports go to standard error alone, so standard output stays empty even on failure.
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolCheck, UsageErrorsExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"check"},
       "ztxml check: missing FILE\nusage: ztxml check [--threads N] [--quiet] FILE...\n"},
      {{"check", "--loud", "x.xml"},
       "ztxml check: unknown option '--loud'\nusage: ztxml check [--threads N] [--quiet] "
       "FILE...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// A regular file is checked mapped, by the scanner first: each verdict,
// message and position is what the same text gives through a pipe, whether
// the scanner reads the file, refuses it or gives up on it.
TEST(ToolCheck, AMappedFileGivesWhatAStreamGives) {
  const std::string declaration = "<?xml version=\"1.0\"?>\n";
  std::string plain = "<rows>\n";
  for (int i = 0; plain.size() < (std::size_t{3} << 20); ++i) {
    plain += "  <row n=\"" + std::to_string(i) + "\" k='&lt;'>text &amp; more<![CDATA[x]]></row>\n";
  }
  const std::string end = "</rows>\n";
  struct Case {
    const char* name;
    std::string text;
    int status;
  };
  const Case cases[] = {
      {"plain.xml", declaration + plain + end, 0},
      {"late.xml", declaration + plain + "  <row>\n  </rows>\n", 1},
      {"doctype.xml", declaration + "<!DOCTYPE rows>\n" + plain + end, 0},
      {"doctype-late.xml", "<!DOCTYPE rows>\n" + plain + "<row a='1' a='2'/>" + end, 1},
      {"wide-name.xml", declaration + plain + "  <caf\xC3\xA9/>\n" + end, 0},
      {"wide-name-late.xml", plain + "  <caf\xC3\xA9>\n</cafe>" + end, 1},
      {"empty.xml", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeTempFile(c.name, c.text);
    const ToolResult mapped = runTool({"check", path});
    const ToolResult piped = runTool({"check", "-"}, c.text);
    EXPECT_EQ(mapped.status, c.status);
    EXPECT_EQ(piped.status, c.status);
    ASSERT_EQ(piped.err.rfind("-", 0), piped.err.empty() ? std::string::npos : 0u) << piped.err;
    EXPECT_EQ(mapped.err, piped.err.empty() ? "" : path + piped.err.substr(1));
    EXPECT_EQ(mapped.out, "");
  }
}

// The parser's trace of every piece it is handed shows a mapped file too.
TEST(ToolCheck, AMappedFileIsTracedAsAStream) {
  const std::string text = "<a>\n<b x='1'/></a>\n";
  const std::string path = writeTempFile("traced.xml", text);
  ASSERT_EQ(::setenv("ZT_TRACE_XML_PARSE", "2", 1), 0);
  const ToolResult mapped = runTool({"check", path});
  const ToolResult piped = runTool({"check", "-"}, text);
  ::unsetenv("ZT_TRACE_XML_PARSE");
  EXPECT_EQ(mapped.status, 0);
  EXPECT_NE(piped.err.find("<b x='1'/>"), std::string::npos) << piped.err;
  EXPECT_EQ(mapped.err, piped.err);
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

namespace {

// An answer of about 3 MB, many pieces of the reader's, with fault (if any)
// put in place of the row numbered at.
std::string largeAnswer(int at, const std::string& fault) {
  std::string text =
      "<DATASET Separator=\"|\">\n<SCHEMA><CLASS Name=\"Emp\"><DATAMEMBER Name=\"name\" "
      "Type=\"STRING\"/></CLASS></SCHEMA>\n<DATA>\n";
  for (int i = 0; i < 40000; ++i) {
    if (i == at) {
      text += fault;
      continue;
    }
    text += "  <OBJECT Class=\"Emp\" Id=\"" + std::to_string(i) + "\">\n    <![CDATA[row " +
            std::to_string(i) + " of the answer]]>\n  </OBJECT>\n";
  }
  return text + "</DATA>\n</DATASET>\n";
}

}  // namespace

// On several threads, check gives what one thread gives: the same verdict,
// message, line and column, wherever the fault lies.
TEST(ToolCheck, SeveralThreadsGiveTheVerdictOfOne) {
  struct Case {
    std::string file;
    int status;  // one thread's
  };
  const Case cases[] = {
      {writeTempFile("answer.xml", largeAnswer(-1, "")), 0},
      {writeTempFile("first.xml", largeAnswer(3, "  <OBJECT Class=\"Emp\"></OBJEC>\n")), 1},
      {writeTempFile("middle.xml", largeAnswer(20000, "  <OBJECT Class='Emp' Id='1' Id='2'/>\n")),
       1},
      {writeTempFile("last.xml", largeAnswer(39999, "  <!-- a -- b -->\n")), 1},
      // A cut place inside a comment: the piece does not read whole.
      {writeTempFile("cut.xml", largeAnswer(15000, "  <!-- <OBJECT Class=\"Emp\"> -->\n")), 0},
      {writeTempFile("other.xml", "<r>" + std::string(1 << 20, 'x') + "</q>"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolResult one = runTool({"check", c.file});
    EXPECT_EQ(one.status, c.status) << one.err;
    for (const char* threads : {"2", "4"}) {
      const ToolResult several = runTool({"check", "--threads", threads, c.file});
      EXPECT_EQ(several.status, one.status);
      EXPECT_EQ(several.err, one.err);
    }
  }
  EXPECT_EQ(runTool({"check", "--threads", "x", cases[0].file}).status, 2);
}
