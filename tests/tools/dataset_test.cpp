#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/emp_dataset.h"
#include "tests/tools/tool_runner.h"

namespace {

std::string document(const std::string& separator, const std::string& schema,
                     const std::string& objects) {
  return "<DATASET Version=\"1.0\" Separator=\"" + separator + "\">\n<SCHEMA>\n" + schema +
         "<PACKAGES_USED>\n  <![CDATA[]]>\n</PACKAGES_USED>\n</SCHEMA>\n<DATA>\n" + objects +
         " </DATA>\n</DATASET>\n";
}

std::string object(const std::string& id, const std::string& data) {
  return "  <OBJECT Class=\"T\" Id=\"" + id + "\">\n    <![CDATA[" + data + "]]>\n  </OBJECT>\n";
}

std::string comment(int n) { return "\n  <!--T, " + std::to_string(n) + " objects-->\n\n"; }

ToolResult dataset(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "dataset");
  return runTool(args, input);
}

}  // namespace

TEST(ToolDataset, WorkedExampleFromCsv) {
  const std::string csv = writeTempFile("emp.csv", "name,age\nAnn,31\nBob,\n");
  ToolResult r = dataset({"--class", "Emp", "--separator", ";", "--types", "STRING,INT", csv});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, empDataset());
}

TEST(ToolDataset, CsvBecomesRows) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string csv;
    std::string out;
  };
  const std::string ab =
      "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"STRING\" Name=\"a\"/>\n"
      "  <DATAMEMBER Type=\"STRING\" Name=\"b\"/>\n</CLASS>\n";
  const Case cases[] = {
      {"defaults: the bar and STRING",
       {},
       "a,b\n1,2\n",
       document("|", ab, comment(1) + object("1", "1|2"))},
      {"CRLF line ends and no final line end",
       {},
       "a,b\r\n1,2\r\n3,4",
       document("|", ab, comment(2) + object("1", "1|2") + object("2", "3|4"))},
      {"quoted fields",
       {},
       "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n\"two\nlines\",\"\"\n",
       document("|", ab, comment(2) + object("1", "x,y|say \"hi\"") + object("2", "two\nlines|"))},
      {"the separator inside a value",
       {"--separator", ","},
       "a,b\n\"1,5\",2\n",
       document(",", ab,
                comment(1) + object("1",
                                    "1\x7f"
                                    "5,2"))},
      {"an escaped separator and types in any case",
       {"--separator", "\"", "--types", "int,Date"},
       "a,b\n1,2\n",
       document("&quot;",
                "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"INT\" Name=\"a\"/>\n"
                "  <DATAMEMBER Type=\"DATE\" Name=\"b\"/>\n</CLASS>\n",
                comment(1) + object("1", "1\"2"))},
      {"fewer types than columns",
       {"--types", "LONG"},
       "a,b\n",
       document("|",
                "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"LONG\" Name=\"a\"/>\n"
                "  <DATAMEMBER Type=\"STRING\" Name=\"b\"/>\n</CLASS>\n",
                comment(0))},
      {"markup in names and values",
       {},
       "a&b,<c>\n]]>,\"q\"\n",
       document("|",
                "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"STRING\" Name=\"a&amp;b\"/>\n"
                "  <DATAMEMBER Type=\"STRING\" Name=\"&lt;c&gt;\"/>\n</CLASS>\n",
                comment(1) + object("1", "]]]><![CDATA[]>|q"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--class", "T"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ToolResult fromStdin = dataset(args, c.csv);
    EXPECT_EQ(fromStdin.err, "");
    EXPECT_EQ(fromStdin.status, 0);
    EXPECT_EQ(fromStdin.out, c.out);
    args.push_back(writeTempFile("in.csv", c.csv));
    ToolResult fromFile = dataset(args);
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, c.out);
  }
}

TEST(ToolDataset, Errors) {
  const std::string usage =
      "usage: ztxml dataset --class NAME [--separator C] [--types T1,T2,...] [CSV|-]\n";
  const std::string missing = writeTempFile("dummy.csv", "") + ".does-not-exist";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string csv;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"no class", {}, "a\n", 2, "ztxml dataset: missing --class NAME\n" + usage},
      {"unknown type",
       {"--class", "T", "--types", "INT,NUMBER"},
       "a,b\n",
       2,
       "ztxml dataset: unknown type 'NUMBER'; types are INT, LONG, FLOAT, DATE, TIME, STRING, "
       "RELATION, LIST, INCOMPARABLE, UNKNOWN\n" +
           usage},
      {"more types than columns",
       {"--class", "T", "--types", "INT,INT"},
       "a\n",
       2,
       "ztxml dataset: 2 types for 1 columns\n" + usage},
      {"long separator",
       {"--class", "T", "--separator", "||"},
       "a\n",
       2,
       "ztxml dataset: --separator takes one character\n" + usage},
      {"unknown option",
       {"--class", "T", "--csv"},
       "a\n",
       2,
       "ztxml dataset: unknown option '--csv'\n" + usage},
      {"empty input", {"--class", "T"}, "", 1, "ztxml dataset: -: no header row\n"},
      {"a short row",
       {"--class", "T"},
       "a,b\n1,2\n\"x\ny\"\n",
       1,
       "ztxml dataset: -: line 3: 1 fields, the header has 2\n"},
      {"unterminated quote",
       {"--class", "T"},
       "a\n\"open\n",
       1,
       "ztxml dataset: -: line 2: unterminated quoted field\n"},
      {"text after a closing quote",
       {"--class", "T"},
       "a\n\"x\"y\n",
       1,
       "ztxml dataset: -: line 2: text after a closing quote\n"},
      {"missing file",
       {"--class", "T", missing},
       "",
       1,
       "ztxml dataset: cannot read '" + missing + "': No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = dataset(c.args, c.csv);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolDataset, TableReadsBackWhatDatasetWrote) {
  const std::string csv =
      "id,name,note\r\n1,Ann,\"a, b\"\r\n2,,\"quote \"\" and\nline\"\r\n3,Zoë,semi;colon|bar\r\n";
  for (const char* separator : {"|", ";", ","}) {
    SCOPED_TRACE(separator);
    ToolResult written = runTool({"dataset", "--class", "Emp", "--separator", separator}, csv);
    ASSERT_EQ(written.status, 0) << written.err;
    ToolResult read =
        runTool({"table", writeTempFile("rt.xml", written.out), "--class", "Emp", "--csv"});
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, csv);
  }
}
