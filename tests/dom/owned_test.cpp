/*
 * Tests the free functions in ztxml that pass DOM nodes and attributes as std::unique_ptr, next to
 * the raw member functions. A node given to a tree empties the caller's pointer, and a node taken
 * out comes back in a new one. When the tree refuses a node or has nothing to replace, the
 * caller's pointer must stay filled, so that the node always has exactly one owner.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLOwned.h"
#include "dom/ZtXMLText.h"
#include "foundation/ZtException.h"

namespace {

struct Tree {
  ZtXMLElement root{nullptr, "root"};
  Tree() {
    root.setAttribute("k", "v", 0);
    // Adds a second attribute named "k" and does not overwrite the first, so removing "k" once
    // makes "w" the value found.
    root.setAttribute("k", "w", 0);
    root.appendElement("a")->appendText("t");
    root.appendElement("b");
  }
};

TEST(OwnedForms, DeepCopyEqualsTheCopyConstructorsCopy) {
  const Tree t;
  const std::unique_ptr<ZtXMLElement> copy = ztxml::deepCopy(t.root);
  EXPECT_EQ(copy->deepCompare(t.root), 1);
  EXPECT_EQ(copy->getParentNode(), nullptr);
  // Equal content is not enough: the copy must have child nodes of its own.
  EXPECT_NE(copy->getChildNode(0), t.root.getChildNode(0));
}

TEST(OwnedForms, AppendChildTakesTheNodeOrLeavesItWithTheCaller) {
  Tree t;
  auto child = std::make_unique<ZtXMLElement>(nullptr, "c");
  // Passed as an lvalue, so the function can empty the pointer on success and leave it filled on
  // refusal. The returned reference is then the way to reach the node.
  ZtXMLElement& added = ztxml::appendChild(t.root, child);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(t.root.getChildNode(2), &added);
  EXPECT_EQ(added.getParentNode(), &t.root);
  ZtXMLText& text = ztxml::appendChild(t.root, std::make_unique<ZtXMLText>(nullptr, "x"));
  EXPECT_EQ(t.root.getChildNode(3), &text);

  // A node with another parent is refused; it stays in the caller's pointer.
  ZtXMLElement other(nullptr, "other");
  auto refused = std::make_unique<ZtXMLElement>(&other, "r");
  EXPECT_THROW(ztxml::appendChild(t.root, refused), ZtException);
  EXPECT_NE(refused, nullptr);
  // Still a, b, c and the text "x"; the refused node left no trace.
  EXPECT_EQ(t.root.getChildNodeCount(), 4);
}

TEST(OwnedForms, RemovalsMatchTheRawForms) {
  // Two equal trees, one for each form, so that the results and what remains can be compared.
  Tree owned, raw;
  ZtXMLNode& a = *owned.root.getChildNode(0);
  const std::unique_ptr<ZtXMLNode> removed = ztxml::removeChild(owned.root, a);
  const std::unique_ptr<ZtXMLNode> rawRemoved(raw.root.removeChild(raw.root.getChildNode(0)));
  EXPECT_EQ(removed.get(), &a);
  EXPECT_EQ(removed->deepCompare(*rawRemoved), 1);
  EXPECT_EQ(owned.root.deepCompare(raw.root), 1);
  // Null here matters: removed still owns the node, and a second pointer to it would delete it
  // twice.
  EXPECT_EQ(ztxml::removeChild(owned.root, *removed), nullptr);  // no longer a child

  const std::unique_ptr<ZtXMLAttr> attribute = ztxml::removeAttribute(owned.root, "k");
  const std::unique_ptr<ZtXMLAttr> rawAttribute(raw.root.removeAttribute("k"));
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->value, rawAttribute->value);
  EXPECT_EQ(owned.root.getAttribute("k", 1), "w");
  EXPECT_EQ(ztxml::removeAttribute(owned.root, "none"), nullptr);
}

TEST(OwnedForms, ReplaceChildHandsBackTheOldNodeOrKeepsTheNewOne) {
  Tree t;
  ZtXMLNode& b = *t.root.getChildNode(1);
  auto replacement = std::make_unique<ZtXMLElement>(nullptr, "new");
  // The new node takes the old one's place at position 1, and the old one now belongs to the
  // caller.
  const std::unique_ptr<ZtXMLNode> old = ztxml::replaceChild(t.root, replacement, b);
  EXPECT_EQ(old.get(), &b);
  EXPECT_EQ(replacement, nullptr);
  EXPECT_EQ(t.root.getNamedElement("new"), t.root.getChildNode(1));

  auto unused = std::make_unique<ZtXMLElement>(nullptr, "unused");
  EXPECT_EQ(ztxml::replaceChild(t.root, unused, *old), nullptr);  // old is no child now
  EXPECT_NE(unused, nullptr);
  EXPECT_EQ(t.root.getChildNodeCount(), 2);
}

}  // namespace
