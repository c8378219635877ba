/*
 * Checks the range views over an element's children, child elements and attributes against the
 * older index and cursor calls. Each comparison collects pointers from both ways of walking and
 * expects equal vectors, which proves the same objects in the same order. Further tests change the
 * tree through the views, pass their iterators to standard algorithms, and walk a lookup result as
 * elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "foundation/RWOrdered.h"

namespace {

// An element class of its own: the element views must yield it too.
class Derived : public ZtXMLElement {
 public:
  Derived(ZtXMLNode* parent, const RWEString& name) : ZtXMLElement(parent, name) {}
};

// Children of the given kinds ("e" element, "d" derived element, "t" text,
// "c" character data), named or filled with their position.
void fill(ZtXMLElement& root, const std::string& kinds) {
  // The label is the position among all children, not among those of one kind: in "tet" the
  // element is named "1".
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const RWEString label(std::to_string(i));
    switch (kinds[i]) {
      case 'e':
        root.appendElement(label);
        break;
      case 'd':
        // appendElement() cannot make a Derived, so the node is built first, without a parent, and
        // then handed over.
        root.appendChild(new Derived(nullptr, label));
        break;
      case 't':
        root.appendText(label);
        break;
      // Takes "c", and any other letter too, so a mistyped kind silently becomes character data.
      default:
        root.appendCharacterData(label);
    }
  }
}

// Checked at compile time: a view of a const element must yield const references, or a reader
// could change the tree through it. std::declval stands in for an element without creating one.
static_assert(
    std::is_same_v<decltype(*std::declval<ZtXMLElement&>().children().begin()), ZtXMLNode&>);
static_assert(std::is_same_v<decltype(*std::declval<const ZtXMLElement&>().children().begin()),
                             const ZtXMLNode&>);
static_assert(std::is_same_v<decltype(*std::declval<ZtXMLElement&>().childElements().begin()),
                             ZtXMLElement&>);
static_assert(std::is_same_v<decltype(*std::declval<const ZtXMLElement&>().childElements().begin()),
                             const ZtXMLElement&>);
static_assert(
    std::is_same_v<decltype(*std::declval<ZtXMLElement&>().attributes().begin()), ZtXMLAttr&>);
static_assert(std::is_same_v<decltype(*std::declval<const ZtXMLElement&>().attributes().begin()),
                             const ZtXMLAttr&>);

TEST(ElementRanges, ChildrenAndChildElementsFollowTheIndexAndCursorForms) {
  // Includes no children at all, no elements among the children, and elements at the start, at the
  // end and next to each other, where a view that skips other nodes could go wrong.
  const char* const cases[] = {"", "e", "t", "d", "ee", "tet", "ctdte", "tttt", "eeteeddc"};
  for (const char* kinds : cases) {
    SCOPED_TRACE(kinds);
    ZtXMLElement root(nullptr, "root");
    fill(root, kinds);

    std::vector<const ZtXMLNode*> byIndex;
    for (int i = 0; i < root.getChildNodeCount(); ++i) byIndex.push_back(root.getChildNode(i));
    std::vector<const ZtXMLNode*> byRange;
    for (ZtXMLNode& child : root.children()) byRange.push_back(&child);
    EXPECT_EQ(byRange, byIndex);
    const ZtXMLElement& constRoot = root;
    std::vector<const ZtXMLNode*> byConstRange;
    for (const ZtXMLNode& child : constRoot.children()) byConstRange.push_back(&child);
    EXPECT_EQ(byConstRange, byIndex);
    EXPECT_EQ(root.children().empty(), byIndex.empty());

    std::vector<const ZtXMLElement*> byCursor;
    // getElement() moves position past the element it returns. For "tet" the first call returns
    // child 1 and sets position to 2; the next passes the last text and returns null, which ends
    // the loop.
    int position = 0;
    while (const ZtXMLElement* e = root.getElement(position, nullptr)) byCursor.push_back(e);
    std::vector<const ZtXMLElement*> byElements;
    for (ZtXMLElement& child : root.childElements()) byElements.push_back(&child);
    EXPECT_EQ(byElements, byCursor);
    std::vector<const ZtXMLElement*> byConstElements;
    for (const ZtXMLElement& child : constRoot.childElements()) byConstElements.push_back(&child);
    EXPECT_EQ(byConstElements, byCursor);
    EXPECT_EQ(root.childElements().empty(), byCursor.empty());
  }
}

TEST(ElementRanges, AttributesFollowTheIndexForm) {
  // The count 0 covers an element without attributes, whose begin() and end() must be equal.
  for (int count : {0, 1, 2, 5}) {
    SCOPED_TRACE(count);
    ZtXMLElement e(nullptr, "e");
    for (int i = 0; i < count; ++i) e.setAttribute(std::to_string(i), "v", 0);
    std::vector<const ZtXMLAttr*> byIndex;
    for (int i = 0; i < e.getAttributeCount(); ++i) byIndex.push_back(e.getAttributeNode(i));
    std::vector<const ZtXMLAttr*> byRange;
    for (ZtXMLAttr& a : e.attributes()) byRange.push_back(&a);
    EXPECT_EQ(byRange, byIndex);
    EXPECT_EQ(std::distance(e.attributes().begin(), e.attributes().end()), count);
  }
}

TEST(ElementRanges, ViewsChangeWhatTheyYieldAndWorkWithAlgorithms) {
  ZtXMLElement root(nullptr, "root");
  // Elements "0" and "2", with texts at positions 1 and 3.
  fill(root, "etet");
  // The view yields the tree's own elements, so what is set here is still there after the loop.
  for (ZtXMLElement& child : root.childElements()) child.setAttribute("seen", "yes", 0);
  ZtXMLElement& first = *root.childElements().begin();
  for (ZtXMLAttr& a : first.attributes()) a.value = "changed";
  EXPECT_EQ(first.getAttribute("seen", 1), "changed");
  // Only the attributes of the first element were changed, so element "2" keeps its "yes".
  EXPECT_EQ(root.getNamedElement("2")->getAttribute("seen", 1), "yes");

  // Each children() call makes a separate view, so iterators from two views of the same element
  // must work together as one range. The same holds for childElements() below.
  const auto texts = std::count_if(root.children().begin(), root.children().end(),
                                   [](const ZtXMLNode& n) { return n.getNodeType() != 0; });
  EXPECT_EQ(texts, 2);
  const auto found = std::find_if(root.childElements().begin(), root.childElements().end(),
                                  [](const ZtXMLElement& e) { return e.getName() == "2"; });
  // The iterator is used after the view it came from is gone, so it must not depend on that view
  // object.
  ASSERT_NE(found, root.childElements().end());
  EXPECT_EQ(&*found, root.getChildNode(2));
  EXPECT_EQ(found->getName(), "2");
}

TEST(ElementRanges, LookupResultsAsElements) {
  ZtXMLElement root(nullptr, "root");
  for (const char* name : {"a", "b", "a"}) root.appendElement(name)->appendElement("x");
  // These paths find two, two, one and no elements; the last checks that an empty result gives an
  // empty range.
  for (const char* path : {"a", "a.x", "b.x", "c"}) {
    SCOPED_TRACE(path);
    const RWOrdered found = root.getNamedElements(path);
    std::vector<const ZtXMLElement*> byIndex;
    for (std::size_t i = 0; i < found.entries(); ++i)
      byIndex.push_back(static_cast<const ZtXMLElement*>(found[i]));
    std::vector<const ZtXMLElement*> byRange;
    for (ZtXMLElement& e : ztxml::elementsIn(found)) byRange.push_back(&e);
    EXPECT_EQ(byRange, byIndex);
  }
}

}  // namespace
