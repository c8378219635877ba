// What the request builders let into a document, and how each value reads
// back under each reader setting (doc/requests.md states the same rules).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLReadable.h"
#include "io/ZtXMLReader.h"
#include "request/ZtXMLBulkQuery.h"
#include "request/ZtXMLQuery.h"
#include "request/ZtXMLQueryBuilder.h"
#include "request/ZtXMLVariable.h"
#include "tests/request/request_test_support.h"

namespace {

// The length is given because a string built from the literal alone would stop at the zero byte
// and hold just "a".
const std::string kNul("a\0b", 3);

// A bulk query with an OSQL statement done, a PROCEDURE open, and after it a
// bulk insert that refusals meet open (by call).
struct Request {
  Request() {
    query.startOSQL("select");
    query.endNode();
    query.startProcedure("p");
    bulk.startBulkInsert("K");
    // Left open so that addNodeAttr has an element to work on; its refusal names this S.
    builder.addNode("S");
  }
  ZtXMLQuery query{'|'};
  ZtXMLBulkQuery bulk;
  ZtXMLQueryBuilder builder{"REQ"};
};

TEST(RequestBytes, RefusedAtTheCallThatTakesThem) {
  // One refusal: the whole message expected, the call that must throw it, and the steps that bring
  // a fresh Request to the state the call needs. Most rows can use the Request as built and leave
  // setup out.
  struct Case {
    const char* message;
    std::function<void(Request&)> call;
    std::function<void(Request&)> setup = [](Request&) {};
  };
  // The bind rows need an OSQL statement with a placeholder, so the open procedure is ended first.
  const auto openOsql = [](Request& r) {
    r.query.endNode();
    r.query.startOSQL("select :a");
  };
  // For rows that start a statement themselves, which must not find the procedure still open.
  const auto closeStatement = [](Request& r) { r.query.endNode(); };
  // Positions in the messages count from 0: the zero byte of "a\0b" is at 1, the 0x0C after "%Y"
  // at 2. Control bytes stand last in their literals, because a hex escape swallows the hex digits
  // that follow it.
  const Case cases[] = {
      {"ZtXMLQuery::addSql - SQL Query holds byte 0x00 at 1, which no XML reader takes",
       [](Request& r) { r.query.addSql(kNul); }},
      {"ZtXMLQuery::addSql - SQL ClassName holds byte 0x1F at 0, which no XML reader takes",
       [](Request& r) { r.query.addSql("select", "\x1F"); }},
      {"ZtXMLQuery::addSetValue - SET_VALUE Name holds byte 0x08 at 1, which no XML reader takes",
       [](Request& r) { r.query.addSetValue("a\x08", "v"); }},
      {"ZtXMLQuery::addSetValue - SET_VALUE Value holds byte 0x0B at 0, which no XML reader takes",
       [](Request& r) { r.query.addSetValue("n", "\x0B"); }},
      {"ZtXMLQuery::addDateTimeFormat - SET_VALUE Value holds byte 0x0C at 2, which no XML reader "
       "takes",
       [](Request& r) { r.query.addDateTimeFormat("%Y\x0C"); }},
      {"ZtXMLQuery::reset - SET_VALUE Value (the separator) holds byte 0x01 at 0, which no XML "
       "reader takes",
       [](Request& r) { r.query.reset('\x01', "DB"); }},
      {"ZtXMLQuery::reset - root Type holds byte 0x1B at 0, which no XML reader takes",
       [](Request& r) { r.query.reset('|', "\x1B"); }},
      {"ZtXMLQuery::addBindVariable - BIND Value holds byte 0x00 at 1, which no XML reader takes",
       [](Request& r) { r.query.addBindVariable("INT", kNul, "a"); }, openOsql},
      {"ZtXMLQuery::addBindVariable - BIND Name holds byte 0x02 at 0, which no XML reader takes",
       [](Request& r) { r.query.addBindVariable(ztxml::Variable("\x02").type("INT").value(1)); },
       openOsql},
      {"ZtXMLQuery::addProcedureArg - ARG Type holds byte 0x03 at 0, which no XML reader takes",
       [](Request& r) { r.query.addProcedureArg("\x03", "1", "n"); }},
      {"ZtXMLQuery::addProcedureArg - ARG Value holds byte 0x00 at 0, which no XML reader takes",
       [](Request& r) { r.query.addProcedureArg(ztxml::Variable("n").value('\0')); }},
      {"ZtXMLQuery::startOSQL - OSQL Query holds byte 0x04 at 0, which no XML reader takes",
       [](Request& r) { r.query.startOSQL("\x04"); }, closeStatement},
      {"ZtXMLQuery::startProcedure - PROCEDURE Name holds byte 0x05 at 0, which no XML reader "
       "takes",
       [](Request& r) { r.query.startProcedure("\x05"); }, closeStatement},
      {"ZtXMLBulkQuery::addBulkField - DATAMEMBER Name holds byte 0x06 at 0, which no XML reader "
       "takes",
       [](Request& r) { r.bulk.addBulkField("INT", "\x06"); }},
      {"ZtXMLBulkQuery::addBulkField - DATAMEMBER Type holds byte 0x07 at 0, which no XML reader "
       "takes",
       [](Request& r) { r.bulk.addBulkField(ztxml::Variable("n").type("\x07")); }},
      {"ZtXMLBulkQuery::addRow - OBJECT row text holds byte 0x00 at 1, which no XML reader takes",
       [](Request& r) { r.bulk.addRow(kNul); }},
      {"ZtXMLBulkQuery::startBulkInsert - CLASS Name holds byte 0x0E at 0, which no XML reader "
       "takes",
       [](Request& r) { r.bulk.startBulkInsert("\x0E"); },
       [](Request& r) { r.bulk.endBulkInsert(); }},
      {"ZtXMLQueryBuilder::addNodeAttr - S a holds byte 0x0F at 0, which no XML reader takes",
       [](Request& r) { r.builder.addNodeAttr("a", "\x0F"); }},
      {"ZtXMLQueryBuilder::addNodeAttr - attribute name 'a b' is not an XML name",
       [](Request& r) { r.builder.addNodeAttr("a b", "v"); }},
      {"ZtXMLQueryBuilder::addNodeVariable - V Value holds byte 0x10 at 0, which no XML reader "
       "takes",
       [](Request& r) { r.builder.addNodeVariable("V", "INT", "\x10", "n", false); }},
      {"ZtXMLQueryBuilder::addNodeVariable - element name 'V W' is not an XML name",
       [](Request& r) { r.builder.addNodeVariable("V W", "INT", "1", "n", false); }},
      {"ZtXMLQueryBuilder::addNodeChild - element name '1st' is not an XML name",
       [](Request& r) { r.builder.addNodeChild("1st"); }},
      {"ZtXMLQueryBuilder::addNode - element name '' is not an XML name",
       [](Request& r) { r.builder.addNode(""); }, [](Request& r) { r.builder.endNode(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Built anew for each row, so no refusal can lean on what an earlier row did.
    Request r;
    c.setup(r);
    // Taken after setup, which changes the request by design. The three documents are joined so
    // that a change to one of them shows, whichever the call was made on.
    const std::string before = compact(r.query) + compact(r.bulk) + compact(r.builder);
    EXPECT_EQ(thrownMessage([&] { c.call(r); }), c.message);
    EXPECT_EQ(compact(r.query) + compact(r.bulk) + compact(r.builder), before);
  }

  // Constructors refuse too, with nothing left behind.
  EXPECT_EQ(thrownMessage([] { ZtXMLQuery q('\x01'); }),
            "ZtXMLQuery::ZtXMLQuery - SET_VALUE Value (the separator) holds byte 0x01 at 0, which "
            "no XML reader takes");
  EXPECT_EQ(thrownMessage([] { ZtXMLQuery q('|', "QUERY", "D\x02"); }),
            "ZtXMLQuery::ZtXMLQuery - root Type holds byte 0x02 at 1, which no XML reader takes");
  // The message names ZtXMLQueryBuilder although a ZtXMLQuery is made: the root name is checked in
  // that constructor.
  EXPECT_EQ(thrownMessage([] { ZtXMLQuery q('|', "a b"); }),
            "ZtXMLQueryBuilder::ZtXMLQueryBuilder - root name 'a b' is not an XML name");
}

// A refused call leaves the request exactly as it was.
TEST(RequestBytes, ARefusedCallChangesNothing) {
  ZtXMLBulkQuery bulk;
  bulk.startTransaction();
  bulk.startBulkInsert("K");
  bulk.addBulkField("INT", "id");
  const std::string before = compact(bulk);
  EXPECT_THROW(bulk.addRow(kNul), ZtException);
  EXPECT_THROW(bulk.addBulkField("INT", "\x01"), ZtException);
  EXPECT_THROW(bulk.addSql("\x01"), ZtException);
  // Only the separator is bad here, so reset must check its arguments before it touches the tree.
  EXPECT_THROW(bulk.reset('\x01', "DB"), ZtException);
  EXPECT_EQ(compact(bulk), before);
  // An equal document does not show that the builder still knows what is open. The row must be
  // taken and both levels must close, inner one first.
  bulk.addRow("1");  // and goes on
  bulk.endBulkInsert();
  bulk.endTransaction();
}

// Tab, line feed and carriage return, 0x7F and every byte from 0x80 pass
// unchanged into the tree, whether UTF-8 or not: a peer reading under a
// forced encoding may rely on them.
TEST(RequestBytes, EveryOtherBytePassesAsItIs) {
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') continue;
    SCOPED_TRACE(byte);
    const std::string value = std::string("a") + static_cast<char>(byte) + "z";
    ZtXMLBulkQuery bulk;
    bulk.addSql(value, value);
    bulk.startBulkInsert(value);
    bulk.addBulkField(value, value);
    bulk.addRow(value);
    bulk.endBulkInsert();
    // The cast is unchecked and the index fixed; both hold because addSql was called before
    // startBulkInsert.
    const ZtXMLElement* sql = static_cast<ZtXMLElement*>(bulk.getChildNode(1));
    EXPECT_EQ(sql->getAttribute("Query", 1), value);
    EXPECT_EQ(sql->getAttribute("ClassName", 1), value);
    EXPECT_EQ(bulk.getNamedElement("BULKINSERT.DATA.OBJECT")->getCharacterDataString(), value);
  }
}

// Names beyond ASCII that UTF-8 or ISO-8859-1 reads are taken.
TEST(RequestBytes, NamesBeyondAsciiThatSomeReadingTakes) {
  ZtXMLQueryBuilder utf8("caf\xC3\xA9");
  ZtXMLQueryBuilder latin1("caf\xE9");
  // Three bytes that make one letter in UTF-8. In ISO-8859-1 the second, 0xB8, is a cedilla and no
  // name character, so the name passes by its UTF-8 reading alone.
  utf8.addNode("\xE4\xB8\xAD");
  utf8.addNodeAttr("\xC3\xA9t\xC3\xA9", "v");
  EXPECT_EQ(compact(utf8), "<caf\xC3\xA9><\xE4\xB8\xAD \xC3\xA9t\xC3\xA9=\"v\"/></caf\xC3\xA9>");
  // The euro sign fails both ways: it is no name character as UTF-8, and in ISO-8859-1 its second
  // byte, 0x82, is a control.
  EXPECT_EQ(thrownMessage([&] { latin1.addNode("\xE2\x82\xAC"); }),
            "ZtXMLQueryBuilder::addNode - element name '\xE2\x82\xAC' is not an XML name");
}

// How a value comes back from the written request under this process's
// setting: refused (the whole document does not read), unchanged, or
// changed. The rules of doc/requests.md, byte by byte.
enum Outcome { kRefused, kUnchanged, kChanged };

// Predicts the outcome without running the reader. The first loop settles whether the whole value
// is UTF-8, the second looks at single bytes, and the setting then decides. Refusal wins over
// change, since one refused byte costs the whole document.
Outcome documented(const std::string& value, bool inRow) {
  const char* forced = ztxml::forcedEncoding();
  // No forced encoding and an empty one count as the same setting.
  const std::string setting = forced != nullptr ? forced : "";
  bool utf8 = true, ascii = true, changed = false;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t length = ztxml::utf8CharacterAt(value, at);
    utf8 = utf8 && length > 0;
    // A length of 0 marks a malformed byte; stepping over it by one keeps the loop moving, and
    // utf8 stays false from then on.
    at += length > 0 ? length : 1;
  }
  for (const char c : value) {
    const unsigned char byte = static_cast<unsigned char>(c);
    ascii = ascii && byte < 0x80;
    // Only rows are affected: the writer puts a CR in an attribute value as a character reference,
    // which survives reading, but leaves it bare in element text.
    if (byte == '\r' && inRow) changed = true;  // XML reads CR (and CR LF) as LF
    const bool zt = setting.compare(0, 3, "ZT-") == 0;
    if (zt && byte >= 0x7F && byte <= 0x9F) {
      const bool windows = setting != "ZT-RAW8";
      // Under a ZT- setting other than ZT-RAW8, 0x80 comes back changed and 0x81 is refused; under
      // ZT-RAW8 both are refused. The test is by byte, so the UTF-8 euro sign, E2 82 AC, is caught
      // by its 0x82, while C3 A9 has no byte in the range and stays unchanged.
      const bool unassigned = byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
                              byte == 0x90 || byte == 0x9D;
      if (!windows || unassigned) return kRefused;
      changed = true;  // a Windows-1252 character, handed on in ISO-8859-1
    }
  }
  if ((setting.empty() || setting == "UTF-8") && !utf8) return kRefused;
  if (setting == "US-ASCII" && !ascii) return kRefused;
  // Only the setting named UTF-8 changes the value. With no setting the UTF-8 bytes C3 A9 come
  // back as they are, though malformed input is refused in both cases.
  if (setting == "UTF-8" && !ascii) changed = true;  // handed on in ISO-8859-1
  return changed ? kChanged : kUnchanged;
}

// Run once per setting (tests/request/CMakeLists.txt): every byte, and
// characters of two, three and four bytes, as an attribute value (a SQL
// text) and as a row.
TEST(RequestBytes, ValuesReadBackAsDocumented) {
  std::vector<std::string> values;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r') {
      values.push_back(std::string("a") + static_cast<char>(byte) + "z");
    }
  }
  // Cases the single bytes miss: CR LF, which a row gets back one byte shorter, whole UTF-8
  // characters, a lone 0xE9 cut off at the end, and blanks at both ends, which must survive under
  // each setting.
  for (const char* more : {"a\r\nz", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x90\x80\x80",
                           "\xEF\xBF\xBE", "caf\xE9", " padded "}) {
    values.push_back(more);
  }
  for (const std::string& value : values) {
    // PrintToString escapes bytes that are not printable, so a failure names its value legibly.
    SCOPED_TRACE(testing::PrintToString(value));
    ZtXMLBulkQuery bulk;
    // The same value goes into the attribute and the row of one document, so a refusal takes both
    // at once.
    bulk.addSql(value);
    bulk.startBulkInsert("K");
    bulk.addRow(value);
    bulk.endBulkInsert();
    RWEString error;
    const std::unique_ptr<ZtXMLElement> back =
        ztxml::elementFromString(ZtXMLio::writeToString(&bulk), &error);
    const Outcome attribute = documented(value, false);
    const Outcome row = documented(value, true);
    // Checking the attribute's outcome is enough: inRow can only turn unchanged into changed, so
    // both predictions refuse the same values.
    ASSERT_EQ(back == nullptr, attribute == kRefused) << error;
    if (back == nullptr) continue;
    const std::string query =
        static_cast<ZtXMLElement*>(back->getChildNode(1))->getAttribute("Query", 1).std();
    const std::string text =
        back->getNamedElement("BULKINSERT.DATA.OBJECT")->getCharacterDataString().std();
    // Compared as two truths, so a value predicted to change must really differ; one that came
    // back intact would fail too.
    EXPECT_EQ(query == value, attribute == kUnchanged) << query;
    EXPECT_EQ(text == value, row == kUnchanged) << text;
  }
}

}  // namespace
