// A text or a stream read in pieces, on one thread or several, hands out the
// rows and reports the verdict, message, line and column that a read through
// expat alone does, over documents where a cut may fall anywhere: inside
// comments, CDATA sections, instructions and attribute values, before an
// error in any piece, across classes and DATASET elements. Run once per
// ZT_XML_ENCODING too.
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
#include "result/DataSetEvents_p.h"
#include "result/DataSetRowReader.h"
#include "result/DataSetRowsToSink_p.h"
#include "result/XMLQueryResult.h"
#include "tests/support/failing_buf.h"

namespace {

using ztxml::DataSetRow;
using ztxml::DataSetRowReader;

// Copies by length, so that a zero byte inside a value would show up in a comparison instead of
// ending it.
std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// Everything a read hands out and reports, in order.
struct Read {
  // Classes and rows share one list, so a schema reported too early or too late against the rows
  // makes two reads differ.
  std::vector<std::string> events;
  bool parsed = false;
  std::string error;
  std::uint64_t line = 0, column = 0;
  // The number of columns known at the end for each name in kClasses, in that order.
  std::vector<std::string> columns;
};

// Where a read takes the document from: the whole text, a stream, or a
// stream whose buffer fails after failAt bytes.
struct Source {
  enum { TEXT, STREAM, FAILING } kind = TEXT;
  // Used by FAILING alone; the other kinds ignore it.
  std::size_t failAt = 0;
};

// read(from) on the document as source gives it, from being the whole text
// or a stream; read's verdict.
template <class ReadFrom>
bool readSource(const std::string& document, Source source, ReadFrom&& read) {
  // The text is held in a local variable because the callbacks take their source by non-const
  // reference, which a temporary would not bind to.
  if (source.kind == Source::TEXT) {
    RWEString whole(document);
    return read(whole);
  }
  if (source.kind == Source::STREAM) {
    std::istringstream in(document);
    return read(in);
  }
  FailingBuf buffer(document, source.failAt, 1000, FailingBuf::inputOutputError);
  std::istream in(&buffer);
  const bool parsed = read(in);
  // Makes sure the read really ran into the failure. Without this, a failAt that was not reached
  // would quietly turn the case into an ordinary read.
  EXPECT_TRUE(in.bad());
  return parsed;
}

// What a read hands out, as events.
class Recorder : public ztxml::DataSetRowSink {
 public:
  // Keeps a reference to the caller's list, which must outlive the recorder.
  explicit Recorder(std::vector<std::string>& events) : events_(events) {}
  void classEnded(ZtXMLElement& c) override {
    events_.push_back("class " + text(c.getAttribute("Name", 0)));
  }
  // Writes everything out at once, so nothing of the row is needed after the call. Object 5 of
  // objects() becomes "Emp{n,s,}5/p1/true:5|c]]>d||", the last bar being the separator. The column
  // names are those the row carries at that moment, so a row given a later or an earlier schema is
  // noticed.
  void row(const DataSetRow& row) override {
    std::string columns;
    for (const ztxml::DataSetColumn& c : row.columns) columns += text(c.name) + ",";
    events_.push_back(text(row.className) + "{" + columns + "}" + text(row.id) + "/" +
                      text(row.parent) + "/" + text(row.modified) + ":" + text(row.text) + "|" +
                      std::string(1, row.separator));
  }

 private:
  std::vector<std::string>& events_;
};

// The documents that are compared through these names declare no schema for Loose, so its count
// must be 0 in every read, even when rows of that class occur.
const char* const kClasses[] = {"Emp", "Dept", "Loose"};

// The read under test. Schema and row callbacks feed the same recorder that the reference uses, so
// a difference in the events comes from the reading and not from the way it is written down.
Read readOn(unsigned threads, std::size_t pieceBytes, const std::string& document,
            const char* className = "", Source source = {}) {
  DataSetRowReader reader{RWEString(className)};
  // Set before the read starts. Tiny pieces make even a short document go through many cuts.
  reader.setThreads(threads, pieceBytes);
  Read read;
  Recorder recorder(read.events);
  reader.onSchema([&](ZtXMLElement& c) { recorder.classEnded(c); });
  const DataSetRowReader::RowHandler onRow = [&](const DataSetRow& row) { recorder.row(row); };
  // The generic lambda lets one expression call the reader on either a string or a stream, as
  // readSource chooses.
  read.parsed = readSource(document, source, [&](auto& from) { return reader.read(from, onRow); });
  read.error = text(reader.errorMessage());
  read.line = reader.errorLine();
  read.column = reader.errorColumn();
  for (const char* name : kClasses) {
    read.columns.push_back(std::to_string(reader.columns(RWEString(name)).size()));
  }
  return read;
}

// The same read through expat alone, the reference of every other: a stream
// reads as its bytes held whole (one that fails, as expat reads it).
Read readWithExpat(const std::string& document, const char* className, Source source) {
  // A stream that works must read exactly as its bytes held whole, so the reference for both kinds
  // is one and the same text read. FAILING stays a stream, because its error comes from the stream
  // itself.
  if (source.kind == Source::STREAM) source.kind = Source::TEXT;
  Read read;
  Recorder recorder(read.events);
  ztxml::DataSetColumnsByClass columns;
  const RWEString name(className);
  // An empty name means every class, as it does for the reader in readOn.
  const ztxml::ClassSelection selection =
      name.length() == 0 ? ztxml::ClassSelection::everyClass() : ztxml::ClassSelection::named(name);
  // readSource passes on just the verdict, so the message and position are carried out of the
  // lambda through this variable.
  ztxml::DataSetReadEnd end{};
  readSource(document, source, [&](auto& from) {
    end = ztxml::parseDataSet(from, selection, recorder, columns);
    return end.parsed;
  });
  read.parsed = end.parsed;
  read.error = text(end.error);
  read.line = end.errorLine;
  read.column = end.errorColumn;
  for (const char* cls : kClasses) {
    // Uses find, since operator[] would add an empty entry for a class that is not there.
    const auto found = columns.find(RWEString(cls));
    read.columns.push_back(std::to_string(found == columns.end() ? 0 : found->second.size()));
  }
  return read;
}

void expectSameRead(const std::string& label, const std::string& document,
                    const char* className = "", Source source = {}) {
  // The reference is read once and compared with nine reads, three thread counts by three piece
  // sizes. One thread is among them, so a fault in the cutting can be told from one in the handing
  // over between threads.
  const Read expat = readWithExpat(document, className, source);
  for (unsigned threads : {1u, 2u, 4u}) {
    for (std::size_t pieceBytes : {1u, 60u, 5000u}) {
      SCOPED_TRACE(label + ", " + std::to_string(threads) + " threads, pieces of " +
                   std::to_string(pieceBytes));
      const Read read = readOn(threads, pieceBytes, document, className, source);
      // The events are compared after a failed read too: the rows before an error must be the same
      // ones, neither fewer nor more.
      EXPECT_EQ(read.events, expat.events);
      EXPECT_EQ(read.parsed, expat.parsed);
      EXPECT_EQ(read.error, expat.error);
      EXPECT_EQ(read.line, expat.line);
      EXPECT_EQ(read.column, expat.column);
      EXPECT_EQ(read.columns, expat.columns);
    }
  }
}

// Mixes CRLF with bare LF, so that line numbers after the schema depend on counting a CRLF once.
const char* const kSchema =
    "<SCHEMA>\r\n"
    " <CLASS Name=\"Emp\"><DATAMEMBER Name=\"n\" Type=\"INT\"/>"
    "<DATAMEMBER Name=\"s\" Type=\"STRING\"/></CLASS>\n"
    " <CLASS Name=\"Dept\"><DATAMEMBER Name=\"d\" Type=\"STRING\"/></CLASS>\n"
    "</SCHEMA>\n";

// Non-ASCII characters, where the encoding read takes them.
std::string accented() {
  // Without US-ASCII forced, the text is three characters in five bytes, so a column counted in
  // bytes and one counted in characters come out different.
  const char* forced = ztxml::forcedEncoding();
  return forced != nullptr && std::strcmp(forced, "US-ASCII") == 0 ? "ete" : "\xC3\xA9t\xC3\xA9";
}

// Rows of two classes, some in CDATA sections, with escapes, non-ASCII
// characters and every kind of line end; bad (if any) stands in for row at.
std::string objects(int count, int at = -1, const std::string& bad = "") {
  // Asked for once, since the encoding in force is the same for the whole run.
  const std::string other = accented();
  std::string run;
  for (int i = 0; i < count; ++i) {
    // The replacement goes in as it is, without the wrapping tags or the line end that other rows
    // get. An at outside 0 to count - 1, such as the default -1, replaces nothing.
    if (i == at) {
      run += bad;
      continue;
    }
    // Objects 0, 3, 6 and so on are Dept and the rest Emp, so a read of one class has rows to skip
    // throughout.
    const std::string cls = i % 3 == 0 ? "Dept" : "Emp";
    run += "<OBJECT Class=\"" + cls + "\" Id=\"" + std::to_string(i) + "\" Parent=\"p" +
           std::to_string(i / 4) + "\"" + (i % 5 == 0 ? " Modified=\"true\"" : "") + ">";
    switch (i % 4) {
      case 0:
        // Once decoded, the field holds what looks like an OBJECT start tag, while the bytes of
        // the document hold an escape. A search for cuts in the bytes must not find one here.
        run += std::to_string(i) + "|a &amp; b &lt;OBJECT x&gt;";
        break;
      case 1:
        // Two CDATA sections in a row spell out the end mark of a section: the first yields
        // "1|c]]" and the second ">d", so object 1 has the text "1|c]]>d", which must come out as
        // one piece of text.
        run += "<![CDATA[" + std::to_string(i) + "|c]]]]><![CDATA[>d]]>";
        break;
      case 2:
        run += std::to_string(i) + "|" + other;
        break;
      default:
        run += std::to_string(i) + "|";
    }
    run += "</OBJECT>";
    // Cycles through CRLF, CR alone, nothing, and LF with two spaces. The cycle of seven has no
    // common factor with the cycles of three classes and four contents, so the combinations keep
    // changing along the run.
    run += i % 7 == 0 ? "\r\n" : i % 7 == 1 ? "\r" : i % 7 == 2 ? "" : "\n  ";
  }
  return run;
}

// head goes between the declaration and the root element, which is where a DOCTYPE belongs. The
// first line is 21 characters and a line end, and the tests that need another declaration in
// front, or none, cut off just those 22.
std::string answer(const std::string& data, const std::string& head = "") {
  return "<?xml version=\"1.0\"?>\n" + head + "<DATASET Separator=\"|\">\n" + kSchema + "<DATA>\n" +
         data + "</DATA>\n</DATASET>\n";
}

TEST(DataSetPieces, AWellFormedAnswerReadsAlike) {
  const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, answer(objects(80)));
  ASSERT_TRUE(one.parsed) << one.error;
  // Two classes from the schema and eighty rows. This keeps the comparisons below from passing on
  // two empty lists.
  ASSERT_GE(one.events.size(), 2u + 80u);
  expectSameRead("plain", answer(objects(80)));
  expectSameRead("one class", answer(objects(80)), "Dept");
  expectSameRead("one object", answer(objects(1)));
  expectSameRead("no object", answer(""));
  // Takes off the XML declaration with its line end, so that the text starts directly at the
  // DATASET tag.
  expectSameRead("on one line", answer(objects(40)).erase(0, 22));
}

TEST(DataSetPieces, ACutInsideMarkupReadsAlike) {
  struct Case {
    const char* label;
    std::string inserted;
  };
  // Most of these hold the bytes of an OBJECT start tag where cutting would be wrong: in a
  // comment, a CDATA section, an instruction, or inside another element. The long comment holds a
  // dozen of them, so several cuts in a row can fall within one comment.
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
    // Each insertion is tried between two runs of rows, before the first and after the last. It
    // can then fall in an early, a middle or a final piece. Ids repeat in the two runs, which does
    // no harm as events are compared by order.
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
    // The first row, one in the middle and the last of sixty, so that the error turns up with no
    // rows, some rows or nearly all of them before it.
    for (int at : {0, 31, 59}) {
      const std::string document = answer(objects(60, at, c.bad));
      const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document);
      // Checks that the document really is refused. Otherwise two successful reads would agree and
      // the case would test nothing.
      ASSERT_FALSE(one.parsed) << c.label;
      expectSameRead(std::string(c.label) + " at " + std::to_string(at), document);
    }
  }
}

// expat words a few errors by where its input is cut (after the root, bytes
// that are no markup read as junk when a part ends after them): a text whose
// error lies where a read in pieces cuts reports what a read on one thread
// does.
TEST(DataSetPieces, AnErrorWordedByWhereItIsCutReadsAlike) {
  const char* const cases[] = {
      "<DATASET/>ab<OBJECT x",
      "<DATASET/>\xC1\xF5<OBJECT x>",
      "<DATASET><DATA></DATA></DATASET>\n ab<OBJECT Class=\"Emp\">1|x</OBJECT>",
      // The fuzz_pieces finding (under ZT-WINDOWS-0 it read so).
      "\n<DATASET S\xE8=\"\"/>\xC1\xF5<OBJECT TA[>d]]></OBJECT>\r\n<OBJECT Class=\"Emp\">",
  };
  // Both ways of reading are tried because they take their input in different portions.
  for (const Source source : {Source{Source::TEXT}, Source{Source::STREAM}}) {
    for (const char* document : cases) {
      const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document, "", source);
      ASSERT_FALSE(one.parsed) << document;
      expectSameRead(document, document, "", source);
      // With forty good rows ahead, the error no longer lies near the start of the input, and
      // those rows must still be handed out before it is reported.
      expectSameRead(std::string("after an answer: ") + document, answer(objects(40)) + document,
                     "", source);
    }
  }
  // A stream is taken a part at a time: junk across each place a part may end.
  const std::string whole = answer(objects(500));
  for (const std::size_t at : {std::size_t{1} << 16, std::size_t{1} << 17, std::size_t{1} << 18}) {
    // The padding below subtracts the size from at. A longer answer would make that unsigned
    // difference wrap round to a huge count.
    ASSERT_LT(whole.size(), at);
    // The padding ends one byte short of at, so the a is the last byte before the boundary and the
    // b the first after it. For 65536 they stand at offsets 65535 and 65536, counted from 0.
    const std::string document = whole + std::string(at - whole.size() - 1, ' ') + "ab<OBJECT x";
    expectSameRead("junk at " + std::to_string(at), document, "", Source{Source::STREAM});
  }
}

TEST(DataSetPieces, AnAnswerCutShortReadsAlike) {
  const std::string whole = answer(objects(50));
  // The closing tags and their line ends take 19 bytes. Leaving off 20 therefore removes both end
  // tags and one byte of white space before them, while leaving off 1 drops just the final line
  // end and still gives a complete document.
  for (std::size_t keep : {whole.size() / 2, whole.size() - 20, whole.size() - 1}) {
    expectSameRead("cut at " + std::to_string(keep), whole.substr(0, keep));
  }
}

TEST(DataSetPieces, SeveralDataSetsReadAlike) {
  // The first DATASET announces a bar, the second a semicolon and the third neither a separator
  // nor a schema. Separator and columns are part of each event, so settings carried over wrongly
  // from one DATASET to the next would show.
  const std::string document =
      "<ROOT>\n<DATASET Separator=\"|\">" + std::string(kSchema) + "<DATA>" + objects(30) +
      "</DATA></DATASET>\n<DATASET Separator=\";\">" + kSchema + "<DATA>\n" + objects(30) +
      "</DATA></DATASET>\n" + "<DATASET><DATA>" + objects(20) + "</DATA></DATASET></ROOT>";
  const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document);
  ASSERT_TRUE(one.parsed) << one.error;
  expectSameRead("several", document);
  // A whole answer stands inside an outer DATASET, and the outer one goes on with rows after the
  // inner has closed. Cutting 22 characters removes the inner declaration, which is allowed at the
  // very start of a document alone.
  expectSameRead("nested", "<?xml version='1.0'?><DATASET>" + answer(objects(20)).substr(22) +
                               "<DATA>" + objects(20) + "</DATA></DATASET>");
}

TEST(DataSetPieces, EncodingsAndDoctypesReadAlike) {
  // The two bytes in row 33 are not valid UTF-8 but are two characters in ISO-8859-1. A piece read
  // without the declared encoding would stop there, and not at the wrong end tag that follows.
  expectSameRead("ISO-8859-1",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                     answer(objects(40, 33, "<OBJECT Class=\"Emp\">\xE9\xE9</OBJEKT>")).substr(22));
  expectSameRead("ZT-RAW8", "<?xml version=\"1.0\" encoding=\"ZT-RAW8\"?>" +
                                answer(objects(40, 33, "<OBJECT>\x85\x85&x;</OBJECT>")).substr(22));
  // The character reference is resolved when the entity is declared, so using the entity brings in
  // the beginning of an OBJECT tag that stands nowhere in the document's bytes. A piece must also
  // know the DOCTYPE to resolve the entity at all.
  expectSameRead("DOCTYPE", answer(objects(40, 20, "<OBJECT Class=\"Emp\">&e;</OBJECT>"),
                                   "<!DOCTYPE DATASET [<!ENTITY e \"1|&#60;OBJECT\">]>\n"));
  // The mark comes before the declaration, and the unfinished tag in row 30 gives an error
  // position to compare after it.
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
  // Given as the source to each call below. Its reference is still the whole text read at once, as
  // readWithExpat decides.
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
  // Fails in the head of the document, well into the rows, and near the very end. Ten bytes before
  // the end, just the opening bracket of the closing DATASET tag has come through.
  for (std::size_t failAt : {std::size_t{100}, std::size_t{70000}, document.size() - 10}) {
    const Source failing{Source::FAILING, failAt};
    const Read one = readOn(1, DataSetRowReader::kDefaultPieceBytes, document, "", failing);
    ASSERT_FALSE(one.parsed);
    // A stream failure is not an error at a place in the document, so no line is reported.
    EXPECT_EQ(one.line, 0u);
    expectSameRead("failing at " + std::to_string(failAt), document, "", failing);
  }
}

// Every cell of a streamed table, with its row's attributes.
std::vector<std::string> cells(const XMLQueryResult& table) {
  std::vector<std::string> out;
  for (int r = 0; r < table.rowCount(); ++r) {
    // Each row starts with an entry of its own, its Id and Parent and a mark if modified, so a
    // field that moved to a neighbouring row changes the list.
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
  // The piece size is not a parameter of these functions. The answer has to be longer than two
  // default pieces for the threaded read to have something to share out.
  ASSERT_GT(whole.size(), 2 * DataSetRowReader::kDefaultPieceBytes);
  // The second document breaks off in row 7000, after most of the rows, so the two thread counts
  // are compared on a failure as well as on a success.
  for (const std::string& document : {whole, answer(objects(8000, 7000, "<x"))}) {
    RWEString oneError, manyError;
    // The last argument is the number of threads, 1 here and 3 for the table it is compared with.
    const auto one = XMLQueryResult::fromString(RWEString(document), RWEString("Emp"), '|',
                                                RWEStringCollection::NONE, &oneError, 1);
    const auto many = XMLQueryResult::fromString(RWEString(document), RWEString("Emp"), '|',
                                                 RWEStringCollection::NONE, &manyError, 3);
    EXPECT_EQ(text(manyError), text(oneError));
    // A null table means the read failed. Both must fail or neither, and this is asserted first
    // because the cells of a null table cannot be read.
    ASSERT_EQ(many == nullptr, one == nullptr);
    if (one != nullptr) {
      // Two thirds of the 8000 objects are Emp, 5333 rows, so the bound holds with room to spare
      // and rules out a table that is nearly empty.
      EXPECT_GT(one->rowCount(), 1000);
      EXPECT_EQ(cells(*many), cells(*one));
    }
    // Reading uses a stream up, so each of the two reads gets its own over the same text.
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

// A row as a cursor hands it out: its class, how many columns it has, its
// Id and its fields.
std::string cursorLine(std::string_view className, std::size_t columns, std::string_view id,
                       const std::vector<std::string_view>& fields) {
  // Used for the cursor and for the reference alike, so that the two lists cannot differ in form.
  // A missing Id is written as a dash.
  std::string line = std::string(className) + "/" + std::to_string(columns) + "/" +
                     std::string(id.empty() ? "-" : id) + ":";
  for (const std::string_view field : fields) line += std::string(field) + ",";
  return line;
}

// The closing entry of a list. An empty message means the document read to its end; otherwise the
// entry carries message, line and column, so the way a read ends is compared along with its rows.
std::string cursorEnd(const std::string& error, std::uint64_t line, std::uint64_t column) {
  return error.empty()
             ? "end"
             : "error " + error + " " + std::to_string(line) + ":" + std::to_string(column);
}

// What a cursor hands out, row by row, and how it ends.
std::vector<std::string> pulled(ztxml::DataSetCursor cursor) {
  std::vector<std::string> out;
  try {
    while (cursor.next()) {
      const ztxml::CursorRow& row = cursor.row();
      // The views are copied into the line before next is called again, so they need not outlive
      // the row.
      std::vector<std::string_view> fields;
      for (std::size_t i = 0; i < row.fieldCount(); ++i) fields.push_back(row.field(i));
      out.push_back(
          cursorLine(row.className(), row.columns().size(), row.id().value_or(""), fields));
    }
    out.push_back("end");
  } catch (const ZtException& thrown) {
    // The exception carries the message, while the position is asked of the cursor after the
    // throw.
    out.push_back(cursorEnd(thrown.why(), cursor.errorLine(), cursor.errorColumn()));
  }
  return out;
}

// The same from a read through expat alone, each row split at its separator.
std::vector<std::string> pulledWithExpat(const std::string& document, const char* className) {
  class Lines : public ztxml::DataSetRowSink {
   public:
    void classEnded(ZtXMLElement&) override {}
    void row(const DataSetRow& row) override {
      const std::string_view all(row.text.data(), row.text.length());
      const std::string_view separator = row.announcedSeparator;
      std::vector<std::string_view> fields;
      std::size_t begin = 0;
      // The check for an empty separator comes first, since find would match an empty string at
      // begin each time and the loop would go on for ever.
      for (std::size_t at; !separator.empty() && (at = all.find(separator, begin)) != all.npos;
           begin = at + separator.size()) {
        fields.push_back(all.substr(begin, at - begin));
      }
      fields.push_back(all.substr(begin));
      // The temporary strings made here last until the statement ends, so cursorLine may take
      // views of them.
      lines.push_back(cursorLine(text(row.className), row.columns.size(), text(row.id), fields));
    }
    std::vector<std::string> lines;
  } rows;
  ztxml::DataSetColumnsByClass columns;
  const RWEString name(className);
  const ztxml::DataSetReadEnd end = ztxml::parseDataSet(
      RWEString(document),
      name.length() == 0 ? ztxml::ClassSelection::everyClass() : ztxml::ClassSelection::named(name),
      rows, columns);
  // Added after the parse, whether it succeeded or not, to match the closing entry that pulled
  // writes.
  rows.lines.push_back(cursorEnd(text(end.error), end.errorLine, end.errorColumn));
  return rows.lines;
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
  // The first document is plain, the second has an error at row 6000 and the third a comment full
  // of objects. The last two bring a schema for another class late, so rows after it must come out
  // with the right number of columns.
  for (const std::string& document : documents) {
    for (const char* className : {"", "Emp"}) {
      const auto expat = pulledWithExpat(document, className);
      // A floor on the length, so that the cursor has many rows to hand over and the lists cannot
      // match by being short.
      ASSERT_GT(expat.size(), 1000u);
      for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, class '" + className + "'");
        EXPECT_EQ(pulled(ztxml::DataSetCursor::fromText(document, className, threads)), expat);
        // Made inside the loop because the cursor of the round before has read its stream to the
        // end.
        std::istringstream in(document);
        EXPECT_EQ(pulled(ztxml::DataSetCursor::fromStream(in, className, threads)), expat);
      }
    }
  }
}

TEST(DataSetPieces, ACursorLeftEarlyStopsItsThreads) {
  const std::string document = answer(objects(20000));
  // Leaves before the first row, after one, and a quarter of the way through 20000, so the cursor
  // is destroyed with much of the answer not taken.
  for (int taken : {0, 1, 5000}) {
    ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromText(document, "", 4);
    // No class was asked for, so a name that is not empty has to come from the document, before
    // next has been called.
    EXPECT_FALSE(cursor.className().empty());
    for (int i = 0; i < taken; ++i) ASSERT_TRUE(cursor.next());
  }  // each cursor goes with its reading thread and workers
}

TEST(DataSetPieces, AnExceptionFromAHandlerComesOutAfterTheRowsBefore) {
  DataSetRowReader reader{RWEString()};
  // Pieces this small give the three threads many parts of the eighty rows, so rows beyond the
  // fortieth may have been read already when the handler throws.
  reader.setThreads(3, 50);
  int rows = 0;
  EXPECT_THROW(reader.read(RWEString(answer(objects(80))),
                           [&](const DataSetRow&) {
                             if (++rows == 40) throw std::runtime_error("enough");
                           }),
               std::runtime_error);
  // The handler is not called again once it has thrown, whatever else had been read by then.
  EXPECT_EQ(rows, 40);
}

}  // namespace
