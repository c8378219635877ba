/*
 * Runs "ztxml table" on a small DATASET document and compares the aligned and CSV output byte for
 * byte. answerXml builds the document from the shared Emp fragments plus objects chosen for their
 * awkward values, and table puts the command name in front of the arguments and hands them to
 * runTool. The same document is read from a file, from inside another root element and from
 * standard input; the last test covers missing or bad input and usage mistakes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/emp_dataset.h"
#include "tests/io/expat_text.h"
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
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  // Column widths count characters, not bytes: "Zoë ; Co" is 8 wide although ë takes two bytes,
  // and "age" starts two blanks further on. Bob's empty last cell leaves no trailing blanks. With
  // '|' as separator "Ann;31" is one value, and the second column stays empty, which gives
  // "Ann;31,".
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
  const std::string broken = writeTempFile("broken.xml", "<DATASET>\n<DATA>\n</DATASET>\n");
  // Adding a suffix to the path of a file that was just written gives a name in an existing
  // folder, so only the file itself is missing.
  const std::string missing = writeTempFile("dummy", "") + ".does-not-exist";
  const std::string usage = "usage: ztxml table FILE --class NAME [--separator C] [--csv]\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Class names are matched with their case, so 'emp' does not find Emp. The list of classes
  // includes Orphan, which has objects but no schema. Rows with status 2 end with the usage line,
  // while rows with status 1 do not.
  const Case cases[] = {
      {"unknown class",
       {answer, "--class", "emp"},
       1,
       "ztxml table: no class 'emp' in " + answer + "; classes: Emp, Dept, Orphan\n"},
      {"no classes",
       {empty, "--class", "Emp"},
       1,
       "ztxml table: no class 'Emp' in " + empty + "; it holds no DATASET classes\n"},
      {"malformed",
       {broken, "--class", "Emp"},
       1,
       "ztxml table: " + broken + ": " + expatMessage(XML_ERROR_TAG_MISMATCH, 3) + "\n"},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = table(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // A failed run must leave standard output empty, so that a pipeline never receives half a
    // table.
    EXPECT_EQ(r.out, "");
  }
}
