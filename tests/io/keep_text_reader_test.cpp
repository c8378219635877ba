// The reading rule that keeps text as written: one untrimmed text node per run
// of text between two pieces of markup, however the text is fed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/piece_buf.h"
#include "tests/support/tree_picture.h"

namespace {

using Tree = std::unique_ptr<ZtXMLElement>;

// One way to read a document with the rule under test. The caller owns the element that read
// returns, and null means that the parse failed.
struct Reader {
  std::string way;
  std::function<ZtXMLElement*(const std::string&)> read;
};

// Gives eight readers, two that take a whole string and six that take a stream in pieces, so each
// test can demand the same result from all of them.
std::vector<Reader> keepTextReaders() {
  std::vector<Reader> all = {
      {"elementFromString",
       [](const std::string& t) {
         return ZtXMLio::elementFromString(RWEString(t.data(), t.size()), nullptr,
                                           ZtXMLio::TEXT_AS_WRITTEN);
       }},
      {"parse",
       [](const std::string& t) -> ZtXMLElement* {
         ZtXMLio io(nullptr);
         io.setReadingRule(ZtXMLio::TEXT_AS_WRITTEN);
         if (!io.parse(RWEString(t.data(), t.size()))) return nullptr;
         // The document now belongs to this pointer, and the reader's own pointer is cleared so
         // that it does not outlast it.
         const std::unique_ptr<ZtXMLDocument> document(io.document());
         io.document(nullptr);
         ZtXMLElement* root = document->getDocumentElement();
         // The root is detached first because the document is destroyed on return, while the root
         // must live on for the caller.
         document->setDocumentElement(nullptr);
         return root;
       }},
  };
  for (std::size_t piece : {1, 2, 3, 5, 7, 64}) {
    // The piece size is captured by value because the function is called after this loop has
    // ended.
    all.push_back({"stream in pieces of " + std::to_string(piece), [piece](const std::string& t) {
                     PieceBuf buffer(t, piece);
                     std::istream in(&buffer);
                     return ZtXMLio::elementFromStream(in, nullptr, ZtXMLio::TEXT_AS_WRITTEN);
                   }});
  }
  return all;
}

TEST(KeepTextReader, MakesOneUntrimmedNodePerRunOfText) {
  struct Case {
    std::string text;
    std::string picture;
  };
  // In the pictures T marks a text node and C a CDATA node. Comments and processing instructions
  // do not end a run, and a run of white space alone makes no node. A close marker split over two
  // pieces is joined again: "x]" followed by a section holding "]>y" gives the single text
  // "x]]>y". CRLF is read as one line feed.
  const Case cases[] = {
      {"<a>fish &amp; chips</a>", "a[T'fish & chips']"},
      {"<a>one two\n   three four</a>", "a[T'one two\n   three four']"},
      {"<a>  x  </a>", "a[T'  x  ']"},
      {"<a>&#65;&#66; &#67;\r\n</a>", "a[T'AB C\n']"},
      {"<r>\n  <c/>\n  <d>  x  </d>\n</r>\n", "r[c d[T'  x  ']]"},
      {"<p>Hello <b>w</b> there</p>", "p[T'Hello ' b[T'w'] T' there']"},
      {"<a>x<!-- c -->y<?pi?>z</a>", "a[T'xyz']"},
      {"<a> <![CDATA[ c ]]> t</a>", "a[C' c ' T' t']"},
      {"<a>x]<![CDATA[]>y]]></a>", "a[T'x]]>y']"},
      {"<a>\n  <![CDATA[x]]]>\n  <![CDATA[]>y]]>\n</a>\n", "a[C'x]]>y']"},
      {"<a>  <b/>\t</a>", "a[b]"},
  };
  for (const Reader& reader : keepTextReaders()) {
    SCOPED_TRACE(reader.way);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const Tree tree(reader.read(c.text));
      ASSERT_TRUE(tree);
      EXPECT_EQ(picture(*tree), c.picture);
    }
  }
}

TEST(KeepTextReader, FailsAsTheDefaultRuleFails) {
  for (const Reader& reader : keepTextReaders()) {
    SCOPED_TRACE(reader.way);
    // The broken inputs are an empty document, an unclosed element, a mismatched end tag and an
    // undefined entity.
    for (const char* bad : {"", "<a>text", "<a>x</b>", "<a>&u;</a>"}) {
      SCOPED_TRACE(bad);
      // Wrapping the result in a Tree frees it if a reader wrongly returns an element.
      EXPECT_FALSE(Tree(reader.read(bad)));
    }
  }
}

// The compact layout read back gives the same text with this rule; the default
// rule splits and trims it.
TEST(KeepTextReader, ReadsTheCompactLayoutBackAsItWasWritten) {
  // The tree mixes text before, between and after elements, with spaces at the ends, a line end
  // and escaped characters, the places where a change to the text would show.
  ZtXMLElement root(nullptr, "r");
  root.appendText("fish & chips");
  root.appendElement("b")->appendText(" lead and trail ");
  root.appendText("two\nlines <and> \"quotes\"");
  ZtXMLElement* nested = root.appendElement("n");
  nested->appendElement("m")->appendText("a'b");
  nested->appendText("after");
  const RWEString compact = ZtXMLio::writeToString(&root, ZtXMLio::COMPACT);
  const Tree kept(ZtXMLio::elementFromString(compact, nullptr, ZtXMLio::TEXT_AS_WRITTEN));
  ASSERT_TRUE(kept);
  EXPECT_EQ(picture(*kept), picture(root));
  EXPECT_TRUE(kept->deepCompare(root));
  const Tree trimmed(ZtXMLio::elementFromString(compact, nullptr));
  ASSERT_TRUE(trimmed);
  // The default rule drops the outer spaces of " lead and trail ", for one, so this comparison
  // must fail. It proves that the text can tell the two rules apart.
  EXPECT_FALSE(trimmed->deepCompare(root));
}

// The rule holds for the next parse only once set, and a reader goes back to
// the default with TRIMMED_PIECES.
TEST(KeepTextReader, RuleIsChosenPerReader) {
  const RWEString text("<a> x y </a>");
  // One reader serves both steps, so the second shows that the rule can be changed after a parse.
  ZtXMLio io(nullptr);
  struct Step {
    ZtXMLio::_XMLReadingRule rule;
    const char* picture;
  };
  for (const Step& step : {Step{ZtXMLio::TEXT_AS_WRITTEN, "a[T' x y ']"},
                           Step{ZtXMLio::TRIMMED_PIECES, "a[T'x y']"}}) {
    io.setReadingRule(step.rule);
    ASSERT_EQ(io.parse(text), 1);
    // Each step takes its document out of the reader and clears the reader's pointer before the
    // next parse.
    const std::unique_ptr<ZtXMLDocument> document(io.document());
    io.document(nullptr);
    EXPECT_EQ(picture(*document->getDocumentElement()), step.picture);
  }
  // A static call without a rule trims, whatever was set on a reader before.
  const Tree byDefault(ZtXMLio::elementFromString(text, nullptr));
  EXPECT_EQ(picture(*byDefault), "a[T'x y']");
}

}  // namespace
