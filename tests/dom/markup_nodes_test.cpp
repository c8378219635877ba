// Comments and processing instructions: nodes of their own, copied, compared,
// hashed and walked with the trees that hold them, and held by a document
// around its root.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLElementsByAttr.h"
#include "dom/ZtXMLProcessingInstruction.h"
#include "dom/ZtXMLText.h"
#include "dom/ZtXMLTreeWalker.h"
#include "foundation/ZtException.h"
#include "tests/support/tree_picture.h"

namespace {

// Children sit at fixed places that the tests below rely on: the comment is child 0 of the root,
// item is child 1, and inside item the instruction comes before the text. The raw new pointers
// passed to appendChild belong to the tree from then on, so only the root needs a unique_ptr.
std::unique_ptr<ZtXMLElement> tree(const char* comment, const char* target, const char* data) {
  auto root = std::make_unique<ZtXMLElement>(nullptr, "r");
  root->appendChild(new ZtXMLComment(nullptr, comment));
  ZtXMLElement* item = root->appendElement("item");
  item->setAttribute("k", "v", 0);
  item->appendChild(new ZtXMLProcessingInstruction(nullptr, target, data));
  item->appendText("t");
  return root;
}

TEST(MarkupNodes, TypesAndContent) {
  const ZtXMLComment comment(nullptr, " c ");
  const ZtXMLProcessingInstruction instruction(nullptr, "pi", "d");
  EXPECT_EQ(comment.getNodeType(), ZtXMLNode::COMMENT_NODE);
  EXPECT_EQ(instruction.getNodeType(), ZtXMLNode::PROCESSING_INSTRUCTION_NODE);
  EXPECT_EQ(ZtXMLNode::COMMENT_NODE, 3);
  EXPECT_EQ(ZtXMLNode::PROCESSING_INSTRUCTION_NODE, 4);
  const ZtXMLComment copy(comment);
  EXPECT_EQ(copy.data, " c ");
  ZtXMLProcessingInstruction assigned;
  assigned = instruction;
  EXPECT_EQ(assigned.target, "pi");
  EXPECT_EQ(assigned.data, "d");
}

// Each unequal case differs from the reference tree in one detail, except the traded one, which
// holds the same strings in swapped roles, so a comparison or hash that ignored which field a
// string is in would fail there.
TEST(MarkupNodes, CompareAndHashWithTheirTree) {
  struct Case {
    const char* what;
    std::unique_ptr<ZtXMLElement> other;
    int equal;
  };
  Case cases[] = {
      {"the same", tree(" c ", "pi", "d"), 1},
      {"another comment", tree(" C ", "pi", "d"), 0},
      {"another target", tree(" c ", "pj", "d"), 0},
      {"another instruction's data", tree(" c ", "pi", "e"), 0},
      {"target and data traded", tree(" c ", "d", "pi"), 0},
  };
  const auto mine = tree(" c ", "pi", "d");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(mine->deepCompare(*c.other), c.equal);
    EXPECT_EQ(c.other->deepCompare(*mine), c.equal);
    // Equal trees must hash alike; different hashes for unequal trees are no general guarantee of
    // a hash, only what these fixed strings are expected to give.
    EXPECT_EQ(mine->getHashValue() == c.other->getHashValue(), c.equal == 1);
  }
  // A comment is not text, nor an instruction, whatever it holds.
  const ZtXMLComment comment(nullptr, "x");
  const ZtXMLText text(nullptr, "x");
  // The target repeats the comment's text and the data is empty, so no differing text helps to
  // tell the two nodes apart.
  const ZtXMLProcessingInstruction instruction(nullptr, "x", "");
  EXPECT_EQ(comment.deepCompare(text), 0);
  EXPECT_EQ(text.deepCompare(comment), 0);
  EXPECT_EQ(comment.deepCompare(instruction), 0);
}

TEST(MarkupNodes, CopiedAndWalkedWithTheirTree) {
  const auto original = tree(" c ", "pi", "d");
  const std::unique_ptr<ZtXMLElement> copy(static_cast<ZtXMLElement*>(original->copy()));
  EXPECT_EQ(picture(*copy), "r[!' c ' item(k=v)[?pi'd' T't']]");
  EXPECT_EQ(copy->deepCompare(*original), 1);
  EXPECT_NE(copy->getChildNode(0), original->getChildNode(0));
  // The copied child must point to the new root; a link still leading to the original would dangle
  // once that tree is gone.
  EXPECT_EQ(copy->getChildNode(0)->getParentNode(), copy.get());

  std::string events;
  for (ZtXMLTreeWalker walk(*original); walk.next();) {
    // Skips elements and the leaving steps of the walk, so each other node adds one entry of type,
    // @ and depth. The comment under the root gives 3@1, and the instruction and text inside item
    // give 4@2 and 2@2.
    if (!walk.leaving() && walk.element() == nullptr)
      events +=
          std::to_string(walk.node()->getNodeType()) + "@" + std::to_string(walk.depth()) + " ";
  }
  EXPECT_EQ(events, "3@1 4@2 2@2 ");

  // Lookups and the index see the elements only.
  EXPECT_EQ(original->getNamedElement("item"), original->getChildNode(1));
  EXPECT_EQ(original->getCharacterData(), nullptr);
  const ZtXMLElementsByAttr index(*original, "item", "k");
  EXPECT_EQ(index.stringValueCount(), 1u);
}

TEST(MarkupNodes, DocumentHoldsNodesAroundTheRoot) {
  ZtXMLDocument document(new ZtXMLElement(nullptr, "r"));
  auto* first = new ZtXMLComment(nullptr, "first");
  document.appendBeforeRoot(first);
  document.setDoctype("<!DOCTYPE r>");
  document.appendBeforeRoot(new ZtXMLProcessingInstruction(nullptr, "pi", ""));
  document.appendAfterRoot(new ZtXMLComment(nullptr, "last"));
  // The position counts the nodes already placed before the root when the doctype was set: one
  // comment, so 1, and the instruction appended afterwards does not move it.
  EXPECT_EQ(document.getDoctypePosition(), 1u);
  ASSERT_EQ(document.nodesBeforeRoot().size(), 2u);
  EXPECT_EQ(document.nodesBeforeRoot()[0].get(), first);
  EXPECT_EQ(picture(*document.nodesAfterRoot()[0]), "!'last'");

  // A node with an owner stays with it; so does one the document holds.
  ZtXMLElement element(nullptr, "e");
  ZtXMLComment* child = new ZtXMLComment(nullptr, "child");
  element.appendChild(child);
  const struct {
    const char* what;
    ZtXMLNode* node;
    const char* message;
  } refused[] = {
      {"null", nullptr, "ZtXMLDocument::appendAfterRoot - null node"},
      {"an element's child", child, "ZtXMLDocument::appendAfterRoot - node already has an owner"},
      {"held already", first, "ZtXMLDocument::appendAfterRoot - node already has an owner"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    try {
      document.appendAfterRoot(c.node);
      ADD_FAILURE() << "not refused";
    } catch (const ZtException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Still just the last comment: a refused node must not stay in the list, or it would end up with
  // two owners.
  EXPECT_EQ(document.nodesAfterRoot().size(), 1u);
  // Nor may an element take a node the document holds.
  EXPECT_THROW(element.appendChild(first), ZtException);
}

}  // namespace
