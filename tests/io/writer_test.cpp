/*
 * Checks the XML text that ZtXMLio makes from node trees, as a string, into a stream and through a
 * writer bound to a document. The tests build trees in memory, write them in the indented or
 * compact layout and compare the result with literal text or with another way of writing the same
 * tree. Tree owns a loose root; a document takes over the root it is given, so a test that keeps
 * both must detach the tree before it ends. Small node, stream and writer subclasses provoke
 * exceptions, failing output and fallbacks, or record the calls made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "foundation/IndentDepth.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/capture.h"

namespace {

using Tree = std::unique_ptr<ZtXMLElement>;

// Builds a root without a parent; Tree frees it unless release() passes it on to a document.
Tree element(const char* name) { return Tree(new ZtXMLElement(nullptr, name)); }

// order(id=7, note=a<b) with item(qty=2), text, character data and empty.
Tree orderTree() {
  Tree order = element("order");
  order->setAttribute("id", "7", 0);
  order->setAttribute("note", "a<b", 0);
  order->appendElement("item")->setAttribute("qty", "2", 0);
  order->appendText("fish & chips");
  // The text holds the ]]> that would end a section, so the writer has to split it: x] goes into
  // one section and ]>y into the next.
  order->appendCharacterData("x]]>y");
  order->appendElement("empty");
  return order;
}

std::string write(const ZtXMLElement* e, ZtXMLio::_XMLOutputPolicy policy) {
  return str(ZtXMLio::writeToString(e, policy));
}

// A node class without its own output.
class BareNode : public ZtXMLNode {
 public:
  BareNode() : ZtXMLNode(nullptr) {}
  // The node claims TEXT_NODE without being a ZtXMLText, so writing it has to end in the general
  // ZtXMLNode overload.
  NodeType getNodeType() const override { return TEXT_NODE; }
  unsigned getHashValue() const override { return 0; }
};

// Breaks off a walk by throwing from output, while its parent is only partly written.
class ThrowingNode : public BareNode {
 public:
  void output(ZtXMLioBase&, int) override { throw std::runtime_error("output failed"); }
};

// Compact drops the margins and the line ends between nodes, but a character data section still
// ends its line, so the compact text spans three lines.
TEST(ZtXMLioWriter, WorkedExampleInBothLayouts) {
  const Tree order = orderTree();
  EXPECT_EQ(write(order.get(), ZtXMLio::INDENTED),
            "<order id=\"7\" note=\"a&lt;b\">\n"
            "  <item qty=\"2\"/>\n"
            "  fish &amp; chips\n"
            "  <![CDATA[x]]]>\n"
            "  <![CDATA[]>y]]>\n"
            "  <empty/>\n"
            "</order>\n");
  // Leaving out the policy must mean INDENTED.
  EXPECT_EQ(str(ZtXMLio::writeToString(order.get())), write(order.get(), ZtXMLio::INDENTED));
  EXPECT_EQ(write(order.get(), ZtXMLio::COMPACT),
            "<order id=\"7\" note=\"a&lt;b\"><item qty=\"2\"/>fish &amp; chips<![CDATA[x]]]>\n"
            "<![CDATA[]>y]]>\n"
            "<empty/></order>");
}

TEST(ZtXMLioWriter, LayoutOfEachKindOfNode) {
  struct Case {
    const char* what;
    std::function<Tree()> build;
    std::string indented;
    std::string compact;
  };
  const std::vector<Case> cases = {
      {"empty element keeps its attributes, no space before the slash",
       [] {
         Tree a = element("a");
         a->setAttribute("x", "1", 0);
         a->setAttribute("y", "2", 0);
         return a;
       },
       "<a x=\"1\" y=\"2\"/>\n", "<a x=\"1\" y=\"2\"/>"},
      {"empty name without children", [] { return element(""); }, "</>\n", "</>"},
      {"empty name with a child",
       [] {
         Tree a = element("");
         a->appendElement("b");
         return a;
       },
       "<>\n  <b/>\n</>\n", "<><b/></>"},
      {"attribute names and values escaped, line ends and tabs as references",
       [] {
         Tree a = element("a");
         // In an attribute, line end, tab and return become numeric references, because an XML
         // reader would otherwise normalise them to spaces. The bytes \xc3\xa9 and \x01 pass
         // unchanged.
         a->setAttribute("n&m", "\"'&<>\n\t\r\xc3\xa9\x01", 0);
         return a;
       },
       "<a n&amp;m=\"&quot;&apos;&amp;&lt;&gt;&#10;&#9;&#13;\xc3\xa9\x01\"/>\n",
       "<a n&amp;m=\"&quot;&apos;&amp;&lt;&gt;&#10;&#9;&#13;\xc3\xa9\x01\"/>"},
      {"start tag name as stored, end tag name escaped",
       [] {
         Tree a = element("a<b");
         a->appendElement("c&d");
         return a;
       },
       "<a<b>\n  <c&d/>\n</a&lt;b>\n", "<a<b><c&d/></a&lt;b>"},
      {"two spaces per level",
       [] {
         Tree r = element("r");
         r->appendElement("c")->appendElement("g")->appendText("t");
         return r;
       },
       "<r>\n  <c>\n    <g>\n      t\n    </g>\n  </c>\n</r>\n", "<r><c><g>t</g></c></r>"},
      {"text keeps line ends and tabs, escapes the five",
       [] {
         Tree a = element("a");
         // The second line of the text gets no margin, since spaces put there would become part of
         // the content.
         a->appendText("a\nb\tc'\"");
         return a;
       },
       "<a>\n  a\nb\tc&apos;&quot;\n</a>\n", "<a>a\nb\tc&apos;&quot;</a>"},
      {"character data: empty section, sections at depth, line end in both layouts",
       [] {
         Tree a = element("a");
         a->appendCharacterData("");
         // Split between the two brackets: ] fills the first section and ]>&< the second. The &
         // and < stay raw, as a section takes no escapes.
         a->appendElement("b")->appendCharacterData("]]>&<");
         return a;
       },
       "<a>\n  <![CDATA[]]>\n  <b>\n    <![CDATA[]]]>\n    <![CDATA[]>&<]]>\n  </b>\n</a>\n",
       "<a><![CDATA[]]>\n<b><![CDATA[]]]>\n<![CDATA[]>&<]]>\n</b></a>"},
      {"siblings after a subtree, text after an element",
       [] {
         Tree r = element("r");
         ZtXMLElement* a = r->appendElement("a");
         a->appendElement("b")->appendElement("c");
         a->appendText("t");
         r->appendElement("d");
         return r;
       },
       "<r>\n  <a>\n    <b>\n      <c/>\n    </b>\n    t\n  </a>\n  <d/>\n</r>\n",
       "<r><a><b><c/></b>t</a><d/></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Tree tree = c.build();
    EXPECT_EQ(write(tree.get(), ZtXMLio::INDENTED), c.indented);
    EXPECT_EQ(write(tree.get(), ZtXMLio::COMPACT), c.compact);
  }
}

TEST(ZtXMLioWriter, EveryNonZeroPolicyIsCompact) {
  const Tree order = orderTree();
  const std::string compact = write(order.get(), ZtXMLio::COMPACT);
  // These values must give the same text as COMPACT, so the writer may only tell INDENTED from the
  // rest.
  for (int policy : {2, -1, 1 << 30}) {
    SCOPED_TRACE(policy);
    EXPECT_EQ(write(order.get(), static_cast<ZtXMLio::_XMLOutputPolicy>(policy)), compact);
  }
}

TEST(ZtXMLioWriter, OutputWritesTheDocumentAgainAndAgain) {
  ZtXMLDocument document(orderTree().release());
  ZtXMLio io(&document);
  const std::string indented = str(io.output());
  EXPECT_EQ(indented, write(document.getDocumentElement(), ZtXMLio::INDENTED));
  // The second call must give the text once, not twice, so nothing of the first may remain in the
  // writer.
  EXPECT_EQ(str(io.output()), indented);
  io.setPolicy(ZtXMLio::COMPACT);
  EXPECT_EQ(str(io.output()), write(document.getDocumentElement(), ZtXMLio::COMPACT));

  ZtXMLDocument other(element("other").release());
  // Only the document changes here: the missing line end after <other/> shows that the COMPACT
  // policy set above stays in force.
  io.document(&other);
  EXPECT_EQ(str(io.output()), "<other/>");
}

TEST(ZtXMLioWriter, NothingToWriteGivesEmptyTextAndATrace) {
  // The three cases share one report, which names output() even when the call was the static
  // writeToString.
  const std::string report = traceReport("ZtXMLio::output()", "Error: no valid document to output");
  ZtXMLDocument empty(nullptr);
  struct Case {
    const char* what;
    std::function<RWEString()> write;
  };
  const std::vector<Case> cases = {
      {"writeToString of null", [] { return ZtXMLio::writeToString(nullptr); }},
      {"no document", [] { return ZtXMLio(nullptr).output(); }},
      {"document without element", [&empty] { return ZtXMLio(&empty).output(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so that the comparison below sees only this call's trace.
    CerrCapture cerr;
    EXPECT_EQ(str(c.write()), "");
    EXPECT_EQ(cerr.text(), report);
  }
}

TEST(ZtXMLioWriter, WriteToStringLeavesTheElementAsItWas) {
  const Tree order = orderTree();
  ZtXMLElement* item = static_cast<ZtXMLElement*>(order->getChildNode(0));
  // Written on its own, item starts at depth 0 without a margin although it is a child of order;
  // the next check shows that it remains one.
  EXPECT_EQ(write(item, ZtXMLio::INDENTED), "<item qty=\"2\"/>\n");
  EXPECT_EQ(item->getParentNode(), order.get());
  EXPECT_EQ(order->getParentNode(), nullptr);
  const Tree copy(static_cast<ZtXMLElement*>(order->copy()));
  write(order.get(), ZtXMLio::COMPACT);
  // deepCompare gives 1 for equal trees. The copy was taken before the compact write, so a change
  // made by that write would show.
  EXPECT_EQ(order->deepCompare(*copy), 1);
}

// Keeps what is written and the size of the largest single write.
class PieceRecorder : public std::streambuf {
 public:
  std::string text;
  std::size_t largestPiece = 0;
  bool fail = false;

 protected:
  // A bulk write counts as one piece. With fail set, the short count of 0 tells the ostream that
  // the write failed.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    if (fail) return 0;
    text.append(s, static_cast<std::size_t>(n));
    largestPiece = std::max(largestPiece, static_cast<std::size_t>(n));
    return n;
  }
  // This buffer sets up no put area, so single characters arrive here; they are passed on as
  // pieces of one byte and obey fail too.
  int_type overflow(int_type c) override {
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
};

TEST(ZtXMLioWriter, WriteToStreamWritesTheSameTextInPieces) {
  // Wide: 40,000 rows with attributes, text and character data (several MB).
  Tree wide = element("DATA");
  for (int i = 0; i < 40000; ++i) {
    ZtXMLElement* row = wide->appendElement("OBJECT");
    row->setAttribute("Id", RWEString(i, RWEString::formatInt), 0);
    row->setAttribute("Note", "a<b\n", 0);
    row->appendText("fish & chips");
    row->appendCharacterData("x]]>y");
  }
  // Deep: 200,000 levels, written through one walk (compact only: indented
  // text grows with the square of the depth).
  Tree deep = element("d");
  ZtXMLElement* e = deep.get();
  // Moving e down with each append avoids a search for the bottom. The count starts at 1 because
  // the root is the first level.
  for (int i = 1; i < 200000; ++i) e = e->appendElement("d");
  const Tree order = orderTree();

  for (const ZtXMLElement* tree : {order.get(), wide.get(), deep.get()}) {
    for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
      if (tree == deep.get() && policy == ZtXMLio::INDENTED) continue;
      SCOPED_TRACE(str(tree->getName()) + (policy == ZtXMLio::COMPACT ? " compact" : " indented"));
      PieceRecorder sink;
      std::ostream out(&sink);
      EXPECT_TRUE(ZtXMLio::writeToStream(tree, out, policy));
      // The string form is the reference: the joined pieces must equal it byte for byte, wherever
      // the borders between them fall.
      const std::string whole = write(tree, policy);
      EXPECT_EQ(sink.text, whole);
      // A piece is flushed once it reaches 64 KB, so none is much bigger.
      EXPECT_LE(sink.largestPiece, std::size_t{65536} + 1024);
      // Half of more than 200,000 bytes is over 100,000, which leaves room for the 66,560 allowed
      // per piece. The deep tree, for example, has 199,999 * 3 + 4 + 199,999 * 4 = 1,399,997
      // bytes. The small order tree is exempt, as it may go out in one piece.
      if (whole.size() > 200000) {
        EXPECT_LT(sink.largestPiece, whole.size() / 2);
      }
    }
  }
}

TEST(ZtXMLioWriter, WriteToStreamReportsAFailingStreamAndANullElement) {
  const Tree order = orderTree();
  PieceRecorder sink;
  sink.fail = true;
  std::ostream failing(&sink);
  // The failure has to show twice: in the result and in the state of the stream.
  EXPECT_FALSE(ZtXMLio::writeToStream(order.get(), failing, ZtXMLio::COMPACT));
  EXPECT_TRUE(failing.bad());

  std::ostringstream out;
  CerrCapture cerr;
  // A null element writes nothing to the stream and leaves the same trace as output() without a
  // document.
  EXPECT_FALSE(ZtXMLio::writeToStream(nullptr, out, ZtXMLio::INDENTED));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(cerr.text(), traceReport("ZtXMLio::output()", "Error: no valid document to output"));
}

TEST(ZtXMLioWriter, AFailingNodeLeavesTreeAndWriterUsable) {
  const Tree root = element("r");
  root->appendElement("a");
  ZtXMLNode* thrower = root->appendChild(new ThrowingNode);
  EXPECT_THROW(ZtXMLio::writeToString(root.get()), std::runtime_error);
  // The exception must pass through without altering the tree: a and the throwing node are both
  // still there.
  EXPECT_EQ(root->getChildNodeCount(), 2);

  ZtXMLDocument document(root.get());
  ZtXMLio io(&document);
  io.setPolicy(ZtXMLio::COMPACT);
  EXPECT_THROW(io.output(), std::runtime_error);
  // removeChild hands the node over, so it is deleted here. The same io then writes the tree
  // cleanly, which shows that no partial text of the failed call was kept.
  delete root->removeChild(thrower);
  EXPECT_EQ(str(io.output()), "<r><a/></r>");
  // Detaches the tree from the document; root still owns it, and otherwise both would free it.
  document.setDocumentElement(nullptr);
}

// The error element stands in for the node alone: the text after it is still written. In the
// indented layout it starts at column 0, although the node is at depth 1, and ends its own line.
TEST(ZtXMLioWriter, NodeWithoutOwnOutputIsWrittenAsInternalError) {
  const Tree root = element("r");
  ZtXMLNode* bare = root->appendChild(new BareNode);
  root->appendText("x");
  // The class number comes from the node itself, so the expected text does not depend on its
  // value.
  const std::string report =
      traceReport("ZtXMLio::outputNode(ZtXMLNode*)",
                  "Error: Unsupported method called. isA() = " + std::to_string(bare->isA()));
  struct Case {
    ZtXMLio::_XMLOutputPolicy policy;
    std::string want;
  };
  for (const Case& c : {Case{ZtXMLio::INDENTED, "<r>\n<internal output error/>\n  x\n</r>\n"},
                        Case{ZtXMLio::COMPACT, "<r><internal output error/>x</r>"}}) {
    SCOPED_TRACE(c.policy);
    CerrCapture cerr;
    EXPECT_EQ(write(root.get(), c.policy), c.want);
    EXPECT_EQ(cerr.text(), report);
  }
}

// Records every outputNode call, then writes as ZtXMLio does.
class RecordingWriter : public ZtXMLio {
 public:
  explicit RecordingWriter(ZtXMLDocument* document) : ZtXMLio(document) {}
  void outputNode(const ZtXMLNode* n, int depth) override {
    note("N", depth);
    // The qualified name reaches the base version; an unqualified call would come back to this
    // override without end.
    ZtXMLio::outputNode(n, depth);
  }
  void outputNode(const ZtXMLElement* e, int depth) override {
    note("E", depth);
    ZtXMLio::outputNode(e, depth);
  }
  void outputNode(const ZtXMLCharacterData* c, int depth) override {
    note("C", depth);
    ZtXMLio::outputNode(c, depth);
  }
  void outputNode(const ZtXMLText* t, int depth) override {
    note("T", depth);
    ZtXMLio::outputNode(t, depth);
  }
  std::string calls;
  int deepest = 0;
  long count = 0;

 private:
  // Keeps labels such as E0 for the first 16 calls only, so that a walk over a million nodes does
  // not build a huge string; count and deepest take in the later calls too.
  void note(const char* kind, int depth) {
    if (count++ < 16) calls += std::string(kind) + std::to_string(depth) + " ";
    if (depth > deepest) deepest = depth;
  }
};

TEST(ZtXMLioWriter, EveryNodeIsWrittenThroughTheWritersOwnOverload) {
  ZtXMLDocument document(orderTree().release());
  RecordingWriter writer(&document);
  EXPECT_EQ(str(writer.output()), write(document.getDocumentElement(), ZtXMLio::INDENTED));
  // One call per node in document order: order at depth 0, its children at 1. The character data
  // gives a single C1 though it is written as two sections, and closing an element adds no call.
  EXPECT_EQ(writer.calls, "E0 E1 T1 C1 E1 ");
}

// At this depth a walk that nests one call per level could exhaust the call stack. The text has
// 999,999 * 3 + 4 + 999,999 * 4 = 6,999,997 characters.
TEST(ZtXMLioWriter, MillionLevelTreeInCompactLayout) {
  const int levels = 1000000;
  Tree root = element("d");
  ZtXMLElement* e = root.get();
  for (int i = 1; i < levels; ++i) e = e->appendElement("d");
  std::string want;
  for (int i = 1; i < levels; ++i) want += "<d>";
  want += "<d/>";
  for (int i = 1; i < levels; ++i) want += "</d>";

  EXPECT_EQ(write(root.get(), ZtXMLio::COMPACT), want);
  ZtXMLDocument document(root.get());
  RecordingWriter writer(&document);
  writer.setPolicy(ZtXMLio::COMPACT);
  EXPECT_EQ(writer.output().length(), want.size());
  EXPECT_EQ(writer.count, levels);
  // Depths count from 0, so a million levels end at 999,999.
  EXPECT_EQ(writer.deepest, levels - 1);
  // Leaves root as the sole owner before the document is destroyed.
  document.setDocumentElement(nullptr);
}

// Below ztxml::kIndentDepthLimit levels the indented layout indents no
// further: the text stays linear in the depth and reads back to the same tree.
TEST(ZtXMLioWriter, IndentationStopsGrowingAtTheDepthLimit) {
  const int limit = ztxml::kIndentDepthLimit;
  for (int depth : {limit - 1, limit, limit + 1, 3 * limit}) {
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    Tree root = element("d");
    ZtXMLElement* bottom = root.get();
    for (int i = 0; i < depth; ++i) bottom = bottom->appendElement("d");
    bottom->appendText("t");
    bottom->appendCharacterData("c");
    // Two spaces per level up to the limit. With depth = limit + 1, the elements at limit and
    // limit + 1 and the text below them all get 2 * limit spaces.
    auto margin = [limit](int d) { return std::string(2 * std::min(d, limit), ' '); };
    std::string want;
    for (int d = 0; d <= depth; ++d) want += margin(d) + "<d>\n";
    want += margin(depth + 1) + "t\n" + margin(depth + 1) + "<![CDATA[c]]>\n";
    for (int d = depth; d >= 0; --d) want += margin(d) + "</d>\n";
    const std::string written = write(root.get(), ZtXMLio::INDENTED);
    EXPECT_EQ(written, want);
    RWEString error;
    Tree again(ZtXMLio::elementFromString(written.c_str(), &error));
    ASSERT_NE(again, nullptr) << str(error);
    // The line ends and margins added by the layout must not count as a difference once the text
    // is read back; a result other than 0 means that the trees match.
    EXPECT_NE(again->deepCompare(*root), 0);
  }
}

// A node's output picks the base overload for its own class, so each of the four nodes yields its
// own report. The base only reports and does not throw.
TEST(ZtXMLioWriter, BaseFallbacksReportTheCall) {
  class PlainIo : public ZtXMLioBase {
   public:
    PlainIo() : ZtXMLioBase(nullptr) {}
  } io;
  ZtXMLElement e(nullptr, "e");
  ZtXMLCharacterData c(nullptr, "c");
  ZtXMLText t(nullptr, "t");
  BareNode n;
  struct Case {
    ZtXMLNode* node;
    std::string report;
  };
  const std::string bareId = std::to_string(n.isA());
  const std::vector<Case> cases = {
      {&e, "ERROR: internal - ZtXMLioBase::outputElement(ZtXMLElement*) called - isA() = 256\n"},
      {&c, "ERROR: internal - ZtXMLioBase::outputNode(ZtXMLCharacterData*) called - isA() = 259\n"},
      {&t, "ERROR: internal - ZtXMLioBase::outputNode(ZtXMLText*) called - isA() = 260\n"},
      {&n,
       "ERROR: internal - ZtXMLioBase::outputNode(ZtXMLNode*) called - isA() = " + bareId + "\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.report);
    CerrCapture cerr;
    k.node->output(io, 3);
    EXPECT_EQ(cerr.text(), k.report);
  }
  {
    // The enclosing block ends this capture before the next begins, so parse is judged by its own
    // output alone.
    CerrCapture cerr;
    EXPECT_EQ(str(io.output()), "<internal output error/>\n");
    EXPECT_EQ(cerr.text(), "ERROR: internal - ZtXMLioBase::output called\n");
  }
  CerrCapture cerr;
  // parse fails in another way than output: it returns 0 and stores a message, with nothing on
  // cerr.
  EXPECT_EQ(io.parse("<a/>"), 0);
  EXPECT_EQ(str(io.errorMessage()), "internal - No parse method defined");
  EXPECT_EQ(cerr.text(), "");
}

}  // namespace
