#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/emp_dataset.h"
#include "tests/tools/tool_runner.h"

namespace {

// The worked example grown by a third Emp, a class Dept and objects of a class without schema.
std::string answerXml() {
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
      {"a document holding DATASET elements",
       {wrapped, "--class", "Dept", "--csv"},
       "title\r\n\"R\"\"D, \"\"Labs\"\"\"\r\n\"two\nlines\tand tab\"\r\n"},
      {"no Separator attribute: the bar", {noSeparator, "--class", "E", "--csv"}, ",\r\na,b\r\n"},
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
      "usage: ztxml table FILE --class NAME [--separator C] [--csv|--json] [--quiet]\n";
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
      {"long separator",
       {answer, "--class", "Emp", "--separator", "ab"},
       2,
       "ztxml table: --separator takes one character\n" + usage},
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
