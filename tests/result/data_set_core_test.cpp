// The answer core read in pieces cut at OBJECT start tags gives the rows, the
// verdict, the message, the line and the column of a whole-document read, and
// tells a piece that does not end in DATA content; read whole with readPiece,
// the plain scanner first, a piece ends as read and endPiece end it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/DataSetCore_p.h"
#include "result/XMLQueryResult.h"

namespace {

using ztxml::ClassSelection;
using ztxml::DataSetBatch;
using ztxml::DataSetColumnsByClass;
using ztxml::DataSetCore;
using ztxml::DataSetPieceStart;
using ztxml::DataSetReadEnd;

// class/id/parent/modified[separator]{field,field,...} with its column count.
std::vector<std::string> describe(const DataSetBatch& batch) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const ztxml::DataSetBatchRow row = batch.row(i);
    // The number before the brace counts the columns of the class, not the fields of the row. Each
    // field is followed by a comma, so an empty last field still shows: "{a,,}" holds two fields,
    // "{a,}" one.
    std::string out = std::string(row.className) + "/" + std::string(row.id) + "/" +
                      std::string(row.parent) + "/" + std::string(row.modified) + "[" +
                      std::string(row.separator) + "]" + std::to_string(row.columns->size()) + "{";
    for (std::size_t k = 0; k < row.fieldCount; ++k) {
      out += std::string(batch.field(row.firstField + k)) + ",";
    }
    rows.push_back(out + "}");
  }
  return rows;
}

// Takes the length along, so a zero byte inside the text wouldn't cut it short.
std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

struct Read {
  std::vector<std::string> rows;
  DataSetReadEnd end;
};

// Reading the whole document also fills columns from its SCHEMA. Tests that go on to readPieces
// must call this first, because a piece of DATA holds no SCHEMA and depends on these columns.
Read readWhole(const std::string& xml, DataSetColumnsByClass& columns) {
  DataSetCore core(ClassSelection::everyClass(), columns);
  DataSetBatch batch;
  core.read(xml, true, batch);
  return {describe(batch), core.end()};
}

// at is a byte offset from 0, while line and column count from 1; they are 0 only until cutsOf
// fills them in.
struct Cut {
  std::size_t at, line, column;
};

// The places of the OBJECT start tags in the (first) DATA, found by a byte
// search as a reader on several threads finds them, and where DATA ends.
std::vector<Cut> cutsOf(const std::string& xml, std::size_t& dataEnd) {
  std::vector<Cut> cuts;
  // Six is the length of "<DATA>", so the first piece starts right after the tag and holds
  // whatever comes before the first OBJECT, perhaps just white space or a comment.
  const std::size_t data = xml.find("<DATA>") + 6;
  dataEnd = xml.find("</DATA>", data);
  cuts.push_back({data, 0, 0});
  // The search knows nothing of XML, so it also finds "<OBJECT" inside comments, CDATA sections
  // and processing instructions. It goes on from at + 1 so as not to find the same tag again, and
  // npos ends the loop because it is never below dataEnd.
  for (std::size_t at = xml.find("<OBJECT", data); at < dataEnd; at = xml.find("<OBJECT", at + 1)) {
    cuts.push_back({at, 0, 0});
  }
  for (Cut& cut : cuts) {
    const std::string before = xml.substr(0, cut.at);
    cut.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    // Column in bytes from the start of the line. With the last newline at offset 10 and the cut
    // at 13, the line starts at 11 and the column is 13 - 11 + 1 = 3. Without a newline the line
    // starts at offset 0.
    cut.column = cut.at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
  }
  return cuts;
}

struct PiecesRead {
  std::vector<std::string> rows;
  bool allClean = true;
  bool failed = false;
  DataSetReadEnd end{true, RWEString(), 0, 0};
};

// Each piece of DATA read by a core of its own, in order, until one fails.
PiecesRead readPieces(const std::string& xml, const DataSetColumnsByClass& columns,
                      const std::string& encoding, const std::string& separator) {
  std::size_t dataEnd = 0;
  const std::vector<Cut> cuts = cutsOf(xml, dataEnd);
  PiecesRead read;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    // The last piece stops before "</DATA>", so no piece contains the end tag of an element it
    // didn't open.
    const std::size_t end = i + 1 < cuts.size() ? cuts[i + 1].at : dataEnd;
    DataSetPieceStart start;
    // The encoding and the separator are declared ahead of DATA, where a piece can't see them, so
    // they are handed in. The line and column let errors be reported as places in the whole
    // document.
    start.encoding = encoding;
    start.separator = separator;
    start.line = cuts[i].line;
    start.column = cuts[i].column;
    const std::string_view piece = std::string_view(xml).substr(cuts[i].at, end - cuts[i].at);
    DataSetCore core(ClassSelection::everyClass(), columns, start);
    DataSetBatch batch;
    // false says that more input could follow, so the end of the piece isn't taken for the end of
    // a document. endPiece then settles how the piece ended and may still touch the batch, so the
    // rows are described only after it.
    const bool parsed = core.read(piece, false, batch);
    const bool clean = core.endPiece(batch);
    // readPiece, the plain scanner first, ends the piece as read and endPiece do.
    DataSetCore scanning(ClassSelection::everyClass(), columns, start);
    DataSetBatch scanned;
    EXPECT_EQ(scanning.readPiece(piece, scanned), clean);
    EXPECT_EQ(describe(scanned), describe(batch));
    EXPECT_EQ(scanning.end().parsed, core.end().parsed);
    EXPECT_EQ(str(scanning.end().error), str(core.end().error));
    EXPECT_EQ(scanning.end().errorLine, core.end().errorLine);
    EXPECT_EQ(scanning.end().errorColumn, core.end().errorColumn);
    // Done before the failure check, so that rows read ahead of an error in the same piece are
    // kept, as a whole read keeps them.
    for (std::string& row : describe(batch)) read.rows.push_back(std::move(row));
    if (!parsed) {
      read.failed = true;
      read.end = core.end();
      return read;
    }
    // A piece can parse and still end outside DATA content. That is only noted here, and reading
    // goes on with the next piece.
    if (!clean) read.allClean = false;
    EXPECT_TRUE(core.end().parsed);
  }
  return read;
}

const char kHead[] =
    "<DATASET Separator=\"|\">\n<SCHEMA>\n<CLASS Name=\"Emp\">\n"
    "  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n  <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
    "</CLASS>\n<CLASS Name=\"Dept\">\n  <DATAMEMBER Type=\"STRING\" Name=\"title\"/>\n"
    "</CLASS>\n</SCHEMA>\n<DATA>\n";
// The leading space matters: one test looks for " </DATA>" to find where its piece ends.
const char kTail[] = " </DATA>\n</DATASET>\n";

TEST(DataSetCore, PiecesGiveTheRowsOfAWholeRead) {
  // The comment makes a first piece without any OBJECT. In object 2 the text "]]>" is spread over
  // two CDATA sections, since it can't stand inside one, and "<OBJ>" in object 4 is too short to
  // be taken for a cut.
  const std::string data =
      "  <!--Emp, 3 objects-->\n"
      "  <OBJECT Class=\"Emp\" Id=\"1\" Modified=\"true\">\n    <![CDATA[Ann|31]]>\n  </OBJECT>\n"
      "  <OBJECT Class=\"Emp\" Id=\"2\" Parent=\"7\"><![CDATA[a]]]><![CDATA[]>b|]]></OBJECT>\n"
      "  <OBJECT Class=\"Dept\" Id=\"3\">Sales &amp; more|x</OBJECT>\n"
      "<OBJECT Class=\"Emp\" Id=\"4\"><![CDATA[two\nlines|<OBJ>]]><![CDATA[second]]></OBJECT>\n"
      "  <OBJECT Class=\"Other\" Id=\"5\"><![CDATA[no schema]]></OBJECT>\n";
  const std::string xml = kHead + data + kTail;
  DataSetColumnsByClass columns;
  const Read whole = readWhole(xml, columns);
  ASSERT_TRUE(whole.end.parsed) << whole.end.error.data();
  // Five objects give eight rows, so an object may give more than one.
  ASSERT_EQ(whole.rows.size(), 8u) << ::testing::PrintToString(whole.rows);
  EXPECT_EQ(whole.rows[0], "Emp/1//true[|]2{Ann,31,}");
  // "a]" and "]>b|" join into the single text "a]]>b|", whose closing separator leaves an empty
  // second field.
  EXPECT_EQ(whole.rows[1], "Emp/2/7/[|]2{a]]>b,,}");

  const PiecesRead pieces = readPieces(xml, columns, "", "|");
  EXPECT_FALSE(pieces.failed);
  EXPECT_TRUE(pieces.allClean);
  EXPECT_EQ(pieces.rows, whole.rows);
}

TEST(DataSetCore, APieceOfADeclaredEncodingReadsAsTheWhole) {
  const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n") + kHead +
                          "<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[Jos\xe9|40]]></OBJECT>\n" +
                          "<OBJECT Class=\"Emp\" Id=\"\xe9\"><![CDATA[\xe0|1]]></OBJECT>\n" + kTail;
  DataSetColumnsByClass columns;
  const Read whole = readWhole(xml, columns);
  ASSERT_TRUE(whole.end.parsed) << whole.end.error.data();
  // Without the encoding a piece would be read as UTF-8, in which the lone byte E9 before "|" is
  // malformed.
  const PiecesRead pieces = readPieces(xml, columns, "ISO-8859-1", "|");
  EXPECT_TRUE(pieces.allClean);
  EXPECT_EQ(pieces.rows, whole.rows);
}

TEST(DataSetCore, AFailingPieceReportsWhatTheWholeReadReports) {
  struct Case {
    const char* name;
    std::string data;
  };
  // The errors are a mismatched end tag, a bare ampersand and a repeated attribute. The ampersand
  // is two lines below its cut, where the start column must no longer count; the repeated Id is on
  // the line of its cut, which starts at column 3, so there it must.
  const std::vector<Case> cases = {
      {"first piece",
       "  <OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[a|1]]></OBJEC>\n"
       "  <OBJECT Class=\"Emp\" Id=\"2\"><![CDATA[b|2]]></OBJECT>\n"},
      {"middle piece",
       "  <OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[a|1]]></OBJECT>\n"
       "  <OBJECT Class=\"Emp\" Id=\"2\">\n  <![CDATA[b|2]]>\n  x & y</OBJECT>\n"
       "  <OBJECT Class=\"Emp\" Id=\"3\"><![CDATA[c|3]]></OBJECT>\n"},
      {"last piece, first line",
       "  <OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[a|1]]></OBJECT>\n"
       "  <OBJECT Class=\"Emp\" Id=\"2\" Id=\"3\"></OBJECT>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string xml = kHead + c.data + kTail;
    DataSetColumnsByClass columns;
    const Read whole = readWhole(xml, columns);
    ASSERT_FALSE(whole.end.parsed);
    const PiecesRead pieces = readPieces(xml, columns, "", "|");
    ASSERT_TRUE(pieces.failed);
    EXPECT_EQ(pieces.rows, whole.rows);
    EXPECT_EQ(std::string(pieces.end.error.data()), std::string(whole.end.error.data()));
    EXPECT_EQ(pieces.end.errorLine, whole.end.errorLine);
    EXPECT_EQ(pieces.end.errorColumn, whole.end.errorColumn);
  }
}

TEST(DataSetCore, APieceCutOutsideDataContentIsToldApart) {
  // Each document reads; a byte search cuts it inside something else, so a
  // piece ends elsewhere than in DATA content (and the next one may fail).
  const std::vector<std::string> data = {
      "<OBJECT Class=\"Emp\" Id=\"1\">a</OBJECT><!-- <OBJECT --><OBJECT Class=\"Emp\"/>",
      "<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[<OBJECT Class=\"Emp\">]]></OBJECT>",
      "<OBJECT Class=\"Emp\" Id=\"1\"><?pi <OBJECT ?></OBJECT>",
      "<OBJECT Class=\"Emp\" Id=\"1\"><x><OBJECT/></x></OBJECT>",
  };
  for (const std::string& d : data) {
    SCOPED_TRACE(d);
    const std::string xml = kHead + d + kTail;
    DataSetColumnsByClass columns;
    ASSERT_TRUE(readWhole(xml, columns).end.parsed);
    EXPECT_FALSE(readPieces(xml, columns, "", "|").allClean);
  }
}

// A piece the scanner reads leaves its rows' bytes in the input where they
// lie there as they are; one it gives up after rows reads once, through expat.
// Either way the rows outlive the core.
TEST(DataSetCore, APieceReadsInPlaceAndOnceWhereTheScannerGivesUp) {
  // Only the first object can be used wholly as it lies. The others need bytes built for them:
  // "&amp;" becomes "&", "\r\n" becomes "\n" as XML requires, and two CDATA sections join across
  // the markup between them.
  const std::string plain =
      "<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[Ann|31]]></OBJECT>\n"
      "<OBJECT Class=\"Emp\" Id=\"2&amp;\">Bo &amp; Al|40</OBJECT>\n"
      "<OBJECT Class=\"Emp\" Id=\"3\"><![CDATA[c\r\nd|5]]></OBJECT>\n"
      "<OBJECT Class=\"Emp\" Id=\"4\"><![CDATA[e]]]><![CDATA[]>f|6]]></OBJECT>\n";
  // The element name starts with a non-ASCII letter, which makes the scanner give up after four
  // objects have been read. Rows it had already added must not appear twice.
  const std::string wideName = plain + "<OBJECT Class=\"Emp\" Id=\"5\"><\xC3\xA9/>g|7</OBJECT>\n";
  for (const std::string* data : {&plain, &wideName}) {
    const std::string xml = kHead + *data + kTail;
    DataSetColumnsByClass columns;
    const Read whole = readWhole(xml, columns);
    ASSERT_TRUE(whole.end.parsed) << whole.end.error.data();
    const std::size_t begin = xml.find("<DATA>") + 6;
    const std::string_view piece =
        std::string_view(xml).substr(begin, xml.find(" </DATA>") - begin);
    // The batch, the columns and xml are all declared outside the block below, because the rows
    // are still read after the core is gone.
    DataSetBatch batch;
    {
      DataSetPieceStart start;
      start.separator = "|";
      DataSetCore core(ClassSelection::everyClass(), columns, start);
      EXPECT_TRUE(core.readPiece(piece, batch));
    }
    EXPECT_EQ(describe(batch), whole.rows);
    // Where the bytes lie is checked only for the input that the scanner reads to its end.
    if (data != &plain) continue;
    const auto inPlace = [&xml](std::string_view bytes) {
      return bytes.data() >= xml.data() && bytes.data() + bytes.size() <= xml.data() + xml.size();
    };
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const ztxml::DataSetBatchRow& row = batch.row(i);
      SCOPED_TRACE(std::string(row.text));
      EXPECT_TRUE(inPlace(row.className));
      EXPECT_EQ(inPlace(row.id), row.id.find('&') == std::string_view::npos);
      // Tells from the finished text whether it had to be built: in this input "&", a newline and
      // "]]>" come only from a reference, a "\r\n" and a join.
      const bool built = row.text.find_first_of("&\n") != std::string_view::npos ||
                         row.text.find("]]>") != std::string_view::npos;
      EXPECT_EQ(inPlace(row.text), !built);
    }
  }
}

TEST(DataSetCore, RowsBeforeAnErrorAreInTheBatchAndTheCoreStops) {
  DataSetColumnsByClass columns;
  DataSetCore core(ClassSelection::everyClass(), columns);
  DataSetBatch batch;
  const std::string xml =
      std::string(kHead) + "<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[a|1]]></OBJECT><OBJECT>";
  // True although the document is unfinished: a second OBJECT is open, and more input is
  // announced.
  EXPECT_TRUE(core.read(xml, false, batch));
  // "</DATA>" meets the open OBJECT, which is the mismatch reported below. That OBJECT gives no
  // row, so the batch keeps one.
  EXPECT_FALSE(core.read("</DATA>", true, batch));
  EXPECT_TRUE(core.done());
  EXPECT_EQ(batch.size(), 1u);
  // Once failed, the core refuses further input and keeps its first error.
  EXPECT_FALSE(core.read("more", true, batch));
  EXPECT_FALSE(core.end().parsed);
  EXPECT_NE(std::string(core.end().error.data()).find("mismatched tag"), std::string::npos);
}

// However the bytes are cut (a lone first byte included), a document reads
// into the same rows, in UTF-8, in UTF-16 and in a declared 8-bit encoding.
TEST(DataSetCore, RowsDoNotDependOnWhereTheInputIsCut) {
  const std::string body =
      "<OBJECT Class=\"Emp\" Id=\"1\">Sales &amp; more|x\nline two<!--c-->after</OBJECT>\n"
      "<OBJECT Class=\"Emp\" Id=\"2\"><![CDATA[a]]]><![CDATA[]>b|c]]> tail </OBJECT>\n";
  const std::string utf8 = kHead + body + kTail;
  // The byte order mark of little-endian UTF-16. Putting a zero after each byte is a correct
  // conversion only because the text is all ASCII.
  std::string utf16 = "\xff\xfe";
  for (const char c : utf8) {
    utf16 += c;
    utf16 += '\0';
  }
  // The same letter appears as the raw byte E9 and as the reference "&#233;", and both must come
  // out alike.
  const std::string latin1 = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
                             kHead + "<OBJECT Class=\"Emp\" Id=\"\xe9\">caf\xe9 &#233;|1</OBJECT>" +
                             kTail;
  for (const std::string* xml : std::vector<const std::string*>{&utf8, &utf16, &latin1}) {
    DataSetColumnsByClass columns;
    const Read whole = readWhole(*xml, columns);
    ASSERT_TRUE(whole.end.parsed) << whole.end.error.data();
    ASSERT_FALSE(whole.rows.empty());
    // The tree reader finds the same rows.
    const SmartPtr<ZtXMLElement> tree(ZtXMLio::elementFromString(RWEString(*xml), nullptr));
    // The table holds a single class, while the core reads every class. The rows can be compared
    // because all objects in these documents are Emp.
    const XMLQueryResult table(nullptr, tree, "Emp", '|', RWEStringCollection::NONE);
    std::vector<std::string> tableRows;
    for (int r = 0; r < table.rowCount(); ++r) {
      std::string fields;
      for (std::size_t f = 0; f < table.row(r).entries(); ++f) {
        fields += str(table.getString(r, static_cast<int>(f))) + ",";
      }
      tableRows.push_back(fields);
    }
    std::vector<std::string> coreRows;
    // Keeps what is between the braces, with the comma after each field: "x{a,}" has 5 characters
    // and its brace at 1, so 5 - 1 - 2 = 2 characters, "a,", are taken.
    for (const std::string& row : whole.rows)
      coreRows.push_back(row.substr(row.find('{') + 1, row.size() - row.find('{') - 2));
    EXPECT_EQ(coreRows, tableRows);
    // Both steps are odd, so they also cut through the two-byte units of UTF-16, and a step of 1
    // parts the byte order mark.
    for (const std::size_t step : {std::size_t{1}, std::size_t{7}}) {
      DataSetColumnsByClass cutColumns;
      DataSetCore core(ClassSelection::everyClass(), cutColumns);
      DataSetBatch batch;
      for (std::size_t at = 0; at < xml->size(); at += step) {
        const std::string_view piece = std::string_view(*xml).substr(at, step);
        // The last piece must be announced as such: with 15 bytes and a step of 7, the pieces at 0
        // and 7 are not last and the one at 14 is.
        ASSERT_TRUE(core.read(piece, at + step >= xml->size(), batch));
      }
      EXPECT_TRUE(core.done());
      EXPECT_EQ(describe(batch), whole.rows);
    }
  }
}

}  // namespace
