// Every stream reader of io/ reports a stream that cannot be read as a read
// error, apart from a document that does not read.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/XMLStreamFormatter.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/read_error.h"

namespace {

// The tests look only at the parser's result and error state, so both callbacks drop what they are
// given.
class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

// About 200 KB of elements, text and CDATA; the cut falls inside a tag.
std::string bigDocument() {
  std::string text = "<r>\n";
  for (int i = 0; i < 4000; ++i) {
    text += "  <e n=\"" + std::to_string(i) + "\">text <![CDATA[a <b>]]></e>\n";
  }
  return text + "</r>\n";
}
// Counted from the text above: 4 bytes of opening line, 39890 for elements 0 to 999, then 2293
// lines of 41 bytes leave 38, just past the slash in the end tag of element 3293. A change to
// bigDocument moves the cut, so count again.
constexpr std::size_t kFailAt = 133945;

ReadOutcome fromTree(std::istream& in, ZtXMLio::_XMLReadingRule rule) {
  ReadOutcome outcome;
  RWEString error;
  std::unique_ptr<ZtXMLElement> root;
  if (rule == ZtXMLio::TRIMMED_PIECES) {
    root.reset(ZtXMLio::elementFromStream(in, &error, &outcome.line, &outcome.column));
  } else {
    root.reset(ZtXMLio::elementFromStream(in, &error, rule));
    // This overload is given nowhere to put a line and column, so the outcome is marked as
    // carrying none.
    outcome.hasPosition = false;
  }
  outcome.read = root != nullptr;
  outcome.error = str(error);
  return outcome;
}

// Each row brings one reader to the same shape, a stream in and a ReadOutcome out, so both table
// tests run over all rows; a new reader needs only a row.
const std::vector<StreamReader> kReaders = {
    {"ZtXMLParser::parse",
     [](std::istream& in) {
       NoCallbacks client;
       ZtXMLParser parser(client, ZtXMLParser::TREE_READING);
       ReadOutcome outcome;
       outcome.read = parser.parse(in, 8192) != 0;
       // Checked in both directions: a document that does not parse must leave both false, a
       // failed buffer must make both true.
       EXPECT_EQ(parser.readFailed(), in.bad());
       if (!outcome.read) outcome.error = str(parser.errorMessage());
       outcome.line = parser.errorLine();
       outcome.column = parser.errorColumn();
       return outcome;
     }},
    {"ZtXMLio::elementFromStream",
     [](std::istream& in) { return fromTree(in, ZtXMLio::TRIMMED_PIECES); }},
    {"ZtXMLio::elementFromStream TEXT_AS_WRITTEN",
     [](std::istream& in) { return fromTree(in, ZtXMLio::TEXT_AS_WRITTEN); }},
    {"XMLStreamFormatter::format",
     [](std::istream& in) {
       std::ostringstream out;
       ReadOutcome outcome;
       RWEString error;
       outcome.read = ztxml::XMLStreamFormatter::format(in, out, ZtXMLio::INDENTED, &error,
                                                        &outcome.line, &outcome.column) != 0;
       outcome.error = str(error);
       return outcome;
     }},
};

TEST(StreamReadError, EveryReaderReportsABufferThatFails) {
  expectReadErrors(kReaders, bigDocument(), kFailAt);
  expectReadErrors(kReaders, bigDocument(), 0);  // before the first byte
}

TEST(StreamReadError, AParseErrorLeavesTheStreamSound) {
  expectParseErrorsApart(kReaders, bigDocument(), kFailAt);
}

TEST(StreamReadError, TheParserTakesNothingMoreAfterAReadError) {
  FailingBuf buffer("<a>text", 3, 4096, FailingBuf::inputOutputError);
  std::istream in(&buffer);
  NoCallbacks client;
  ZtXMLParser parser(client, ZtXMLParser::TREE_READING);
  EXPECT_EQ(parser.parse(in, 3), 0);  // three bytes, then the buffer fails
  EXPECT_EQ(str(parser.errorMessage()), "read error after byte 3: Input/output error");
  // This end tag would close the element left open. The 0 and the unchanged message show that the
  // read error sticks to the parser.
  EXPECT_EQ(parser.parse(RWEString("</a>"), 1), 0);
  EXPECT_TRUE(parser.readFailed());
  EXPECT_EQ(str(parser.errorMessage()), "read error after byte 3: Input/output error");

  // A stream already bad cannot be read either.
  std::istringstream bad("<a/>");
  bad.setstate(std::ios::badbit);
  ZtXMLParser second(client, ZtXMLParser::TREE_READING);
  EXPECT_EQ(second.parse(bad, 4096), 0);
  EXPECT_TRUE(second.readFailed());
  // With a start position of 0, rfind can match only at the front, so this is a prefix test that
  // leaves the reason after the colon open.
  EXPECT_EQ(str(second.errorMessage()).rfind("read error after byte 0: ", 0), 0u);
}

TEST(StreamReadError, AnExceptionAskedOfTheStreamStillPropagates) {
  // failbit asked: the stream's end throws as istream does, no read error.
  std::istringstream in("<a/>");
  // A read that comes up short sets failbit beside eofbit, and this mask turns that into a throw.
  // The badbit stays clear, hence readFailed stays false.
  in.exceptions(std::ios::failbit);
  NoCallbacks client;
  ZtXMLParser parser(client, ZtXMLParser::TREE_READING);
  EXPECT_THROW(parser.parse(in, 4096), std::ios_base::failure);
  EXPECT_FALSE(parser.readFailed());
}

}  // namespace
