// The table read straight from the text holds the columns and rows that the
// tree path (ZtXMLio reads the tree, XMLQueryResult walks it) gives for the
// same text, also when the text arrives in small pieces.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/DSQueryResult.h"
#include "result/XMLQueryResult.h"
#include "tests/data/emp_dataset.h"
#include "tests/dataset/emp_fill.h"
#include "tests/support/piece_buf.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// Column names and types, then every row's Id, Parent, Modified and fields,
// one line each.
std::string picture(XMLQueryResult& table) {
  // The brackets make empty fields and blanks at the edges visible: Bob with an empty age gives
  // "row 2/:[Bob][]". A row with no fields at all would end at the colon, so the two cases stay
  // distinct.
  std::string out = "columns:";
  for (int c = 0; c < table.columnCount(); ++c) {
    out += "[" + text(table.columnName(c)) + ":" + text(table.columnTypeName(c)) + "]";
  }
  for (int r = 0; r < table.rowCount(); ++r) {
    out += "\nrow " + text(table.rowId(r)) + "/" + text(table.rowParent(r)) +
           (table.rowModified(r) ? "/modified:" : ":");
    const RWEStringCollection& fields = table.row(r);
    for (std::size_t f = 0; f < fields.entries(); ++f) {
      out += "[" + text(fields.getString(static_cast<int>(f))) + "]";
    }
  }
  return out;
}

// The table of the tree path.
std::string treeTable(const std::string& xml, const char* className, char separator = ';',
                      RWEStringCollection::StripType strip = RWEStringCollection::NONE) {
  // A text that does not parse yields "error: " and the message in place of a table, so the
  // comparison covers verdicts and wording as well as rows.
  RWEString error;
  std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(xml.c_str(), &error));
  if (!root) return "error: " + text(error);
  // release gives up the unique_ptr's hold, leaving the SmartPtr as the one owner of the tree.
  XMLQueryResult table(nullptr, SmartPtr<ZtXMLElement>(root.release()), className, separator,
                       strip);
  return picture(table);
}

// Same format as treeTable, so the two results compare as plain strings. The error is a reference
// because the call that fills it is evaluated as the other argument. It is read only when there is
// no table, so a message left in it by an earlier read does no harm.
std::string shown(const std::unique_ptr<XMLQueryResult>& table, const RWEString& error) {
  return table ? picture(*table) : "error: " + text(error);
}

struct Case {
  const char* name;
  std::string xml;
  const char* className;
};

std::vector<Case> cases() {
  const std::string emp = empDataset();
  // No expected table stands here, since the tree path supplies it. A new case therefore needs
  // only a text and a class name. "]]>" cannot occur inside one CDATA section, so the cut case
  // spreads it over two: the first holds "a]]" and the second ">b". The last two cases do not
  // parse and compare error messages.
  return {
      {"worked example", "<ANSWER>" + emp + "</ANSWER>", "Emp"},
      {"another class", "<ANSWER>" + emp + "</ANSWER>", "Dept"},
      {"case matters", "<ANSWER>" + emp + "</ANSWER>", "emp"},
      {"empty class name", "<ANSWER>" + emp + "</ANSWER>", ""},
      {"DATASET as the root", emp, "Emp"},
      {"two DATASETs", "<A>" + emp + "<X/>" + emp + "</A>", "Emp"},
      {"DATASETs in a root DATASET",
       "<DATASET Separator='|'><DATASET><DATA><OBJECT Class='Emp' Id='9' Parent='3' "
       "Modified='true'>in</OBJECT></DATA><DATASET>" +
           emp + "</DATASET></DATASET><X/>" + emp +
           "<SCHEMA><CLASS Name='Emp'><DATAMEMBER "
           "Name='late'/></CLASS></SCHEMA></DATASET>",
       "Emp"},
      {"text rows, references and comments",
       "<A><DATASET><DATA><OBJECT Class='C'>one;two\n  three &amp; four<!--c-->five;"
       "<![CDATA[six]]>  </OBJECT></DATA></DATASET></A>",
       "C"},
      {"CDATA cut at ]]>",
       "<A><DATASET><DATA><OBJECT Class='C'><![CDATA[a]]]]><![CDATA[>b]]>"
       "<![CDATA[x]]]><![CDATA[]]>]><![CDATA[]>y]]></OBJECT></DATA></DATASET></A>",
       "C"},
      {"text ending in ] joined by CDATA",
       "<A><DATASET><DATA><OBJECT Class='C'>t]<![CDATA[]>u]]>v]<Z/><![CDATA[]>w]]>"
       "</OBJECT></DATA></DATASET></A>",
       "C"},
      {"empty CDATA is a row",
       "<A><DATASET><DATA><OBJECT Class='C'><![CDATA[]]></OBJECT></DATA></DATASET></A>", "C"},
      {"only direct children count",
       "<A><DATASET><DATA><OBJECT Class='C'>r1<IN>deep</IN>r2</OBJECT>"
       "<X><OBJECT Class='C'>no</OBJECT></X></DATA><OBJECT Class='C'>no</OBJECT></DATASET>"
       "<DATA><OBJECT Class='C'>no</OBJECT></DATA></A>",
       "C"},
      {"schema: members, relations, nothing else",
       "<A><DATASET><SCHEMA><CLASS Name='C'><DATAMEMBER Type='INT' Name='n'/><ID Type='INT'/>"
       "<RELATIONDEF Class='D' Type='RELATION' Name='r'/><PARENT Class='P'/><DATAMEMBER/>"
       "<X Name='x'/></CLASS><CLASS Name='D'><DATAMEMBER Name='d'/></CLASS>"
       "<CLASS Name='C'><DATAMEMBER Name='again'/><DATAMEMBER Name='in'><DATAMEMBER Name='no'/>"
       "</DATAMEMBER></CLASS><X><CLASS Name='C'><DATAMEMBER Name='no'/></CLASS></X></SCHEMA>"
       "</DATASET></A>",
       "C"},
      // The table splits at its own separator, whichever the DATASET announces.
      {"blanks around fields, Separator '|'",
       "<A><DATASET Separator='|'><DATA><OBJECT Class='C'> a | b |c ||  ; x </OBJECT>"
       "<OBJECT Class='C'>   </OBJECT><OBJECT Class='C'/><OBJECT Class='C'>|</OBJECT>"
       "</DATA></DATASET></A>",
       "C"},
      {"blanks around fields, Separator ';'",
       "<A><DATASET Separator=';'><DATA><OBJECT Class='C'> a ; b ;c ;;  | x </OBJECT>"
       "<OBJECT Class='C'>;</OBJECT></DATA></DATASET></A>",
       "C"},
      {"Separator of several bytes",
       "<A><DATASET Separator='\xe2\x82\xac'><DATA><OBJECT Class='C'>a\xe2\x82\xac b;c|d "
       "</OBJECT></DATA></DATASET></A>",
       "C"},
      {"malformed", "<A><DATASET><DATA><OBJECT Class='C'>r</DATA></DATASET></A>", "C"},
      {"junk after the root", "<A/><B/>", "C"},
  };
}

TEST(StreamedTable, GivesWhatTheTreePathGives) {
  // Each strip type appears once and each separator twice. The announced Separator in a case may
  // differ from the one used for splitting, so both matching and differing pairs are read.
  const struct {
    char separator;
    RWEStringCollection::StripType strip;
  } splits[] = {{';', RWEStringCollection::NONE},
                {'|', RWEStringCollection::BOTH},
                {';', RWEStringCollection::LEADING},
                {'|', RWEStringCollection::TRAILING}};
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    for (const auto& split : splits) {
      SCOPED_TRACE(std::string("separator ") + split.separator + ", strip " +
                   std::to_string(split.strip));
      // Worked out once for each split, then held against the read from a string and every piece
      // size.
      const std::string want = treeTable(c.xml, c.className, split.separator, split.strip);
      RWEString error;
      EXPECT_EQ(shown(XMLQueryResult::fromString(c.xml.c_str(), c.className, split.separator,
                                                 split.strip, &error),
                      error),
                want);
      // Small steps make tags, "]]>" and the three-byte separator arrive in parts. With a step of
      // 1, each boundary between two bytes is also a boundary between pieces.
      for (const std::size_t step : {1, 2, 3, 5, 7, 64, 100000}) {
        SCOPED_TRACE(step);
        // A new buffer and stream for each step, since a read uses up its input.
        PieceBuf buffer(c.xml, step);
        std::istream in(&buffer);
        EXPECT_EQ(
            shown(XMLQueryResult::fromStream(in, c.className, split.separator, split.strip, &error),
                  error),
            want);
      }
    }
  }
}

TEST(StreamedTable, ReadsTheWorkedExample) {
  RWEString error;
  // Written out by hand, unlike the comparison with the tree path, which would miss a mistake that
  // both paths share. Bob's missing age still counts as a field and shows as "[]".
  EXPECT_EQ(shown(XMLQueryResult::fromString(empDataset().c_str(), "Emp", ';',
                                             RWEStringCollection::NONE, &error),
                  error),
            "columns:[name:STRING][age:INT]\nrow 1/:[Ann][31]\nrow 2/:[Bob][]");
  EXPECT_EQ(text(error), "");
}

TEST(StreamedTable, CreatorOutputReadsLikeTheTree) {
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  fillEmp(creator);
  DataSetClass* odd = creator.newClass("Odd");
  odd->addAttributeDef("v", "STRING");
  // Values that are awkward to carry: the end mark of a CDATA section, alone and after further
  // brackets, the field separator itself, blanks at both ends, markup characters and nothing at
  // all. The test does not say how "x;y" must come out, only that both paths split it alike.
  for (const char* value : {"]]>", "a]]]]>b", "]", "x;y", "  padded  ", "<&>", ""}) {
    // Every row has the same Id, so rows are told apart by their place alone, and a reader that
    // merged equal Ids would show up here.
    odd->startNewRow("1");
    odd->addData(value);
  }
  const std::string xml = "<ANSWER>" + text(creator.generateData(0)) + "</ANSWER>";
  for (const char* className : {"Emp", "Odd"}) {
    SCOPED_TRACE(className);
    RWEString error;
    PieceBuf buffer(xml, 3);
    std::istream in(&buffer);
    // shown takes a pointer to XMLQueryResult, so what DSQueryResult returns must convert to that
    // type.
    EXPECT_EQ(
        shown(DSQueryResult::fromStream(in, className, ';', RWEStringCollection::NONE, &error),
              error),
        treeTable(xml, className));
  }
}

TEST(StreamedTable, ReportsTheParsersMessage) {
  RWEString treeError;
  std::unique_ptr<ZtXMLElement> none(ZtXMLio::elementFromString("<A><B></A>", &treeError));
  ASSERT_EQ(none, nullptr);
  // Starts with a wrong text, so the check below holds only if the failed read overwrites it with
  // the parser's message.
  RWEString error = "stale";
  EXPECT_EQ(XMLQueryResult::fromString("<A><B></A>", "C", ';', RWEStringCollection::NONE, &error),
            nullptr);
  EXPECT_EQ(text(error), text(treeError));
  // A null error pointer is accepted here, and a well-formed document without any DATASET gives a
  // table, not a failure.
  EXPECT_NE(XMLQueryResult::fromString("<A/>", "C", ';', RWEStringCollection::NONE, nullptr),
            nullptr);
}

}  // namespace
