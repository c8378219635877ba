// The reading rule that keeps a document as written: every character of
// content, comments and instructions as nodes, the declaration and the
// DOCTYPE on the document, however the text is fed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLProcessingInstruction.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"
#include "tests/support/piece_buf.h"
#include "tests/support/tree_picture.h"

namespace {

using Document = std::unique_ptr<ZtXMLDocument>;

// One way to read a document from text. The name goes into the failure trace, so a shared test
// tells which way broke.
struct Reader {
  std::string way;
  std::function<ztxml::ReadResult<ZtXMLDocument>(const std::string&)> read;
};

// Lists the ways that must agree: from a string, through a ZtXMLio object, and from a stream that
// hands out its text in small pieces. Tests that loop over the list run every case through each of
// them.
std::vector<Reader> documentReaders() {
  std::vector<Reader> all = {
      {"documentFromString", [](const std::string& t) { return ztxml::documentFromString(t); }},
      {"parse",
       [](const std::string& t) {
         ZtXMLio io(nullptr);
         io.setReadingRule(ZtXMLio::DOCUMENT_AS_WRITTEN);
         ztxml::ReadResult<ZtXMLDocument> read;
         // The result takes over the document that io built. io's own pointer is cleared next,
         // before io goes out of scope, so that the tree has one owner.
         if (io.parse(RWEString(t.data(), t.size()))) read.tree.reset(io.document());
         io.document(nullptr);
         // Only the message is copied here, so a result from this way carries no line or column of
         // the error.
         read.message = io.errorMessage();
         return read;
       }},
  };
  for (std::size_t piece : {1, 2, 3, 5, 7, 64}) {
    // The piece size is captured by value because the function outlives the loop variable. Buffer
    // and stream are made anew in each call, so a reader can be used for many texts.
    all.push_back({"stream in pieces of " + std::to_string(piece), [piece](const std::string& t) {
                     PieceBuf buffer(t, piece);
                     std::istream in(&buffer);
                     return ztxml::documentFromStream(in);
                   }});
  }
  return all;
}

// The nodes a document holds outside its root, as picture() shows nodes.
std::string pictureAround(const ZtXMLDocument& document) {
  // The bar stands for the root. Spaces are added only along with a node, so a document with
  // nothing around its root gives exactly "|".
  std::string out;
  for (const auto& node : document.nodesBeforeRoot()) out += picture(*node) + " ";
  out += "|";
  for (const auto& node : document.nodesAfterRoot()) out += " " + picture(*node);
  return out;
}

TEST(DocumentReader, KeepsEveryCharacterOfContent) {
  struct Case {
    std::string text;
    std::string picture;
  };
  // In the pictures T is text, C a CDATA section, ! a comment and ? an instruction. Sections that
  // touch become one node: "x]" and "]>y" give C'x]]>y', which no single section could spell. Text
  // before a section stays a node of its own, and white space between two sections keeps them
  // apart. A \r\n arrives as \n.
  const Case cases[] = {
      {"<p>Hello <b>w</b> there</p>", "p[T'Hello ' b[T'w'] T' there']"},
      {"<a>a &amp; b</a>", "a[T'a & b']"},
      {"<a>&#65;&#66; &#67;\r\n</a>", "a[T'AB C\n']"},
      {"<r>\n  <c/>\n  <d>  x  </d>\n</r>", "r[T'\n  ' c T'\n  ' d[T'  x  '] T'\n']"},
      {"<a>  </a>", "a[T'  ']"},
      {"<a>x<!-- c -->y<?pi data?>z</a>", "a[T'x' !' c ' T'y' ?pi'data' T'z']"},
      {"<a><?empty?><!----></a>", "a[?empty'' !'']"},
      {"<a> <![CDATA[ c ]]> t</a>", "a[T' ' C' c ' T' t']"},
      {"<a><![CDATA[x]]]><![CDATA[]>y]]></a>", "a[C'x]]>y']"},
      {"<a>x]<![CDATA[]>y]]></a>", "a[T'x]' C']>y']"},
      {"<a>\n  <![CDATA[x]]]>\n  <![CDATA[]>y]]>\n</a>", "a[T'\n  ' C'x]' T'\n  ' C']>y' T'\n']"},
  };
  for (const Reader& reader : documentReaders()) {
    SCOPED_TRACE(reader.way);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      const auto read = reader.read(c.text);
      ASSERT_TRUE(read) << read.message;
      EXPECT_EQ(picture(*read.tree->getDocumentElement()), c.picture);
      EXPECT_EQ(read.message, "");
    }
  }
}

TEST(DocumentReader, KeepsWhatStandsAroundTheRoot) {
  // The line breaks between the items outside the root must not turn up as nodes, while the entity
  // declared in the DOCTYPE must still be expanded in the root.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
      "<!-- first -->\n<?style sheet?>\n"
      "<!DOCTYPE r [<!ENTITY e \"x\">]>\n"
      "<!-- second --><r>&e;</r>\n<!-- after -->\n<?end?>\n";
  for (const Reader& reader : documentReaders()) {
    SCOPED_TRACE(reader.way);
    const auto read = reader.read(text);
    ASSERT_TRUE(read) << read.message;
    const ZtXMLDocument& document = *read.tree;
    ASSERT_TRUE(document.getXMLDeclaration().has_value());
    EXPECT_EQ(document.getXMLDeclaration()->version, "1.0");
    EXPECT_EQ(document.getXMLDeclaration()->encoding, "ISO-8859-1");
    EXPECT_EQ(document.getXMLDeclaration()->standalone, 1);
    EXPECT_EQ(document.getDoctype(), "<!DOCTYPE r [<!ENTITY e \"x\">]>");
    // The number of nodes before the root that precede the DOCTYPE: the first comment and the
    // style instruction make 2, and the second comment follows it.
    EXPECT_EQ(document.getDoctypePosition(), 2u);
    EXPECT_EQ(pictureAround(document), "!' first ' ?style'sheet' !' second ' | !' after ' ?end''");
    EXPECT_EQ(picture(*document.getDocumentElement()), "r[T'x']");
  }
}

TEST(DocumentReader, ADocumentWithoutThemHasNoDeclarationNoDoctypeNoNodes) {
  const auto read = ztxml::documentFromString("<r/>");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read.tree->getXMLDeclaration().has_value());
  EXPECT_EQ(read.tree->getDoctype(), "");
  EXPECT_EQ(pictureAround(*read.tree), "|");
}

TEST(DocumentReader, TheOtherRulesKeepNoMarkup) {
  const std::string text = "<?xml version=\"1.0\"?><!--c--><r>x<!--c-->y<?p?></r>";
  for (ZtXMLio::_XMLReadingRule rule : {ZtXMLio::TRIMMED_PIECES, ZtXMLio::TEXT_AS_WRITTEN}) {
    SCOPED_TRACE(rule);
    const auto read = ztxml::documentFromString(text, rule);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read.tree->getXMLDeclaration().has_value());
    EXPECT_EQ(pictureAround(*read.tree), "|");
    // The dropped comment still splits the text under TRIMMED_PIECES, giving x and y as two nodes.
    // TEXT_AS_WRITTEN joins what stands on both sides of it into xy.
    EXPECT_EQ(picture(*read.tree->getDocumentElement()),
              rule == ZtXMLio::TRIMMED_PIECES ? "r[T'x' T'y']" : "r[T'xy']");
  }
}

TEST(DocumentReader, AnErrorComesWithItsMessageAndPlace) {
  struct Case {
    std::string text;
    std::string message;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"", "no element found at line 1", 1},
      {"<a>\n  <b></c>\n</a>", "mismatched tag at line 2", 2},
      {"<!-- x --><a/><b/>", "junk after document element at line 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The place is the parser's, as the forms with out-parameters give it.
    RWEString message;
    std::uint64_t line = 0, column = 0;
    EXPECT_EQ(ZtXMLio::elementFromString(RWEString(c.text.c_str()), &message, &line, &column),
              nullptr);
    // Makes sure that there is a real column to compare with. Were it 0, results that had never
    // set their column would pass the check below.
    ASSERT_GT(column, 0u);
    // The first call uses the default rule and the second names another one: the rule must not
    // change how an error is reported.
    for (const auto& read : {ztxml::documentFromString(c.text),
                             ztxml::documentFromString(c.text, ZtXMLio::TRIMMED_PIECES)}) {
      EXPECT_FALSE(read);
      EXPECT_EQ(read.message, c.message);
      EXPECT_EQ(read.line, c.line);
      EXPECT_EQ(read.column, column);
    }
    const auto root = ztxml::elementFromString(c.text, ZtXMLio::DOCUMENT_AS_WRITTEN);
    EXPECT_FALSE(root);
    EXPECT_EQ(root.message, c.message);
    EXPECT_EQ(root.line, c.line);
  }
}

TEST(DocumentReader, TheRootAloneComesFromTheElementForms) {
  const std::string text = "<!--c--><r> <x/> </r>";
  std::istringstream in(text);
  for (const auto& read : {ztxml::elementFromString(text, ZtXMLio::DOCUMENT_AS_WRITTEN),
                           ztxml::elementFromStream(in, ZtXMLio::DOCUMENT_AS_WRITTEN)}) {
    ASSERT_TRUE(read) << read.message;
    // The root comes without a document above it, and the comment before it is not part of the
    // result.
    EXPECT_EQ(read.tree->getParentNode(), nullptr);
    EXPECT_EQ(picture(*read.tree), "r[T' ' x T' ']");
    // A line of 0 means that no error was recorded.
    EXPECT_EQ(read.line, 0u);
  }
  // The text is well-formed, but the stream has already failed. The read is refused with an empty
  // message, so callers must test the result itself and not take an empty message for success.
  std::istringstream bad("<r/>");
  bad.setstate(std::ios::failbit);
  const auto refused = ztxml::elementFromStream(bad, ZtXMLio::DOCUMENT_AS_WRITTEN);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.message, "");
}

}  // namespace
