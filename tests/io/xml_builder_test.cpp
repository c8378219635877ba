/*
 * Tests XMLBuilder, which grows an element tree through chained calls and reports misuse with
 * ZtException. The builder keeps track of the open elements: startElement opens one below the
 * innermost, the attribute and text calls work on the innermost, and endElement closes it. top()
 * shares the root through a counted pointer, so a tree lives on as long as somebody holds it. The
 * tests inspect the tree directly or as compact text, and check after a failed call what is left
 * and that building can go on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "foundation/ZtException.h"
#include "io/XMLBuilder.h"
#include "io/ZtXMLio.h"
#include "tests/io/deletion_probe.h"

namespace {

TEST(XMLBuilder, ChainedCallsBuildTheTree) {
  XMLBuilder builder;
  EXPECT_TRUE(builder.top().isNull());
  // Setting k twice adds two attributes in call order instead of replacing the value, as the
  // checks below show.
  builder.startElement("A")
      .setAttribute("k", "1")
      .setAttribute("k", "2")
      .startElement("B")
      .addText("x")
      .addCDATA("y")
      .endElement("B")
      .endElement("A");
  SmartPtr<ZtXMLElement> top = builder.top();
  // A fatal check, since the lines below follow the pointer.
  ASSERT_FALSE(top.isNull());
  EXPECT_EQ(top->getName(), "A");
  ASSERT_EQ(top->getAttributeCount(), 2);
  EXPECT_EQ(top->getAttributeNode(0)->value, "1");
  EXPECT_EQ(top->getAttributeNode(1)->value, "2");
  ASSERT_EQ(top->getChildNodeCount(), 1);
  const ZtXMLElement* b = dynamic_cast<const ZtXMLElement*>(top->getChildNode(0));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getName(), "B");
  EXPECT_EQ(b->getParentNode(), top.get());
  ASSERT_EQ(b->getChildNodeCount(), 2);
  EXPECT_EQ(b->getChildNode(0)->getNodeType(), ZtXMLNode::TEXT_NODE);
  EXPECT_EQ(dynamic_cast<const ZtXMLText*>(b->getChildNode(0))->data, "x");
  EXPECT_EQ(b->getChildNode(1)->getNodeType(), ZtXMLNode::CHARACTER_DATA_NODE);
  EXPECT_EQ(dynamic_cast<const ZtXMLCharacterData*>(b->getChildNode(1))->data, "y");
}

TEST(XMLBuilder, MisnamedEndClosesAndThrows) {
  XMLBuilder builder;
  builder.startElement("A").startElement("B");
  try {
    builder.endElement("C");
    ADD_FAILURE() << "no exception";
  } catch (const ZtException& e) {
    EXPECT_STREQ(e.why(), "internal - closing misnamed element C");
  }
  // B was closed in spite of the wrong name, so A is the innermost open element and the text
  // becomes its second child, after B.
  EXPECT_EQ(builder.currentElement().getName(), "A");
  builder.addText("after");
  EXPECT_EQ(builder.top()->getChildNodeCount(), 2);
}

TEST(XMLBuilder, NewRootReleasesThePreviousTree) {
  // Raised by each probe when it is destroyed, so it tells how many of the trees holding one are
  // gone.
  int deleted = 0;
  XMLBuilder builder;
  builder.startElement("first");
  builder.currentElement().appendChild(new DeletionProbe(deleted));
  builder.endElement();
  // A second holder for the first tree, which must therefore survive when the builder moves on to
  // a new root.
  SmartPtr<ZtXMLElement> kept = builder.top();
  builder.startElement("second");
  builder.currentElement().appendChild(new DeletionProbe(deleted));
  builder.endElement();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(kept->getName(), "first");
  EXPECT_EQ(builder.top()->getName(), "second");
  builder.startElement("third");
  EXPECT_EQ(deleted, 1);  // "second" had no other holder
  EXPECT_EQ(builder.currentElement().getParentNode(), nullptr);
  // Gives up the last hold on the first tree, so its probe goes as well and the count rises from 1
  // to 2.
  kept.detachCountedPtr();
  EXPECT_EQ(deleted, 2);
}

TEST(XMLBuilder, NeedsAnOpenElement) {
  struct Case {
    const char* message;
    std::function<void(XMLBuilder&)> call;
  };
  const Case cases[] = {
      {"XMLBuilder::endElement - no open element", [](XMLBuilder& b) { b.endElement(); }},
      {"XMLBuilder::endElement - no open element", [](XMLBuilder& b) { b.endElement("A"); }},
      {"XMLBuilder::currentElement - no open element", [](XMLBuilder& b) { b.currentElement(); }},
      {"XMLBuilder::setAttribute - no open element",
       [](XMLBuilder& b) { b.setAttribute("k", "v"); }},
      {"XMLBuilder::addCDATA - no open element", [](XMLBuilder& b) { b.addCDATA("c"); }},
      {"XMLBuilder::addText - no open element", [](XMLBuilder& b) { b.addText("t"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Two states without an open element: a new builder, and one whose only element is closed but
    // still reachable through top().
    for (bool afterATree : {false, true}) {
      XMLBuilder builder;
      if (afterATree) builder.startElement("A").endElement("A");
      try {
        c.call(builder);
        ADD_FAILURE() << "no exception";
      } catch (const ZtException& e) {
        EXPECT_STREQ(e.why(), c.message);
      }
      // A refused call neither creates a root nor drops the finished one, and the check below
      // shows that it adds no child either.
      EXPECT_EQ(builder.top().isNull(), !afterATree);
      if (afterATree) {
        EXPECT_EQ(builder.top()->getChildNodeCount(), 0);
      }
    }
  }
}

// The tree can be changed through top() or currentElement(): once open
// elements are no longer in it, the next call throws and forgets them, and the
// calls after it work on the open elements that remain. No call follows a
// pointer into freed memory (the address sanitizer build checks that).
TEST(XMLBuilder, OpenElementsTakenFromTheTreeAreForgotten) {
  struct Case {
    const char* label;
    std::function<void(XMLBuilder&)> take;
    const char* after;  // the tree once "k"="v" went to the innermost open element left
  };
  const Case cases[] = {
      {"clearAndDestroy of the root", [](XMLBuilder& b) { b.top()->clearAndDestroy(1, 1); },
       "<A k=\"v\"/>"},
      {"removeChild of the open C, deleted",
       [](XMLBuilder& b) {
         // This is B, the first child of A; its own first child is C, which is still open when it
         // is deleted.
         ZtXMLElement* open = static_cast<ZtXMLElement*>(b.top()->getChildNode(0));
         delete open->removeChild(open->getChildNode(0));
       },
       "<A><B k=\"v\"/></A>"},
      {"removeChild of the open B, deleted",
       [](XMLBuilder& b) { delete b.top()->removeChild(b.top()->getChildNode(0)); },
       "<A k=\"v\"/>"},
      {"assignment of the root",
       [](XMLBuilder& b) {
         // The new B and C have the names of the old ones but are other objects, so the builder
         // must not take them for its open elements: k goes to A.
         ZtXMLElement other(nullptr, "A");
         other.appendElement("B")->appendElement("C");
         *b.top() = other;
       },
       "<A k=\"v\"><B><C/></B></A>"},
  };
  // endElement and currentElement are included because calls that add nothing must notice the loss
  // too.
  const std::function<void(XMLBuilder&)> calls[] = {
      [](XMLBuilder& b) { b.setAttribute("x", "y"); }, [](XMLBuilder& b) { b.addText("t"); },
      [](XMLBuilder& b) { b.addCDATA("c"); },          [](XMLBuilder& b) { b.startElement("D"); },
      [](XMLBuilder& b) { b.endElement(); },           [](XMLBuilder& b) { b.currentElement(); },
  };
  for (const Case& c : cases) {
    // Each call gets a new builder, because the first failing call already forgets the lost
    // elements and a second one would no longer throw.
    for (std::size_t i = 0; i < std::size(calls); ++i) {
      SCOPED_TRACE(std::string(c.label) + ", call " + std::to_string(i));
      XMLBuilder builder;
      builder.startElement("A").startElement("B").startElement("C");
      c.take(builder);
      // Taken after the change to the tree but before the call, so the comparison below shows that
      // the throwing call itself altered nothing.
      const std::string before =
          ZtXMLio::writeToString(builder.top().get(), ZtXMLio::COMPACT).std();
      try {
        calls[i](builder);
        ADD_FAILURE() << "no exception";
      } catch (const ZtException& e) {
        // Cuts off the method name in front of the first " - ", as it differs from call to call.
        EXPECT_EQ(std::string(e.why()).substr(std::string(e.why()).find(" - ")),
                  " - open element left the tree");
      }
      EXPECT_EQ(ZtXMLio::writeToString(builder.top().get(), ZtXMLio::COMPACT).std(), before);
      // Building goes on with what is left: B if only C was taken, otherwise A.
      builder.setAttribute("k", "v");
      EXPECT_EQ(ZtXMLio::writeToString(builder.top().get(), ZtXMLio::COMPACT).std(), c.after);
    }
  }
}

}  // namespace
