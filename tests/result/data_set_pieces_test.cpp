// A text read on several threads, in pieces, hands out the rows and reports
// the verdict, message, line and column that a read on one thread does, over
// documents where a cut may fall anywhere: inside comments, CDATA sections,
// instructions and attribute values, before an error in any piece, across
// classes and DATASET elements. Run once per ZT_XML_ENCODING too.
#include <gtest/gtest.h>

#include <cstring>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLParser.h"
#include "result/DSQueryResult.h"
#include "result/DataSetCursor.h"
#include "result/DataSetRowReader.h"
#include "result/XMLQueryResult.h"
#include "tests/support/failing_buf.h"

namespace {

using ztxml::DataSetRow;
using ztxml::DataSetRowReader;

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// Everything a read hands out and reports, in order.
struct Read {
  std::vector<std::string> events;
  bool parsed = false;
  std::string error;
  std::uint64_t line = 0, column = 0;
  std::vector<std::string> columns;
};

// Where a read takes the document from: the whole text, a stream, or a
// stream whose buffer fails after failAt bytes.
struct Source {
  enum { TEXT, STREAM, FAILING } kind = TEXT;
  std::size_t failAt = 0;
};

Read readOn(unsigned threads, std::size_t pieceBytes, const std::string& document,
            const char* className = "", Source source = {}) {
  DataSetRowReader reader{RWEString(className)};
  reader.setThreads(threads, pieceBytes);
  Read read;
  reader.onSchema(
      [&](ZtXMLElement& c) { read.events.push_back("class " + text(c.getAttribute("Name", 0))); });
  const DataSetRowReader::RowHandler onRow = [&](const DataSetRow& row) {
    std::string columns;
    for (const ztxml::DataSetColumn& c : row.columns) columns += text(c.name) + ",";
    read.events.push_back(text(row.className) + "{" + columns + "}" + text(row.id) + "/" +
                          text(row.parent) + "/" + text(row.modified) + ":" + text(row.text) + "|" +
                          std::string(1, row.separator));
  };
  if (source.kind == Source::TEXT) {
    read.parsed = reader.read(RWEString(document), onRow);
  } else if (source.kind == Source::STREAM) {
    std::istringstream in(document);
    read.parsed = reader.read(in, onRow);
  } else {
    FailingBuf buffer(document, source.failAt, 1000, FailingBuf::inputOutputError);
    std::istream in(&buffer);
    read.parsed = reader.read(in, onRow);
    EXPECT_TRUE(in.bad());
  }
  read.error = text(reader.errorMessage());
  read.line = reader.errorLine();
  read.column = reader.errorColumn();
  for (const char* name : {"Emp", "Dept", "Loose"}) {
    read.columns.push_back(std::to_string(reader.columns(RWEString(name)).size()));
  }
  return read;
}

void expectSameRead(const std::string& label, const std::string& document,
                    const char* className = "", Source source = {}) {
  const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document, className, source);
  for (unsigned threads : {2u, 4u}) {
    for (std::size_t pieceBytes : {1u, 60u, 5000u}) {
      SCOPED_TRACE(label + ", " + std::to_string(threads) + " threads, pieces of " +
                   std::to_string(pieceBytes));
      const Read many = readOn(threads, pieceBytes, document, className, source);
      EXPECT_EQ(many.events, one.events);
      EXPECT_EQ(many.parsed, one.parsed);
      EXPECT_EQ(many.error, one.error);
      EXPECT_EQ(many.line, one.line);
      EXPECT_EQ(many.column, one.column);
      EXPECT_EQ(many.columns, one.columns);
    }
  }
}

const char* const kSchema =
    "<SCHEMA>\r\n"
    " <CLASS Name=\"Emp\"><DATAMEMBER Name=\"n\" Type=\"INT\"/>"
    "<DATAMEMBER Name=\"s\" Type=\"STRING\"/></CLASS>\n"
    " <CLASS Name=\"Dept\"><DATAMEMBER Name=\"d\" Type=\"STRING\"/></CLASS>\n"
    "</SCHEMA>\n";

// Non-ASCII characters, where the encoding read takes them.
std::string accented() {
  const char* forced = ztxml::forcedEncoding();
  return forced != nullptr && std::strcmp(forced, "US-ASCII") == 0 ? "ete" : "\xC3\xA9t\xC3\xA9";
}

// Rows of two classes, some in CDATA sections, with escapes, non-ASCII
// characters and every kind of line end; bad (if any) stands in for row at.
std::string objects(int count, int at = -1, const std::string& bad = "") {
  const std::string other = accented();
  std::string run;
  for (int i = 0; i < count; ++i) {
    if (i == at) {
      run += bad;
      continue;
    }
    const std::string cls = i % 3 == 0 ? "Dept" : "Emp";
    run += "<OBJECT Class=\"" + cls + "\" Id=\"" + std::to_string(i) + "\" Parent=\"p" +
           std::to_string(i / 4) + "\"" + (i % 5 == 0 ? " Modified=\"true\"" : "") + ">";
    switch (i % 4) {
      case 0:
        run += std::to_string(i) + "|a &amp; b &lt;OBJECT x&gt;";
        break;
      case 1:
        run += "<![CDATA[" + std::to_string(i) + "|c]]]]><![CDATA[>d]]>";
        break;
      case 2:
        run += std::to_string(i) + "|" + other;
        break;
      default:
        run += std::to_string(i) + "|";
    }
    run += "</OBJECT>";
    run += i % 7 == 0 ? "\r\n" : i % 7 == 1 ? "\r" : i % 7 == 2 ? "" : "\n  ";
  }
  return run;
}

std::string answer(const std::string& data, const std::string& head = "") {
  return "<?xml version=\"1.0\"?>\n" + head + "<DATASET Separator=\"|\">\n" + kSchema + "<DATA>\n" +
         data + "</DATA>\n</DATASET>\n";
}

TEST(DataSetPieces, AWellFormedAnswerReadsAlike) {
  const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, answer(objects(80)));
  ASSERT_TRUE(one.parsed) << one.error;
  ASSERT_GE(one.events.size(), 2u + 80u);
  expectSameRead("plain", answer(objects(80)));
  expectSameRead("one class", answer(objects(80)), "Dept");
  expectSameRead("one object", answer(objects(1)));
  expectSameRead("no object", answer(""));
  expectSameRead("on one line", answer(objects(40)).erase(0, 22));
}

TEST(DataSetPieces, ACutInsideMarkupReadsAlike) {
  struct Case {
    const char* label;
    std::string inserted;
  };
  const Case cases[] = {
      {"comment", "<!-- <OBJECT Class=\"Emp\" Id=\"c\">1|x</OBJECT> -->"},
      {"long comment", "<!--\n" + objects(12) + "\n-->"},
      {"CDATA section",
       "<OBJECT Class=\"Emp\" Id=\"s\"><![CDATA[1|<OBJECT Class=\"Emp\">2|y</OBJECT>]]></OBJECT>"},
      {"instruction", "<?keep <OBJECT Class=\"Emp\"> ?>"},
      {"text between objects", "loose <b>text</b>"},
      {"another element", "<OTHER><OBJECT Class=\"Emp\" Id=\"o\">1|o</OBJECT></OTHER>"},
      {"a class without schema", "<OBJECT Class=\"Loose\" Id=\"l\">1|2|3</OBJECT>"},
  };
  for (const Case& c : cases) {
    expectSameRead(c.label, answer(objects(30) + c.inserted + objects(30)));
    expectSameRead(std::string(c.label) + " first", answer(c.inserted + objects(30)));
    expectSameRead(std::string(c.label) + " last", answer(objects(30) + c.inserted));
  }
}

TEST(DataSetPieces, AnErrorInAnyPieceReadsAlike) {
  struct Case {
    const char* label;
    const char* bad;
  };
  const Case cases[] = {
      {"an undefined entity", "<OBJECT Class=\"Emp\" Id=\"e\">1|&nope;</OBJECT>"},
      {"a mismatched tag", "<OBJECT Class=\"Emp\" Id=\"m\">1|x</OBJEKT>"},
      {"a cut inside an attribute value", "<OBJECT Class=\"Emp\" Id=\"<OBJECT x\">1|x</OBJECT>"},
      {"an unclosed comment", "<!-- <OBJECT "},
      {"a control character", "<OBJECT Class=\"Emp\" Id=\"b\">1|\x01</OBJECT>"},
      {"a stray end tag", "</DATA></DATASET><OBJECT>"},
  };
  for (const Case& c : cases) {
    for (int at : {0, 31, 59}) {
      const std::string document = answer(objects(60, at, c.bad));
      const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document);
      ASSERT_FALSE(one.parsed) << c.label;
      expectSameRead(std::string(c.label) + " at " + std::to_string(at), document);
    }
  }
}

TEST(DataSetPieces, AnAnswerCutShortReadsAlike) {
  const std::string whole = answer(objects(50));
  for (std::size_t keep : {whole.size() / 2, whole.size() - 20, whole.size() - 1}) {
    expectSameRead("cut at " + std::to_string(keep), whole.substr(0, keep));
  }
}

TEST(DataSetPieces, SeveralDataSetsReadAlike) {
  const std::string document =
      "<ROOT>\n<DATASET Separator=\"|\">" + std::string(kSchema) + "<DATA>" + objects(30) +
      "</DATA></DATASET>\n<DATASET Separator=\";\">" + kSchema + "<DATA>\n" + objects(30) +
      "</DATA></DATASET>\n" + "<DATASET><DATA>" + objects(20) + "</DATA></DATASET></ROOT>";
  const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document);
  ASSERT_TRUE(one.parsed) << one.error;
  expectSameRead("several", document);
  expectSameRead("nested", "<?xml version='1.0'?><DATASET>" + answer(objects(20)).substr(22) +
                               "<DATA>" + objects(20) + "</DATA></DATASET>");
}

TEST(DataSetPieces, EncodingsAndDoctypesReadAlike) {
  expectSameRead("ISO-8859-1",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                     answer(objects(40, 33, "<OBJECT Class=\"Emp\">\xE9\xE9</OBJEKT>")).substr(22));
  expectSameRead("ZT-RAW8", "<?xml version=\"1.0\" encoding=\"ZT-RAW8\"?>" +
                                answer(objects(40, 33, "<OBJECT>\x85\x85&x;</OBJECT>")).substr(22));
  expectSameRead("DOCTYPE", answer(objects(40, 20, "<OBJECT Class=\"Emp\">&e;</OBJECT>"),
                                   "<!DOCTYPE DATASET [<!ENTITY e \"1|&#60;OBJECT\">]>\n"));
  expectSameRead("a byte order mark", "\xEF\xBB\xBF" + answer(objects(40, 30, "<x")));
  // An instruction whose target begins with "xml" declares nothing: the
  // answer is UTF-8 whatever it says.
  expectSameRead("an instruction xml:",
                 "<?xml: version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
                     answer(objects(40, 30, "<OBJECT Class=\"Emp\">\xC3\xA9</OBJECT>")).substr(22));
  // Whatever encoding is forced, but the family's, the mark makes it UTF-8.
  expectSameRead("a byte order mark before UTF-8",
                 "\xEF\xBB\xBF" + answer(objects(40, 30, "\xC3\xA9\xC3\xA9<OBJECT>x <x</OBJECT>")));
}

// Streams are read a part at a time: these answers span several parts.
TEST(DataSetPieces, AStreamReadsAlike) {
  const Source stream{Source::STREAM};
  expectSameRead("stream", answer(objects(3000)), "", stream);
  expectSameRead("stream of one class", answer(objects(3000)), "Emp", stream);
  expectSameRead("stream with a comment",
                 answer(objects(1500) + "<!--" + objects(300) + "-->" + objects(1500)), "", stream);
  expectSameRead("stream with an error",
                 answer(objects(3000, 2500, "<OBJECT Class=\"Emp\">1|&bad;</OBJECT>")), "", stream);
  expectSameRead("stream cut short", answer(objects(3000)).substr(0, 150000), "", stream);
}

TEST(DataSetPieces, AStreamThatFailsMidwayReadsAlike) {
  const std::string document = answer(objects(3000));
  for (std::size_t failAt : {std::size_t{100}, std::size_t{70000}, document.size() - 10}) {
    const Source failing{Source::FAILING, failAt};
    const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document, "", failing);
    ASSERT_FALSE(one.parsed);
    EXPECT_EQ(one.line, 0u);
    expectSameRead("failing at " + std::to_string(failAt), document, "", failing);
  }
}

// Every cell of a streamed table, with its row's attributes.
std::vector<std::string> cells(const XMLQueryResult& table) {
  std::vector<std::string> out;
  for (int r = 0; r < table.rowCount(); ++r) {
    out.push_back(text(table.rowId(r)) + "/" + text(table.rowParent(r)) +
                  (table.rowModified(r) ? "/m" : ""));
    const RWEStringCollection& row = table.row(r);
    for (std::size_t f = 0; f < row.entries(); ++f) {
      out.push_back(text(row.getString(static_cast<int>(f))));
    }
  }
  return out;
}

TEST(DataSetPieces, StreamedTablesReadAlike) {
  const std::string whole = answer(objects(8000));
  ASSERT_GT(whole.size(), 2 * DataSetRowReader::kDefaultPieceBytes);
  for (const std::string& document : {whole, answer(objects(8000, 7000, "<x"))}) {
    RWEString oneError, manyError;
    const auto one = XMLQueryResult::fromString(RWEString(document), RWEString("Emp"), '|',
                                                RWEStringCollection::NONE, &oneError, 1);
    const auto many = XMLQueryResult::fromString(RWEString(document), RWEString("Emp"), '|',
                                                 RWEStringCollection::NONE, &manyError, 3);
    EXPECT_EQ(text(manyError), text(oneError));
    ASSERT_EQ(many == nullptr, one == nullptr);
    if (one != nullptr) {
      EXPECT_GT(one->rowCount(), 1000);
      EXPECT_EQ(cells(*many), cells(*one));
    }
    std::istringstream oneIn(document), manyIn(document);
    const auto oneStreamed = DSQueryResult::fromStream(oneIn, RWEString("Dept"), '|',
                                                       RWEStringCollection::NONE, nullptr, 1);
    const auto manyStreamed = DSQueryResult::fromStream(manyIn, RWEString("Dept"), '|',
                                                        RWEStringCollection::NONE, nullptr, 3);
    ASSERT_EQ(manyStreamed == nullptr, oneStreamed == nullptr);
    if (oneStreamed != nullptr) {
      EXPECT_EQ(cells(*manyStreamed), cells(*oneStreamed));
    }
  }
}

// What a cursor hands out, row by row, and how it ends.
std::vector<std::string> pulled(ztxml::DataSetCursor cursor) {
  std::vector<std::string> out;
  try {
    while (cursor.next()) {
      const ztxml::CursorRow& row = cursor.row();
      std::string line = std::string(row.className()) + "/" + std::to_string(row.columns().size()) +
                         "/" + std::string(row.id().value_or("-")) + ":";
      for (std::size_t i = 0; i < row.fieldCount(); ++i) line += std::string(row.field(i)) + ",";
      out.push_back(line);
    }
    out.push_back("end");
  } catch (const ZtException& thrown) {
    out.push_back(std::string("error ") + thrown.what() + " " + std::to_string(cursor.errorLine()) +
                  ":" + std::to_string(cursor.errorColumn()));
  }
  return out;
}

TEST(DataSetPieces, CursorsReadAlike) {
  // A later schema of another class: the rows before it are not held back.
  const std::string several =
      "<ROOT>\n<DATASET Separator=\"|\">" + std::string(kSchema) + "<DATA>" + objects(4000) +
      "</DATA></DATASET>\n<DATASET Separator=\";\"><SCHEMA><CLASS Name=\"Loose\">"
      "<DATAMEMBER Name=\"l\" Type=\"INT\"/></CLASS></SCHEMA><DATA>\n" +
      objects(4000) + "<OBJECT Class=\"Loose\">1;2</OBJECT></DATA></DATASET></ROOT>";
  // A schema between two DATA elements of one DATASET, inside a piece.
  const std::string schemaBetween =
      answer(objects(4000) +
             "</DATA><SCHEMA><CLASS Name=\"Loose\"><DATAMEMBER Name=\"l\" Type=\"INT\"/></CLASS>"
             "</SCHEMA><DATA><OBJECT Class=\"Loose\">1|2</OBJECT>\n" +
             objects(8000));
  const std::string documents[] = {
      answer(objects(8000)),
      answer(objects(8000, 6000, "<OBJECT Class=\"Emp\">1|&bad;</OBJECT>")),
      answer(objects(4000) + "<!--" + objects(100) + "-->" + objects(4000)),
      several,
      schemaBetween,
  };
  for (const std::string& document : documents) {
    for (const char* className : {"", "Emp"}) {
      // A stream on one thread is read whole by one core; a text is cut into
      // pieces even then.
      std::istringstream whole(document);
      const auto one = pulled(ztxml::DataSetCursor::fromStream(whole, className, 1));
      ASSERT_GT(one.size(), 1000u);
      EXPECT_EQ(pulled(ztxml::DataSetCursor::fromText(document, className, 1)), one);
      EXPECT_EQ(pulled(ztxml::DataSetCursor::fromText(document, className, 3)), one);
      std::istringstream in(document);
      EXPECT_EQ(pulled(ztxml::DataSetCursor::fromStream(in, className, 2)), one);
    }
  }
}

TEST(DataSetPieces, ACursorLeftEarlyStopsItsThreads) {
  const std::string document = answer(objects(20000));
  for (int taken : {0, 1, 5000}) {
    ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromText(document, "", 4);
    EXPECT_FALSE(cursor.className().empty());
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(cursor.next());
  }  // each cursor goes with its reading thread and workers
}

TEST(DataSetPieces, AnExceptionFromAHandlerComesOutAfterTheRowsBefore) {
  DataSetRowReader reader{RWEString()};
  reader.setThreads(3, 50);
  int rows = 0;
  EXPECT_THROW(reader.read(RWEString(answer(objects(80))),
                           [&](const DataSetRow&) {
                             if (++rows == 40) throw std::runtime_error("enough");
                           }),
               std::runtime_error);
  EXPECT_EQ(rows, 40);
}

}  // namespace
