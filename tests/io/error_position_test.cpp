/*
 * Checks the line and column reported for malformed XML, taking expat itself as the reference. A
 * table of broken documents goes through a raw expat parser, then through ZtXMLParser in several
 * piece sizes and through the member and static calls of ZtXMLio, and the positions must agree.
 * The other tests cover the values around a failure: zero before an error, the position kept after
 * a later success, and outputs left alone when a stream is refused.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "foundation/RWEString.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// The element callbacks do nothing because these tests look only at the parse result and the error
// position.
class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

// Both numbers count from 1, which leaves 0 free to mean that no error has happened.
struct Position {
  std::uint64_t line;
  std::uint64_t column;
};

// Where expat itself stops on doc, its column counted from 1.
Position expatPosition(const std::string& doc) {
  XML_Parser raw = XML_ParserCreate(nullptr);
  // The final flag is 1 because an unclosed document is an error only once the input is known to
  // end. EXPECT is used since ASSERT cannot appear in a function that returns a value.
  EXPECT_EQ(XML_Parse(raw, doc.data(), static_cast<int>(doc.size()), 1), XML_STATUS_ERROR);
  // expat counts lines from 1 but columns from 0, so only the column is raised. Both must be read
  // before the parser is freed.
  const Position at{XML_GetCurrentLineNumber(raw), XML_GetCurrentColumnNumber(raw) + 1};
  XML_ParserFree(raw);
  return at;
}

// Malformed documents, with the line that holds the fault.
struct Case {
  const char* name;
  std::string doc;
  std::uint64_t line;
};

const Case kBad[] = {
    {"mismatched tag", "<a>\n<b>\n</a>\n", 3},
    {"attribute without quotes", "<a>\n  <b x=1/>\n</a>", 2},
    {"no element", "", 1},
    {"unclosed at the end", "<a>\n<b>text", 2},
    {"after multi-byte characters", "<a>\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80<</a>", 1},
    {"a long first line", "<a>" + std::string(70000, 'x') + "</b>", 1},
    {"CRLF line ends", "<a>\r\n\r\n <b></c>", 3},
};

TEST(ErrorPosition, ParserGivesExpatsLineAndColumnFromOneInAnyPieces) {
  for (const Case& c : kBad) {
    const Position want = expatPosition(c.doc);
    EXPECT_EQ(want.line, c.line) << c.name;
    // Piece 0 stands for the whole document in one final call.
    for (std::size_t piece : {0, 1, 2, 3, 5, 7, 64}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      NoCallbacks client;
      ZtXMLParser parser(client, 7);
      EXPECT_EQ(parser.errorLine(), 0u);
      EXPECT_EQ(parser.errorColumn(), 0u);
      int ok = 1;
      if (piece == 0) {
        ok = parser.parse(RWEString(c.doc), 1);
      } else {
        // The loop stops at the first refused piece, so the position read below belongs to that
        // failure. For the empty document it never runs.
        for (std::size_t at = 0; ok && at < c.doc.size(); at += piece) {
          ok = parser.parse(RWEString(c.doc.substr(at, piece)), 0);
        }
        // The pieces were all sent as not final, so this empty final call is what makes an
        // unclosed or empty document fail.
        if (ok) ok = parser.parse(RWEString(), 1);
      }
      EXPECT_EQ(ok, 0);
      EXPECT_EQ(parser.errorLine(), want.line);
      EXPECT_EQ(parser.errorColumn(), want.column);
      // The message keeps its own form, with the same line.
      EXPECT_NE(parser.errorMessage().std().find(" at line " + std::to_string(c.line)),
                std::string::npos);
    }
  }
}

TEST(ErrorPosition, ParserWithoutErrorGivesZero) {
  NoCallbacks client;
  ZtXMLParser parser(client, 7);
  // The open element is no error yet, because this piece is not marked as the last.
  ASSERT_EQ(parser.parse(RWEString("<a>\n<b/>"), 0), 1);
  EXPECT_EQ(parser.errorLine(), 0u);
  ASSERT_EQ(parser.parse(RWEString("</a>"), 1), 1);
  EXPECT_EQ(parser.errorLine(), 0u);
  EXPECT_EQ(parser.errorColumn(), 0u);
  // Input after the last piece is refused, with a position.
  EXPECT_EQ(parser.parse(RWEString("<b/>"), 1), 0);
  EXPECT_GE(parser.errorLine(), 1u);
  EXPECT_GE(parser.errorColumn(), 1u);
}

TEST(ErrorPosition, ReaderGivesTheParsersPosition) {
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.name);
    const Position want = expatPosition(c.doc);

    ZtXMLio io(nullptr);
    EXPECT_EQ(io.parse(RWEString(c.doc)), 0);
    EXPECT_EQ(io.errorLine(), want.line);
    EXPECT_EQ(io.errorColumn(), want.column);

    RWEString error;
    // Starting from 99 shows up an output that the call fails to write.
    std::uint64_t line = 99, column = 99;
    EXPECT_EQ(ZtXMLio::elementFromString(RWEString(c.doc), &error, &line, &column), nullptr);
    EXPECT_EQ(line, want.line);
    EXPECT_EQ(column, want.column);
    EXPECT_EQ(error, io.errorMessage());

    std::istringstream in(c.doc);
    // The call above has already stored the right numbers, so without this reset the stream reader
    // could pass without writing them.
    line = column = 99;
    EXPECT_EQ(ZtXMLio::elementFromStream(in, &error, &line, &column), nullptr);
    EXPECT_EQ(line, want.line);
    EXPECT_EQ(column, want.column);
  }
}

TEST(ErrorPosition, ReaderKeepsThePositionOfTheLastFailure) {
  ZtXMLio io(nullptr);
  EXPECT_EQ(io.errorLine(), 0u);
  EXPECT_EQ(io.errorColumn(), 0u);
  ASSERT_EQ(io.parse(RWEString("<a>\n</b>")), 0);
  const Position failed{io.errorLine(), io.errorColumn()};
  EXPECT_EQ(failed.line, 2u);
  ASSERT_EQ(io.parse(RWEString("<a/>")), 1);
  // The test deletes the document itself, then clears the reader's pointer so that it does not
  // keep a deleted object.
  delete io.document();
  io.document(nullptr);
  // Like errorMessage(): a success leaves the last failure's position.
  EXPECT_EQ(io.errorLine(), failed.line);
  EXPECT_EQ(io.errorColumn(), failed.column);
}

TEST(ErrorPosition, StaticReadersGiveZeroOnSuccessAndLeaveABadStreamAlone) {
  std::uint64_t line = 99, column = 99;
  // The old text proves that a success clears the message.
  RWEString error("old");
  std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromString(RWEString("<a>x</a>"), &error, &line, &column));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(error, "");
  EXPECT_EQ(line, 0u);
  EXPECT_EQ(column, 0u);

  std::istringstream ended("<a/>");
  // The text is well formed, but the stream is already at its end state, so the reader must return
  // null without touching line and column.
  ended.setstate(std::ios::eofbit);
  line = column = 99;
  {
    CerrCapture cerr;
    EXPECT_EQ(ZtXMLio::elementFromStream(ended, nullptr, &line, &column), nullptr);
  }
  EXPECT_EQ(line, 99u);
  EXPECT_EQ(column, 99u);

  // Null places are allowed.
  EXPECT_EQ(ZtXMLio::elementFromString(RWEString("<a>"), nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
