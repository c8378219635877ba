/*
 * Runs the tool's dataset command on CSV text and compares its exit status, standard error and
 * output with what is expected. Small builders put together the expected DATASET document, so a
 * case names just its class part, its row count and its rows. CSV goes in as a file, as standard
 * input or through a pipe, since the count stands ahead of the rows and the three ways must agree.
 * Further tests cover refusals with their line and column, input cut at the reader's piece size,
 * peak memory, and a round trip through the table command.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/emp_dataset.h"
#include "tests/support/sanitizer.h"
#include "tests/tools/tool_runner.h"

namespace {

// The arguments go in as they stand, without escaping: a case whose separator is a double quote
// passes "&quot;" here, and objects has to begin with the text of comment().
std::string document(const std::string& separator, const std::string& schema,
                     const std::string& objects) {
  return "<DATASET Version=\"1.0\" Separator=\"" + separator + "\">\n<SCHEMA>\n" + schema +
         "<PACKAGES_USED>\n  <![CDATA[]]>\n</PACKAGES_USED>\n</SCHEMA>\n<DATA>\n" + objects +
         " </DATA>\n</DATASET>\n";
}

// Puts data into the CDATA section unescaped, so a value holding "]]>" must already be split by
// the caller. Ids are the row numbers, counted from 1.
std::string object(const std::string& id, const std::string& data) {
  return "  <OBJECT Class=\"T\" Id=\"" + id + "\">\n    <![CDATA[" + data + "]]>\n  </OBJECT>\n";
}

// The class name T is fixed, so document() suits runs with --class T. The word stays "objects" for
// a count of 1 as well as for 0.
std::string comment(int n) { return "\n  <!--T, " + std::to_string(n) + " objects-->\n\n"; }

// Takes args by value because it puts the command's name in front. Unless args name a file, the
// tool reads input as its standard input, which its messages call "-".
ToolResult dataset(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "dataset");
  return runTool(args, input);
}

}  // namespace

TEST(ToolDataset, WorkedExampleFromCsv) {
  const std::string csv = writeTempFile("emp.csv", "name,age\nAnn,31\nBob,\n");
  // Bob's age is empty in an INT column: an empty value is null there, not a bad number.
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
  // A value that holds the separator has 0x7F in its place: with ',' the field 1,5 is written as
  // 1, 0x7F, 5. The literal is broken after \x7f because the 5 would otherwise be read as one more
  // hex digit. In the last case "]]>" would end the CDATA section early, so its first bracket
  // closes one section and "]>" opens the next. Types left out are STRING, and a header without
  // rows gives a count of 0.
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
    // The file's name is added after the first run, which had to go without one to read standard
    // input; the same CSV must then give the same document.
    args.push_back(writeTempFile("in.csv", c.csv));
    ToolResult fromFile = dataset(args);
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, c.out);
  }
}

TEST(ToolDataset, Errors) {
  // Wrong arguments end with 2 and print the complaint, then this text. Faults found in the CSV,
  // or in opening it, end with 1 and leave the usage out.
  const std::string usage =
      "usage: ztxml dataset --class NAME [--separator C] [--delimiter C] [--types T1,T2,...] "
      "[--quiet] [CSV|-]\n";
  // A name made from that of an existing file, so that the file is missing but its directory is
  // not, which gives the "No such file or directory" the case expects.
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
       1,
       "-:1:1: 2 types for 1 columns\n"},
      {"long separator",
       {"--class", "T", "--separator", "||"},
       "a\n",
       2,
       "ztxml dataset: --separator takes one ASCII character\n" + usage},
      {"empty separator",
       {"--class", "T", "--separator="},
       "a\n",
       2,
       "ztxml dataset: --separator takes one ASCII character\n" + usage},
      {"a class name that is not UTF-8",
       {"--class", "caf\xe9"},
       "a\n",
       2,
       "ztxml dataset: --class NAME: byte 0xE9 is not UTF-8\n" + usage},
      {"unknown option",
       {"--class", "T", "--csv"},
       "a\n",
       2,
       "ztxml dataset: unknown option '--csv'\n" + usage},
      {"empty input", {"--class", "T"}, "", 1, "-:1:1: no header row\n"},
      {"a short row",
       {"--class", "T"},
       "a,b\n1,2\n\"x\ny\"\n",
       1,
       "-:3:1: 1 fields, the header has 2\n"},
      {"unterminated quote",
       {"--class", "T"},
       "a\n\"open\n",
       1,
       "-:2:1: unterminated quoted field\n"},
      {"text after a closing quote",
       {"--class", "T"},
       "a\n\"x\"y\n",
       1,
       "-:2:4: text after a closing quote\n"},
      {"missing file",
       {"--class", "T", missing},
       "",
       1,
       "ztxml dataset: cannot read '" + missing + "': No such file or directory\n"},
      {"an empty class name",
       {"--class", ""},
       "a\n",
       2,
       "ztxml dataset: --class NAME: a class needs a name\n" + usage},
      {"a long delimiter",
       {"--class", "T", "--delimiter", ";;"},
       "a\n",
       2,
       "ztxml dataset: --delimiter takes one ASCII character, or 'tab'\n" + usage},
      {"an empty delimiter",
       {"--class", "T", "--delimiter="},
       "a\n",
       2,
       "ztxml dataset: --delimiter takes one ASCII character, or 'tab'\n" + usage},
      {"a delimiter that is not ASCII",
       {"--class", "T", "--delimiter", "\xc2\xa7"},
       "a\n",
       2,
       "ztxml dataset: --delimiter takes one ASCII character, or 'tab'\n" + usage},
      {"the quote as delimiter",
       {"--class", "T", "--delimiter", "\""},
       "a\n",
       2,
       "ztxml dataset: --delimiter cannot be a quote or a line end\n" + usage},
      {"a line feed as delimiter",
       {"--class", "T", "--delimiter", "\n"},
       "a\n",
       2,
       "ztxml dataset: --delimiter cannot be a quote or a line end\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult r = dataset(c.args, c.csv);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // Holds for input faults too, so a bad row after good ones, as in the short row's case, must
    // not leave part of a document behind.
    EXPECT_EQ(r.out, "");
  }
}

TEST(ToolDataset, TableReadsBackWhatDatasetWrote) {
  // Written just as table --csv writes it, with CRLF line ends and quotes only around fields that
  // need them, because the final comparison is byte for byte. A change to this text has to keep to
  // that form.
  const std::string csv =
      "id,name,note\r\n1,Ann,\"a, b\"\r\n2,,\"quote \"\" and\nline\"\r\n3,Zoë,semi;colon|bar\r\n";
  // But for the tab, each of these occurs inside some value, so the rows must carry 0x7F for it
  // and table must turn it back. The line feed and the blank also test that white space in the
  // Separator attribute survives being written and read.
  for (const char* separator : {"|", ";", ",", "\t", "\n", " "}) {
    SCOPED_TRACE(separator);
    ToolResult written = runTool({"dataset", "--class", "Emp", "--separator", separator}, csv);
    // An ASSERT, since without a document the reading half would just report a second failure that
    // follows from the first.
    ASSERT_EQ(written.status, 0) << written.err;
    ToolResult read =
        runTool({"table", writeTempFile("rt.xml", written.out), "--class", "Emp", "--csv"});
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, csv);
  }
}

TEST(ToolDataset, ByteOrderMarkIsDropped) {
  const std::string plain = dataset({"--class", "T"}, "a,b\n1,2\n").out;
  // Without this, two runs that both failed with no output would compare equal further down.
  ASSERT_NE(plain, "");
  // The mark stands in a literal of its own because the a and b after it are hex digits and would
  // be taken into the last escape.
  const ToolResult marked = dataset({"--class", "T"},
                                    "\xEF\xBB\xBF"
                                    "a,b\n1,2\n");
  EXPECT_EQ(marked.status, 0);
  EXPECT_EQ(marked.out, plain);
}

// What a DATASET document cannot carry, or would read back otherwise, is
// refused where it stands in the CSV, and nothing is written.
TEST(ToolDataset, RefusesWhatCannotBeReadBack) {
  struct Case {
    const char* name;
    std::string csv;
    std::string err;
  };
  // Columns count characters, not bytes: the two characters before the comma in the "columns" case
  // take five bytes, yet U+0002 is at column 4. A byte order mark takes no column. A malformed
  // sequence is named by its first byte and placed there, even when the input ends within it. The
  // NUL case gives its length, as a string made from a bare pointer would stop at the first NUL.
  const Case cases[] = {
      {"a control byte in a field", "a,b\n1,\x01\n",
       "-:2:3: character U+0001 cannot be written in XML\n"},
      {"an escape sequence in a name", "a,\x1b[31mb\n",
       "-:1:3: character U+001B cannot be written in XML\n"},
      {"NUL", std::string("a\nx\0", 5), "-:2:2: character U+0000 cannot be written in XML\n"},
      {"U+FFFE", "a\n\xef\xbf\xbe\n", "-:2:1: character U+FFFE cannot be written in XML\n"},
      {"a Latin-1 byte", "a,b\n\xe9t\xe9,2\n", "-:2:1: byte 0xE9 is not UTF-8\n"},
      {"an overlong form", "a\n\xc0\xaf\n", "-:2:1: byte 0xC0 is not UTF-8\n"},
      {"a surrogate", "a\nx\xed\xa0\x80\n", "-:2:2: byte 0xED is not UTF-8\n"},
      {"past U+10FFFF", "a\n\xf4\x90\x80\x80\n", "-:2:1: byte 0xF4 is not UTF-8\n"},
      {"a stray continuation byte", "a\n\x80\n", "-:2:1: byte 0x80 is not UTF-8\n"},
      {"a character cut off at the end", "a\n\xe4\xb8", "-:2:1: byte 0xE4 is not UTF-8\n"},
      {"columns count characters", "a,b\n\xc3\xa9\xe4\xb8\xad,\x02\n",
       "-:2:4: character U+0002 cannot be written in XML\n"},
      {"after a byte order mark", "\xEF\xBB\xBF\x01\n",
       "-:1:1: character U+0001 cannot be written in XML\n"},
      {"a carriage return in a quoted field", "a\n\"x\r\ny\"\n",
       "-:2:3: carriage return in a field; XML would read it as a line feed\n"},
      {"a lone carriage return", "a,b\n1\r2,3\n",
       "-:2:2: carriage return in a field; XML would read it as a line feed\n"},
      {"0x7F in a row", "a\nx\x7fy\n",
       "-:2:2: byte 0x7F in a field; a row reads it as the separator\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = dataset({"--class", "T"}, c.csv);
    // Status 1 with no usage text, unlike a bad separator, because the fault lies in the data and
    // not in the arguments.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // In a name 0x7F is an attribute's byte like any other.
  const ToolResult name = dataset({"--class", "T"}, "a\x7f\n1\n");
  EXPECT_EQ(name.status, 0) << name.err;
}

TEST(ToolDataset, RefusesSeparatorsThatARowCannotCarry) {
  const std::string usage =
      "usage: ztxml dataset --class NAME [--separator C] [--delimiter C] [--types T1,T2,...] "
      "[--quiet] [CSV|-]\n";
  struct Case {
    const char* separator;
    std::string complaint;
  };
  // Tab and line feed are control characters too, but XML can carry them, and the round trip above
  // takes both. The byte 0xE9 is a single char but not ASCII, so a check of length alone would let
  // it through.
  const Case cases[] = {
      {"\r", "--separator cannot be a carriage return; XML reads it as a line feed"},
      {"\x01", "--separator cannot be a control character; XML cannot carry it"},
      {"\x1f", "--separator cannot be a control character; XML cannot carry it"},
      {"\x7f", "--separator cannot be 0x7F; it stands for the separator in values"},
      {"\xe9", "--separator takes one ASCII character"},
      {"\xc2\xa7", "--separator takes one ASCII character"},
  };
  for (const Case& c : cases) {
    // Traced by the complaint, because most of these separators do not print.
    SCOPED_TRACE(c.complaint);
    const ToolResult r = dataset({"--class", "T", "--separator", c.separator}, "a,b\n1,2\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "ztxml dataset: " + c.complaint + "\n" + usage);
    EXPECT_EQ(r.out, "");
  }
}

// The CSV's delimiter is its own, apart from the rows' separator.
TEST(ToolDataset, ReadsTheCsvsOwnDelimiter) {
  const std::string ab =
      "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"STRING\" Name=\"a\"/>\n"
      "  <DATAMEMBER Type=\"STRING\" Name=\"b\"/>\n</CLASS>\n";
  struct Case {
    std::vector<std::string> options;
    std::string csv;
    std::string separator;
    std::string row;
  };
  // With ';' as the delimiter a comma is plain data. The tab can be given by name or as itself; in
  // the third case it stands inside quotes, followed by a doubled quote, so the field's value is
  // q, a tab and one quote. The last case uses ';' on both sides: the quoted one is data to the
  // CSV, then becomes 0x7F in the row.
  const Case cases[] = {
      {{"--delimiter", ";"}, "a;b\n1,5;\"x;y\"\n", "|", "1,5|x;y"},
      {{"--delimiter", "tab"}, "a\tb\n1 2\t,\n", "|", "1 2|,"},
      {{"--delimiter", "\t"}, "a\tb\n\"q\t\"\"\"\t3\n", "|", "q\t\"|3"},
      {{"--delimiter", ";", "--separator", ";"},
       "a;b\n\"1;5\";2\n",
       ";",
       "1\x7f"
       "5;2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csv);
    std::vector<std::string> args = {"--class", "T"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult r = dataset(args, c.csv);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, document(c.separator, ab, comment(1) + object("1", c.row)));
  }
}

// A value that its column's type cannot take is refused where it starts;
// an empty value is null in any column.
TEST(ToolDataset, RefusesValuesNotOfTheirType) {
  struct Case {
    std::string value;
    const char* type;
    std::string err;  // "" when taken
  };
  // The bounds are those of 32 bits for INT and 64 for LONG, tried at the last value that fits and
  // the first that does not. Blanks are not trimmed, hexadecimal is not read, and a FLOAT must be
  // finite, so 1e999 is refused for its overflow. A DATE is taken as any text.
  const Case cases[] = {
      {"-2147483648", "INT", ""},
      {"+7", "INT", ""},
      {"", "INT", ""},
      {"abc", "INT", "'abc' is not an INT"},
      {"2147483648", "INT", "'2147483648' is not an INT"},
      {" 1", "INT", "' 1' is not an INT"},
      {"1 ", "INT", "'1 ' is not an INT"},
      {"1.0", "INT", "'1.0' is not an INT"},
      {"9223372036854775807", "LONG", ""},
      {"9223372036854775808", "LONG", "'9223372036854775808' is not a LONG"},
      {"0x10", "LONG", "'0x10' is not a LONG"},
      {"-1.5e-3", "FLOAT", ""},
      {".5", "FLOAT", ""},
      {"inf", "FLOAT", "'inf' is not a FLOAT"},
      {"nan", "FLOAT", "'nan' is not a FLOAT"},
      {"1e999", "FLOAT", "'1e999' is not a FLOAT"},
      {"1,5", "FLOAT", "'1,5' is not a FLOAT"},
      {"abc", "DATE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value + " as " + c.type);
    // The value quoted on the third line, after a first column: it starts at column 3.
    const ToolResult r = dataset({"--class", "T", "--types", std::string("STRING,") + c.type},
                                 "a,b\nx,1\ny,\"" + c.value + "\"\n");
    // An accepted value is checked by status and silence alone. The 1 in the row before suits each
    // type tried here, so a refusal can come just from the third line.
    if (c.err.empty()) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "-:3:3: " + c.err + " (column 'b')\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

// The CSV is read in pieces of 64 KiB: what a piece's end cuts (a line end,
// an escaped quote, a character) reads as whole, and a fault past the first
// piece stands at its line and column.
TEST(ToolDataset, ReadsWhatAPieceCutsAsWhole) {
  const std::string a =
      "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"STRING\" Name=\"a\"/>\n"
      "  <DATAMEMBER Type=\"STRING\" Name=\"b\"/>\n</CLASS>\n";
  const std::size_t piece = std::size_t{64} << 10;
  const std::string header = "a,b\r\n";
  // Filler after the opening quote, so that the piece ends `cut` bytes into the tail.
  const auto filler = [&](std::size_t cut) {
    return std::string(piece - header.size() - 1 - cut, 'x');
  };
  struct Case {
    const char* name;
    std::string tail;  // after "\"" and the filler
    std::size_t cut;
    std::string data;  // the first row's data after the filler
  };
  const Case cases[] = {
      {"a CRLF", "\",1\r\n2,3\r\n", 4, "|1"},
      {"an escaped quote", "\"\"q\",1\n2,3\n", 1, "\"q|1"},
      {"a closing quote", "\",1\n2,3\n", 1, "|1"},
      {"a character", "\xc3\xa9\",1\n2,3\n", 1, "\xc3\xa9|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fill = filler(c.cut);
    const std::string csv = header + "\"" + fill + c.tail;
    // Guards the arithmetic of filler: the last cut bytes of the first piece must be the first of
    // the tail, or the case would pass without cutting anything.
    ASSERT_EQ(csv.compare(piece - c.cut, c.cut, c.tail, 0, c.cut), 0);
    const ToolResult r = dataset({"--class", "T", writeTempFile("cut.csv", csv)});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
    // Compared inside EXPECT_TRUE, so that a failure prints the end of the output and not two
    // documents of 64 KiB.
    EXPECT_TRUE(r.out ==
                document("|", a, comment(2) + object("1", fill + c.data) + object("2", "2|3")))
        << r.out.substr(r.out.size() - 200);
  }
  const std::string late = header + std::string(70000, 'y') + ",1\n\xc3\xa9,\x02\n";
  const ToolResult r = dataset({"--class", "T"}, late);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "-:3:3: character U+0002 cannot be written in XML\n");
}

namespace {

// Covers first up to, but not including, first + count, so blocks made one after the other join
// without a gap or a repeat. The second field holds a comma and so needs its quotes.
std::string generatedRecords(int first, int count) {
  std::string records;
  for (int i = first; i < first + count; ++i) {
    records += std::to_string(i) + ",\"name, number " + std::to_string(i) + "\",note\n";
  }
  return records;
}

}  // namespace

// Rows cross the batches they are written in, from a file as through a pipe,
// with the count before them, exactly as the creator writes them.
TEST(ToolDataset, WritesAnyNumberOfRowsAsTheCreatorDoes) {
  const int n = 2500;
  const std::string csv = "id,name,note\n" + generatedRecords(1, n);
  // Built row by row here and not taken from a run of the tool, so that rows lost or repeated
  // where two batches meet would show.
  std::string objects;
  for (int i = 1; i <= n; ++i) {
    const std::string id = std::to_string(i);
    objects += object(id, id + "|name, number " + id + "|note");
  }
  const std::string expected =
      document("|",
               "<CLASS Name=\"T\">\n  <DATAMEMBER Type=\"INT\" Name=\"id\"/>\n"
               "  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
               "  <DATAMEMBER Type=\"STRING\" Name=\"note\"/>\n</CLASS>\n",
               comment(n) + objects);
  const ToolResult fromFile =
      dataset({"--class", "T", "--types", "INT", writeTempFile("rows.csv", csv)});
  EXPECT_EQ(fromFile.status, 0);
  EXPECT_TRUE(fromFile.out == expected);
  // A pipe cannot be read a second time, yet the count stands before the rows, so the tool cannot
  // count in one reading and write in another as it can with a file. The nullptr says that no peak
  // is wanted.
  const ToolResult piped = runToolFed(
      {"dataset", "--class", "T", "--types", "INT"}, [&](int fd) { writeAll(fd, csv); }, nullptr);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_TRUE(piped.out == expected);
}

// An endless input refused at its first byte, and about 40 MB of CSV
// through a pipe, each in a few megabytes. (A child's peak counts what the
// test held when it started, so the small run goes first.)
TEST(ToolDataset, ReadsInBoundedMemory) {
  long peak = 0;
  const ToolResult zeros = runToolFed(
      {"dataset", "--class", "T"},
      [](int fd) {
        const std::string block(std::size_t{1} << 20, '\0');
        for (int i = 0; i < 256; ++i) {  // at most 256 MiB, should the tool go on reading
          // A failed write means the tool has stopped reading, which is what this run hopes for;
          // without the return the loop would go on for nothing.
          if (!writeAll(fd, block)) return;
        }
      },
      &peak);
  EXPECT_EQ(zeros.status, 1);
  EXPECT_EQ(zeros.out, "");
  EXPECT_EQ(zeros.err, "-:1:1: character U+0000 cannot be written in XML\n");
  // A sanitizer's own bookkeeping adds to the peak, so the limit would say nothing about the tool.
  if (!underSanitizer()) {
    EXPECT_LT(peak, 16 * 1024) << "kilobytes";
  }
  const ToolResult large = runToolFed(
      {"dataset", "--class", "T", "--types", "INT", "--quiet"},
      [](int fd) {
        if (!writeAll(fd, "id,name,note\n")) return;
        // 1000 blocks of 1000 records with ids from 0 to 999999, made one block at a time; the
        // count in the output has to be 1000000.
        for (int block = 0; block < 1000; ++block) {
          if (!writeAll(fd, generatedRecords(block * 1000, 1000))) return;
        }
      },
      &peak);
  EXPECT_EQ(large.status, 0);
  EXPECT_EQ(large.err, "");
  EXPECT_NE(large.out.find("<!--T, 1000000 objects-->"), std::string::npos);
  if (!underSanitizer()) {
    EXPECT_LT(peak, 24 * 1024) << "kilobytes";
  }
}

// Standard input on a regular file is read twice from where the tool got it.
TEST(ToolDataset, ReadsStandardInputFromWhereItStands) {
  // runProgram's input is a file; bash reads its first line.
  const ToolResult r =
      runProgram({"bash", "-c", "read -r line; exec \"$0\" dataset --class T", ZTXML_TOOL_PATH},
                 "a line for the shell\na,b\n1,2\n");
  if (r.status == 127) GTEST_SKIP() << "bash is not installed";
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, dataset({"--class", "T"}, "a,b\n1,2\n").out);
}
