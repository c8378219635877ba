/*
 * Checks that string views, C strings, std::string and streams are read just as an RWEString is,
 * through both the raw-pointer and the owning functions. Results are folded by outcome() into one
 * string of tree and message, and the RWEString result serves as the standard for the others. The
 * last test does the same one level down, feeding two ZtXMLParser objects the same pieces in two
 * forms and comparing what their clients logged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "dom/ZtXMLElement.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// Good and failing inputs are mixed, so messages are compared as well as trees.
const char* const kDocuments[] = {
    "<a x='1'><b>text</b><![CDATA[c]]></a>",
    "<?xml version='1.0'?>\n<root>\n  <e/>\n</root>\n",
    "<a><b></a>",  // malformed
    "",            // no root
    "<a/><b/>",    // junk after the root
};

// The tree's picture and the reader's message, as one string.
std::string outcome(const ZtXMLElement* root, const RWEString& error) {
  return (root != nullptr ? picture(*root) : std::string("null")) + " / " + str(error);
}

std::string viaPartForm(const std::string& text) {
  RWEString error("unset");
  const std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(RWEString(text), &error));
  return outcome(root.get(), error);
}

TEST(ReaderViews, EveryTextFormReadsAsTheRWEStringForm) {
  for (const char* document : kDocuments) {
    SCOPED_TRACE(document);
    const std::string text(document);
    const std::string want = viaPartForm(text);
    RWEString error("unset");

    // A view into a larger buffer: its bytes end before the buffer does.
    const std::string padded = text + "<trailing-bytes-that-are-not-part-of-it/>";
    // The view has no zero byte at its end. Code that ignored its size would read on into the
    // trailing tag and give another result, most visibly for the empty document.
    const std::string_view view(padded.data(), text.size());
    std::unique_ptr<ZtXMLElement> raw(ZtXMLio::elementFromString(view, &error));
    EXPECT_EQ(outcome(raw.get(), error), want);

    // The owning temporary lives until the end of the full expression, so the raw pointer from
    // get() is still valid inside outcome().
    EXPECT_EQ(outcome(ztxml::elementFromString(view, &error).get(), error), want);
    EXPECT_EQ(outcome(ztxml::elementFromString(text, &error).get(), error), want);
    EXPECT_EQ(outcome(ztxml::elementFromString(document, &error).get(), error), want);
    EXPECT_EQ(outcome(ztxml::elementFromString(RWEString(text), &error).get(), error), want);
    raw.reset(ZtXMLio::elementFromString(document, &error));
    EXPECT_EQ(outcome(raw.get(), error), want);

    std::istringstream in(text);
    EXPECT_EQ(outcome(ztxml::elementFromStream(in, &error).get(), error), want);
  }
}

TEST(ReaderViews, OwningFormsWithoutErrorPointerAndABadStream) {
  EXPECT_NE(ztxml::elementFromString("<a/>"), nullptr);
  EXPECT_EQ(ztxml::elementFromString("<a>"), nullptr);
  // A default view has a null data pointer and size 0. It must fail as a text without a root, not
  // be dereferenced.
  EXPECT_EQ(ztxml::elementFromString(std::string_view()), nullptr);
  std::istringstream bad("<a/>");
  bad.setstate(std::ios::failbit);
  RWEString error("untouched");
  // Keeps the report about the bad stream out of the test's own output.
  const CerrCapture cerr;
  EXPECT_EQ(ztxml::elementFromStream(bad, &error), nullptr);
  EXPECT_EQ(error, "untouched");
}

// A client that records the text callbacks.
class TextLog : public ZtXMLParserClient {
 public:
  void startElement(const RWEString& name, const ZtNamedValuePairs&) override {
    log += "<" + name.std() + ">";
  }
  void endElement(const RWEString& name) override { log += "</" + name.std() + ">"; }
  void text(const RWEString& data) override { log += data.std(); }
  // Brackets mark every CData call, so a section delivered in parts would show up as several
  // pairs. Text is joined without marks, because its split into calls may vary with the cuts.
  void CData(const RWEString& data) override { log += "[" + data.std() + "]"; }
  std::string log;
};

TEST(ReaderViews, ParserTakesViewPiecesAsItTakesStringPieces) {
  const std::string document = "<a>one<b>two</b><![CDATA[three]]></a>";
  for (std::size_t cut : {1u, 2u, 5u, 64u}) {
    SCOPED_TRACE(cut);
    TextLog byString, byView;
    ZtXMLParser stringParser(byString,
                             ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT | ZtXMLParser::CDATA);
    ZtXMLParser viewParser(byView, ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT | ZtXMLParser::CDATA);
    // The document has 37 bytes: a cut of 5 gives eight pieces, the last of 2 bytes, and a cut of
    // 64 gives one. substr() shortens the last piece by itself.
    for (std::size_t at = 0; at < document.size(); at += cut) {
      const std::string_view piece = std::string_view(document).substr(at, cut);
      EXPECT_EQ(stringParser.parse(RWEString(piece.data(), piece.size()), 0), 1);
      EXPECT_EQ(viewParser.parse(piece, 0), 1);
    }
    // The empty piece with 1 marks the end of the input; the pieces before it passed 0 because
    // more could follow.
    EXPECT_EQ(stringParser.parse(RWEString(), 1), 1);
    EXPECT_EQ(viewParser.parse(std::string_view(), 1), 1);
    EXPECT_EQ(byView.log, byString.log);
    EXPECT_EQ(byView.log, "<a>one<b>two</b>[three]</a>");
  }
}

}  // namespace
