#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/data/emp_dataset.h"
#include "tests/support/sanitizer.h"
#include "tests/tools/tool_runner.h"

namespace {

// The worked example grown by a third Emp, a class Dept and objects of a class without schema.
std::string answerXml() {
  // The third Emp holds the byte 0x7F, which stands for the separator inside a value: it prints as
  // "Zoë ; Co" under ';' and as "Zoë | Co" when the option sets '|'. The Dept values carry a
  // comma, quotes, a line feed and a tab for the quoting cases. Orphan appears in no CLASS, so its
  // columns have no names.
  return std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass +
         "<CLASS Name=\"Dept\">\n"
         "  <DATAMEMBER Type=\"STRING\" Name=\"title\"/>\n"
         "</CLASS>\n"
         "</SCHEMA>\n"
         "<DATA>\n" +
         kEmpAnn + kEmpBob +
         "  <OBJECT Class=\"Emp\" Id=\"3\">\n    <![CDATA[Zoë \x7f Co;1000]]>\n  </OBJECT>\n"
         "  <OBJECT Class=\"Dept\">\n    <![CDATA[R\"D, \"Labs\"]]>\n  </OBJECT>\n"
         "  <OBJECT Class=\"Dept\">\n    <![CDATA[two\nlines\tand tab]]>\n  </OBJECT>\n"
         "  <OBJECT Class=\"Orphan\">\n    <![CDATA[x;y;z]]>\n  </OBJECT>\n"
         " </DATA>\n"
         "</DATASET>\n";
}

ToolResult table(std::vector<std::string> args, const std::string& input = "") {
  // args is a copy, so putting the command in front leaves the caller's table of cases as it was.
  args.insert(args.begin(), "table");
  return runTool(args, input);
}

}  // namespace

TEST(ToolTable, PrintsOneClass) {
  const std::string answer = writeTempFile("answer.xml", answerXml());
  const std::string wrapped =
      writeTempFile("wrapped.xml", std::string("<REPLY>") + answerXml() + "</REPLY>");
  const std::string noSeparator = writeTempFile(
      "plain.xml", "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[a|b]]></OBJECT></DATA></DATASET>");
  const std::string quoted =
      writeTempFile("quoted.xml",
                    "<DATASET><DATA><OBJECT Class=\"Q\"><![CDATA[a, \"b\"|x\"y|,|\n\"]]></OBJECT>"
                    "</DATA></DATASET>");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"aligned, with the separator of the document",
       {answer, "--class", "Emp"},
       "name      age\n"
       "--------  ----\n"
       "Ann       31\n"
       "Bob\n"
       "Zoë ; Co  1000\n"},
      {"csv",
       {answer, "--class", "Emp", "--csv"},
       "name,age\r\nAnn,31\r\nBob,\r\nZoë ; Co,1000\r\n"},
      {"csv quoting",
       {"--csv", "--class", "Dept", answer},
       "title\r\n\"R\"\"D, \"\"Labs\"\"\"\r\n\"two\nlines\tand tab\"\r\n"},
      {"aligned shows line breaks and tabs escaped",
       {answer, "--class", "Dept"},
       "title\n"
       "-------------------\n"
       "R\"D, \"Labs\"\n"
       "two\\nlines\\tand tab\n"},
      {"a class without schema gets unnamed columns",
       {answer, "--class", "Orphan"},
       "\n-  -  -\nx  y  z\n"},
      {"the separator option wins",
       {answer, "--class", "Emp", "--separator", "|", "--csv"},
       "name,age\r\nAnn;31,\r\nBob;,\r\nZoë | Co;1000,\r\n"},
      {"a separator of several bytes splits whole and stands in whole",
       {answer, "--class", "Emp", "--separator", ";1", "--csv"},
       "name,age\r\nAnn;31,\r\nBob;,\r\nZoë ;1 Co,000\r\n"},
      {"a document holding DATASET elements",
       {wrapped, "--class", "Dept", "--csv"},
       "title\r\n\"R\"\"D, \"\"Labs\"\"\"\r\n\"two\nlines\tand tab\"\r\n"},
      {"no Separator attribute: the bar", {noSeparator, "--class", "E", "--csv"}, ",\r\na,b\r\n"},
      {"csv doubles the quotes after the character that forces quoting",
       {quoted, "--class", "Q", "--csv"},
       ",,,\r\n\"a, \"\"b\"\"\",\"x\"\"y\",\",\",\"\n\"\"\"\r\n"},
      {"json: INT as a number, an empty field as null",
       {answer, "--class", "Emp", "--json"},
       "{\"name\":\"Ann\",\"age\":31}\n{\"name\":\"Bob\",\"age\":null}\n"
       "{\"name\":\"Zoë ; Co\",\"age\":1000}\n"},
      {"json escapes quotes, line breaks and tabs",
       {answer, "--class", "Dept", "--json"},
       "{\"title\":\"R\\\"D, \\\"Labs\\\"\"}\n{\"title\":\"two\\nlines\\tand tab\"}\n"},
      {"json keys columns without a name by number",
       {answer, "--class", "Orphan", "--json"},
       "{\"1\":\"x\",\"2\":\"y\",\"3\":\"z\"}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = table(c.args);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
  }
}

TEST(ToolTable, ReadsStandardInput) {
  ToolResult r = table({"-", "--class", "Emp", "--csv"}, answerXml());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "name,age\r\nAnn,31\r\nBob,\r\nZoë ; Co,1000\r\n");
}

TEST(ToolTable, Errors) {
  const std::string answer = writeTempFile("answer.xml", answerXml());
  const std::string empty = writeTempFile("empty.xml", "<REPLY/>");
  const char kBroken[] = "<DATASET>\n<DATA>\n</DATASET>\n";
  const std::string broken = writeTempFile("broken.xml", kBroken);
  const std::string missing = writeTempFile("dummy", "") + ".does-not-exist";
  const std::string usage =
      "usage: ztxml table FILE --class NAME [--separator C] [--csv|--json] [--threads N] "
      "[--quiet]\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"unknown class",
       {answer, "--class", "emp"},
       1,
       "ztxml table: no class 'emp' in " + answer + "; classes: Emp, Dept, Orphan\n"},
      {"no classes",
       {empty, "--class", "Emp"},
       1,
       "ztxml table: no class 'Emp' in " + empty + "; it holds no DATASET classes\n"},
      {"malformed", {broken, "--class", "Emp"}, 1, xmlError(broken, kBroken)},
      {"missing file",
       {missing, "--class", "Emp"},
       1,
       "ztxml table: cannot read '" + missing + "': No such file or directory\n"},
      {"no class option", {answer}, 2, "ztxml table: missing --class NAME\n" + usage},
      {"no file", {"--class", "Emp"}, 2, "ztxml table: missing FILE\n" + usage},
      {"option without value",
       {answer, "--class"},
       2,
       "ztxml table: --class needs a value\n" + usage},
      {"empty separator",
       {answer, "--class", "Emp", "--separator", ""},
       2,
       "ztxml table: --separator takes at least one character\n" + usage},
      {"threads not a number",
       {answer, "--class", "Emp", "--threads", "-2"},
       2,
       "ztxml table: --threads takes a number from 0 to 1024\n" + usage},
      {"unknown option",
       {answer, "--class", "Emp", "--tsv"},
       2,
       "ztxml table: unknown option '--tsv'\n" + usage},
      {"two files",
       {answer, answer, "--class", "Emp"},
       2,
       "ztxml table: more than one FILE\n" + usage},
      {"a flag with a value",
       {answer, "--class", "Emp", "--csv=yes"},
       2,
       "ztxml table: --csv takes no value\n" + usage},
      {"two layouts",
       {answer, "--class", "Emp", "--csv", "--json"},
       2,
       "ztxml table: --csv or --json, not both\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = table(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// Columns line up on a terminal: wide East Asian characters take two columns,
// combining marks none.
TEST(ToolTable, AlignsByDisplayWidth) {
  const std::string doc =
      "<DATASET Separator=\";\"><SCHEMA><CLASS Name=\"P\">"
      "<DATAMEMBER Type=\"STRING\" Name=\"name\"/><DATAMEMBER Type=\"STRING\" Name=\"n\"/>"
      "</CLASS></SCHEMA><DATA>"
      "<OBJECT Class=\"P\"><![CDATA[\xe4\xb8\xad\xe6\x96\x87;1]]></OBJECT>"  // 中文: 4 columns
      "<OBJECT Class=\"P\"><![CDATA[e\xcc\x81te\xcc\x81;2]]></OBJECT>"       // été, decomposed: 3
      "<OBJECT Class=\"P\"><![CDATA[\xef\xbc\xa1;3]]></OBJECT>"              // fullwidth A: 2
      "<OBJECT Class=\"P\"><![CDATA[\xf0\x9f\x98\x80\xc3\xa9;4]]></OBJECT>"  // emoji é: 3
      "<OBJECT Class=\"P\"><![CDATA[\xed\x95\x9c;5]]></OBJECT>"              // 한: 2
      "</DATA></DATASET>";
  const ToolResult r = table({writeTempFile("wide.xml", doc), "--class", "P"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "name  n\n"
            "----  -\n"
            "\xe4\xb8\xad\xe6\x96\x87  1\n"
            "e\xcc\x81te\xcc\x81   2\n"
            "\xef\xbc\xa1    3\n"
            "\xf0\x9f\x98\x80\xc3\xa9   4\n"
            "\xed\x95\x9c    5\n");
}

// Rows keep the fields they have: a row far wider than the others makes one
// wide header, rule and CSV padding, and no line grows for it.
TEST(ToolTable, OneWideRowPadsOnlyWhatIsPrinted) {
  std::string doc =
      "<DATASET><DATA><OBJECT Class=\"W\"><![CDATA[" + std::string(5, '|') + "x]]></OBJECT>";
  for (int i = 0; i < 3; ++i) doc += "<OBJECT Class=\"W\"><![CDATA[]]></OBJECT>";
  doc += "<OBJECT Class=\"W\"><![CDATA[y]]></OBJECT></DATA></DATASET>";
  const std::string wide = writeTempFile("wide-row.xml", doc);
  const ToolResult aligned = table({wide, "--class", "W"});
  EXPECT_EQ(aligned.status, 0);
  EXPECT_EQ(aligned.out,
            "\n-" + std::string(10, ' ') + "-\n" + std::string(11, ' ') + "x\n" + "\n\n\ny\n");
  const ToolResult csv = table({wide, "--class", "W", "--csv"});
  EXPECT_EQ(csv.status, 0);
  const std::string empty = ",,,,,\r\n";
  EXPECT_EQ(csv.out, empty + ",,,,,x\r\n" + empty + empty + empty + "y,,,,,\r\n");
}

// A field of a number column is a JSON number only when it is written as
// one; anything else stays a string, so no output is invalid JSON.
TEST(ToolTable, JsonNumbersAreWhatJsonReadsAsNumbers) {
  const std::string doc =
      "<DATASET Separator=\";\"><SCHEMA><CLASS Name=\"N\">"
      "<DATAMEMBER Type=\"INT\" Name=\"i\"/><DATAMEMBER Type=\"FLOAT\" Name=\"f\"/>"
      "<DATAMEMBER Type=\"LONG\" Name=\"l\"/><DATAMEMBER Type=\"STRING\" Name=\"s\"/>"
      "</CLASS></SCHEMA><DATA>"
      "<OBJECT Class=\"N\"><![CDATA[-7;1.5e3;9007199254740993;12]]></OBJECT>"
      "<OBJECT Class=\"N\"><![CDATA[007;.5;+1;a\\b]]></OBJECT>"
      "<OBJECT Class=\"N\"><![CDATA[0;1.;1e;]]></OBJECT>"
      "</DATA></DATASET>";
  const ToolResult r = table({writeTempFile("numbers.xml", doc), "--class", "N", "--json"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "{\"i\":-7,\"f\":1.5e3,\"l\":9007199254740993,\"s\":\"12\"}\n"
            "{\"i\":\"007\",\"f\":\".5\",\"l\":\"+1\",\"s\":\"a\\\\b\"}\n"
            "{\"i\":0,\"f\":\"1.\",\"l\":\"1e\",\"s\":null}\n");
}

// Under ZT_XML_ENCODING the text comes in ISO-8859-1; JSON gets it as UTF-8.
TEST(ToolTable, JsonTakesBytesThatAreNotUtf8AsLatin1) {
  const std::string doc =
      "<DATASET><DATA><OBJECT Class=\"L\"><![CDATA[caf\xc3\xa9]]></OBJECT></DATA></DATASET>";
  const std::string file = writeTempFile("latin1.xml", doc);
  setenv("ZT_XML_ENCODING", "UTF-8", 1);
  const ToolResult r = table({file, "--class", "L", "--json"});
  unsetenv("ZT_XML_ENCODING");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "{\"1\":\"caf\\u00e9\"}\n");
}

// CSV and JSON go out as the rows are read, so the rows before a fault are
// written; the aligned layout prints nothing of a document that fails.
TEST(ToolTable, AFaultMidwayEndsTheRowsWritten) {
  const std::string doc = std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass +
                          "</SCHEMA>\n<DATA>\n" + kEmpAnn + kEmpBob + "<OBJECT>\n</DATA>\n";
  const std::string broken = writeTempFile("midway.xml", doc);
  struct Case {
    const char* layout;
    std::string out;
  };
  const Case cases[] = {
      {"--csv", "name,age\r\nAnn,31\r\nBob,\r\n"},
      {"--json", "{\"name\":\"Ann\",\"age\":31}\n{\"name\":\"Bob\",\"age\":null}\n"},
      {"--quiet", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const ToolResult r = table({broken, "--class", "Emp", c.layout});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, xmlError(broken, doc));
  }
}

// Through a pipe the aligned layout reads a temporary copy the second time:
// the same table as from the file, in every layout.
TEST(ToolTable, ReadsAPipeInEveryLayout) {
  const std::string answer = writeTempFile("piped.xml", answerXml());
  for (const char* layout : {"--quiet", "--csv", "--json"}) {
    SCOPED_TRACE(layout);
    const ToolResult fromFile = table({answer, "--class", "Emp", layout});
    const ToolResult piped = runToolFed(
        {"table", "-", "--class", "Emp", layout}, [](int fd) { writeAll(fd, answerXml()); },
        nullptr);
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.out, fromFile.out);
    EXPECT_NE(piped.out, "");
  }
}

namespace {

// The rows of a generated answer, about 100 bytes each, from row first on.
std::string generatedRows(int first, int count) {
  std::string rows;
  for (int i = first; i < first + count; ++i) {
    const std::string n = std::to_string(i);
    rows += "  <OBJECT Class=\"Emp\" Id=\"" + n + "\">\n    <![CDATA[name number " + n +
            " of the generated answer;" + n + "]]>\n  </OBJECT>\n";
  }
  return rows;
}

const std::string kGeneratedStart =
    std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + "</SCHEMA>\n<DATA>\n";

}  // namespace

// A reader that leaves after the first line ends the run: the tool stops
// reading at its next write instead of reading the rest of an endless answer.
TEST(ToolTable, StopsReadingOnceNobodyReadsTheRows) {
  for (const char* layout : {"--csv", "--json"}) {
    SCOPED_TRACE(layout);
    std::size_t fed = 0;
    const ToolResult r = runToolIntoHead({"table", "-", "--class", "Emp", layout}, [&](int fd) {
      if (!writeAll(fd, kGeneratedStart)) return;
      for (int block = 0; block < 40000; ++block) {  // about 4 GB, should the tool read on
        const std::string rows = generatedRows(block * 1000, 1000);
        if (!writeAll(fd, rows)) return;
        fed += rows.size();
      }
    });
    EXPECT_EQ(r.out, std::string(layout) == "--csv"
                         ? "name,age\r\n"
                         : "{\"name\":\"name number 0 of the generated answer\",\"age\":0}\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ztxml table: cannot write: Broken pipe\n");
    EXPECT_LT(fed, std::size_t{64} << 20) << "bytes fed before the tool stopped";
  }
}

// About 60 MB through a pipe, written as CSV, JSON and aligned columns in a
// few megabytes (what the rows would take held: several times the input).
TEST(ToolTable, WritesALargeAnswerInBoundedMemory) {
  if (underSanitizer()) GTEST_SKIP() << "the sanitizers' shadow memory is no measure";
  struct Case {
    const char* layout;
    const char* threads;
    long bound;  // kilobytes
  };
  // Each thread holds its pieces in flight: a few MiB more.
  for (const Case c : {Case{"--csv", "1", 24 << 10}, Case{"--json", "1", 24 << 10},
                       Case{"--quiet", "1", 24 << 10}, Case{"--csv", "4", 64 << 10}}) {
    SCOPED_TRACE(std::string(c.layout) + " on " + c.threads);
    long peak = 0;
    const ToolResult r = runToolFed(
        {"table", "-", "--class", "Emp", c.layout, "--threads", c.threads},
        [](int fd) {
          if (!writeAll(fd, kGeneratedStart)) return;
          for (int block = 0; block < 600; ++block) {
            if (!writeAll(fd, generatedRows(block * 1000, 1000))) return;
          }
          writeAll(fd, " </DATA>\n</DATASET>\n");
        },
        &peak);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_GT(r.out.size(), std::size_t{20} << 20);
    EXPECT_LT(peak, c.bound) << "kilobytes";
  }
}

// On a terminal a run over a second shows its progress on standard error,
// redrawn in place and cleared at the end; --quiet shows none. (Every other
// test has standard error in a file, and finds nothing there.)
TEST(ToolTable, ShowsProgressOnATerminalUnlessQuiet) {
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // what the line holds, or null for nothing at all
  };
  const Case cases[] = {
      {{"table", "-", "--class", "Emp", "--csv"}, " rows, "},
      {{"check", "-"}, " MiB read, "},
      {{"table", "-", "--class", "Emp", "--csv", "--quiet"}, nullptr},
      {{"dataset", "--class", "T", "--quiet"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.shown == nullptr ? " quiet" : ""));
    const bool csv = c.args[0] == "dataset";
    const ToolResult r = runToolFedOnTerminal(c.args, [&](int fd) {
      writeAll(fd, csv ? "id,name\n" : kGeneratedStart);
      // Rows for about 1.6 seconds, several pieces of the reader's, so that
      // the progress is drawn with rows read.
      for (int block = 0; block < 16; ++block) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writeAll(fd, csv ? "1,x\n" : generatedRows(block * 2000, 2000));
      }
      if (!csv) writeAll(fd, " </DATA>\n</DATASET>\n");
    });
    EXPECT_EQ(r.status, 0);
    if (c.shown == nullptr) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
      const std::string cleared = "\r\033[K";
      ASSERT_GE(r.err.size(), cleared.size());
      EXPECT_EQ(r.err.substr(r.err.size() - cleared.size()), cleared);
    }
  }
}

// A Separator of several bytes splits the fields as announced, and a field
// holding the stand-in gets that separator back; --separator of several
// bytes likewise.
TEST(ToolTable, SplitsAtASeparatorOfSeveralBytes) {
  const std::string answer = writeTempFile(
      "euro.xml",
      "<DATASET Separator=\"\xE2\x82\xAC\"><SCHEMA><CLASS Name=\"Emp\">"
      "<DATAMEMBER Name=\"name\" Type=\"STRING\"/><DATAMEMBER Name=\"note\" Type=\"STRING\"/>"
      "</CLASS></SCHEMA><DATA>"
      "<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[Ann|x\xE2\x82\xAC"
      "a\x7F"
      "b]]></OBJECT>"
      "</DATA></DATASET>");
  const ToolResult announced = runTool({"table", answer, "--class", "Emp", "--csv"});
  EXPECT_EQ(announced.status, 0) << announced.err;
  EXPECT_EQ(announced.out,
            "name,note\r\nAnn|x,a\xE2\x82\xAC"
            "b\r\n");
  const ToolResult given =
      runTool({"table", answer, "--class", "Emp", "--csv", "--separator", "|x"});
  EXPECT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(given.out,
            "name,note\r\nAnn,\xE2\x82\xAC"
            "a|xb\r\n");
}
