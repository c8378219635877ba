// The tree reader reads a plain text through the plain scanner: every tree,
// verdict, message, line and column is the one the parser's path gives, also
// where the scanner gives up or refuses part-way.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/tree_picture.h"

namespace {

// A derived reader: it always reads through the parser.
class ParserReader : public ZtXMLio {
 public:
  ParserReader() : ZtXMLio(nullptr) {}
};

// The tree's picture, message, line and column, as one string.
std::string outcome(const ZtXMLElement* root, const RWEString& error, std::uint64_t line,
                    std::uint64_t column) {
  // The word "null" stands where there is no tree. The tests below search for that word to tell a
  // failure from a tree.
  return (root != nullptr ? picture(*root) : std::string("null")) + " / " + str(error) + " @" +
         std::to_string(line) + ":" + std::to_string(column);
}

// What reader.parse makes of text.
std::string viaParse(ZtXMLio& reader, const std::string& text) {
  const int parsed = reader.parse(RWEString(text));
  // document() is called only after a successful parse, and its result is owned here from then on.
  const std::unique_ptr<ZtXMLDocument> document(parsed ? reader.document() : nullptr);
  // After a success the message and place are given as empty and zero instead of being asked of
  // the reader, which can still hold those of an earlier failure. The last test in this file shows
  // that it does.
  return outcome(document != nullptr ? document->getDocumentElement() : nullptr,
                 parsed ? RWEString() : reader.errorMessage(), parsed ? 0 : reader.errorLine(),
                 parsed ? 0 : reader.errorColumn());
}

std::string viaParser(const std::string& text) {
  ParserReader reader;
  return viaParse(reader, text);
}

std::string viaElementFromString(const std::string& text) {
  // Values that no outcome should contain. On success viaParse reports an empty message at 0:0, so
  // elementFromString has to overwrite all three, or "unset" and 99 show up in the comparison.
  RWEString error("unset");
  std::uint64_t line = 99;
  std::uint64_t column = 99;
  const std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromString(RWEString(text), &error, &line, &column));
  return outcome(root.get(), error, line, column);
}

// Content enough that a stop after it is late in the text.
std::string rows(int count) {
  // Each row holds references in a value and in text, trailing blanks, and two adjacent CDATA
  // sections with the contents "x]]" and ">y", which together spell the "]]>" that a single
  // section cannot hold.
  std::string out;
  for (int i = 0; i < count; ++i)
    out += "<row id='" + std::to_string(i) + "' v=\"a&amp;b\">t&lt;" + std::to_string(i) +
           "  <![CDATA[x]]]]><![CDATA[>y]]></row>\n";
  return out;
}

// Texts that must yield a tree. In the value with "&#9;" and "&#10;" the references keep a real
// tab and line feed, while the raw tab and newline beside them turn into spaces.
const std::string kPlain[] = {
    "<a/>",
    "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n<a x='1' y=\"2\"/>\n",
    "<a>  text  <b>more</b> tail </a>",
    "<a>x&amp;y&#65;&#x42;&lt;z</a>",
    "<a>line\r\nend\rhere</a>",
    "<a v='tab&#9;lf&#10; sp\tx\ny'/>",
    "<a><![CDATA[one\r\ntwo]]><![CDATA[]]><b/><![CDATA[a]]]]><![CDATA[>b]]></a>",
    "<a><!-- note --><?pi data?>text<!--x--></a>",
    "<!-- before --><?pi?><a>\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</a><!-- after -->",
    "<a:b xmlns:a='urn:x' a:c='1'><a:d/></a:b>",
    "<r>" + rows(200) + "</r>",
};

// Only agreement with the parser is asked of these, not a tree, because the text with an
// undeclared entity has none to give. In the late ones with a wide name or that entity, 200 rows
// come before the stop, and nothing built from them may show up twice or be left over.
const std::string kGivenUp[] = {
    // Early.
    "\xef\xbb\xbf<a/>",
    "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xe9</a>",
    "<!DOCTYPE a [<!ENTITY e 'v'>]><a>&e;</a>",
    "<\xc3\xa9l/>",
    // Late, after much content.
    "<!DOCTYPE r [<!ENTITY e 'v'>]><r>" + rows(200) + "&e;</r>",
    "<r>" + rows(200) + "<\xc3\xa9l x='1'/></r>",
    "<r>" + rows(200) + "&undeclared;</r>",
};

// Every row ends in a line feed, so a fault placed after "<r>" and 200 rows lies on the 201st
// line. A place counted from anywhere but the start of the text would differ from the parser's.
const std::string kRefused[] = {
    // Early.
    "",
    "<a",
    "<a></b>",
    "<a x='1' x='2'/>",
    "text<a/>",
    // Late.
    "<r>" + rows(200) + "<b></c></r>",
    "<r>" + rows(200) + "<!-- a -- b --></r>",
    "<r>" + rows(200) + "</r><second/>",
    "<r>" + rows(200) + "&#0;</r>",
    "<r>" + rows(200),
    "<r>\n" + rows(200) + "\xff</r>",
};

// The parser's outcome is the reference, and both public ways in are held against it: the static
// elementFromString and a plain ZtXMLio. That reader is new for each text, so no earlier failure
// can colour the result.
void expectParserOutcome(const std::string& text) {
  // The late texts run to 200 rows, so the trace shows just their first 80 characters.
  SCOPED_TRACE(text.substr(0, 80));
  const std::string want = viaParser(text);
  EXPECT_EQ(viaElementFromString(text), want);
  ZtXMLio reader(nullptr);
  EXPECT_EQ(viaParse(reader, text), want);
}

TEST(PlainTreeReader, PlainTextsGiveTheParsersTree) {
  for (const std::string& text : kPlain) {
    expectParserOutcome(text);
    // The equalities above would also hold if all the readings failed alike, so this asks for a
    // real tree. It looks for "null" anywhere in the outcome, so no text in kPlain may contain
    // that word.
    EXPECT_EQ(viaParser(text).find("null"), std::string::npos);
  }
}

TEST(PlainTreeReader, TextsTheScannerGivesUpOnGiveTheParsersTree) {
  for (const std::string& text : kGivenUp) expectParserOutcome(text);
}

TEST(PlainTreeReader, ErrorsGiveTheParsersMessageLineAndColumn) {
  for (const std::string& text : kRefused) {
    expectParserOutcome(text);
    // rfind from position 0 matches only at the front: the outcome has to begin with "null",
    // meaning no tree.
    EXPECT_EQ(viaParser(text).rfind("null", 0), 0u);
  }
}

TEST(PlainTreeReader, AReaderParsedTwiceKeepsTheLastFailureAndHoldsOnlyTheLastTree) {
  ZtXMLio reader(nullptr);
  // Fails after 20 rows, when there is already something that could leak into the next tree.
  ASSERT_EQ(reader.parse(RWEString("<r>" + rows(20) + "<b></c></r>")), 0);
  const RWEString message = reader.errorMessage();
  // Without this, the comparison of messages at the end could pass on two empty strings.
  EXPECT_NE(str(message), "");
  ASSERT_EQ(reader.parse(RWEString("<a>x</a>")), 1);
  const std::unique_ptr<ZtXMLDocument> document(reader.document());
  // Equal to a fresh reading of the second text, so no row of the first is left in the tree.
  EXPECT_EQ(outcome(document->getDocumentElement(), RWEString(), 0, 0), viaParser("<a>x</a>"));
  EXPECT_EQ(str(reader.errorMessage()), str(message));
}

}  // namespace
