/*
 * Tests the child list of an element: insertion, removal, replacement, reading by index or cursor,
 * and clearing. Most tables build a fresh Family per case, run one action on it and compare the
 * list as text through childList, then check the parent links, because list and links must agree
 * after success and after refusal alike. Ownership follows the list: an inserted node is destroyed
 * by its element, a removed or replaced one belongs to the caller. Misuse throws and leaves both
 * trees as they were.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "foundation/RWBoundsErr.h"
#include "foundation/ZtException.h"

namespace {

// Child names (elements) or texts (text and CDATA), comma-separated.
std::string childList(const ZtXMLElement& e) {
  std::string out;
  for (int i = 0; i < e.getChildNodeCount(); ++i) {
    const ZtXMLNode* n = e.getChildNode(i);
    if (i != 0) out += ",";
    // Text and CDATA nodes can both be read as ZtXMLCharacterData, so one cast serves for both; a
    // node of another type would break it.
    if (n->getNodeType() == ZtXMLNode::ELEMENT_NODE)
      out += static_cast<const ZtXMLElement*>(n)->getName().std();
    else
      out += static_cast<const ZtXMLCharacterData*>(n)->data.std();
  }
  return out;
}

// root with the children a, b, c; x is a detached element, other a second tree.
struct Family {
  // Members are initialised in declaration order, so root and other must come before the pointers
  // that are filled by appending to them.
  ZtXMLElement root{nullptr, "root"};
  ZtXMLElement other{nullptr, "other"};
  ZtXMLElement* a = root.appendElement("a");
  ZtXMLElement* b = root.appendElement("b");
  ZtXMLElement* c = root.appendElement("c");
  ZtXMLElement* x = new ZtXMLElement(nullptr, "x");
  ZtXMLElement* foreign = other.appendElement("foreign");
  ~Family() {
    // A null parent link means that no element took x, so it is deleted here. Otherwise root
    // deletes it, as the members are destroyed after this body has run.
    if (x->getParentNode() == nullptr) delete x;
  }
};

TEST(ElementChildren, InsertionsPlaceTheNodeAndAdoptIt) {
  struct Case {
    const char* what;
    std::function<void(Family&)> act;
    const char* want;
  };
  // insertAt takes the position the new node will have: 1 gives a,x,b,c. Both -1 and an index past
  // the end append, and insertBefore appends too when its reference is null or not a child of
  // root.
  const Case cases[] = {
      {"appendChild", [](Family& f) { EXPECT_EQ(f.root.appendChild(f.x), f.x); }, "a,b,c,x"},
      {"insertAt(-1)", [](Family& f) { f.root.insertAt(-1, f.x); }, "a,b,c,x"},
      {"insertAt(0)", [](Family& f) { f.root.insertAt(0, f.x); }, "x,a,b,c"},
      {"insertAt(1)", [](Family& f) { f.root.insertAt(1, f.x); }, "a,x,b,c"},
      {"insertAt(3)", [](Family& f) { f.root.insertAt(3, f.x); }, "a,b,c,x"},
      {"insertAt(99)", [](Family& f) { f.root.insertAt(99, f.x); }, "a,b,c,x"},
      {"insertBefore(b)", [](Family& f) { f.root.insertBefore(f.x, f.b); }, "a,x,b,c"},
      {"insertBefore(a)", [](Family& f) { f.root.insertBefore(f.x, f.a); }, "x,a,b,c"},
      {"insertBefore(null)", [](Family& f) { f.root.insertBefore(f.x, nullptr); }, "a,b,c,x"},
      {"insertBefore(not a child)", [](Family& f) { f.root.insertBefore(f.x, f.foreign); },
       "a,b,c,x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Family f;
    c.act(f);
    EXPECT_EQ(childList(f.root), c.want);
    EXPECT_EQ(f.x->getParentNode(), &f.root);
    EXPECT_EQ(childList(f.other), "foreign");
  }
}

TEST(ElementChildren, RemovalAndReplacementHandOverOwnership) {
  struct Case {
    const char* what;
    std::function<ZtXMLNode*(Family&)> act;
    std::function<ZtXMLNode*(Family&)> wantResult;
    const char* wantChildren;
  };
  // In replaceChild(x, b) the new node comes first and the old one is returned. Replacing b by
  // itself returns null, so the caller does not get, and delete, a node that is still listed.
  const Case cases[] = {
      {"removeChild(b)", [](Family& f) { return f.root.removeChild(f.b); },
       [](Family& f) -> ZtXMLNode* { return f.b; }, "a,c"},
      {"removeChild(null)", [](Family& f) { return f.root.removeChild(nullptr); },
       [](Family&) -> ZtXMLNode* { return nullptr; }, "a,b,c"},
      {"removeChild(not a child)", [](Family& f) { return f.root.removeChild(f.foreign); },
       [](Family&) -> ZtXMLNode* { return nullptr; }, "a,b,c"},
      {"replaceChild(x, b)", [](Family& f) { return f.root.replaceChild(f.x, f.b); },
       [](Family& f) -> ZtXMLNode* { return f.b; }, "a,x,c"},
      {"replaceChild(x, not a child)",
       [](Family& f) { return f.root.replaceChild(f.x, f.foreign); },
       [](Family&) -> ZtXMLNode* { return nullptr; }, "a,b,c"},
      {"replaceChild(b, b)", [](Family& f) { return f.root.replaceChild(f.b, f.b); },
       [](Family&) -> ZtXMLNode* { return nullptr; }, "a,b,c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Family f;
    ZtXMLNode* got = c.act(f);
    // Compared before the delete below, which leaves f.b dangling in the first and fourth cases.
    EXPECT_EQ(got, c.wantResult(f));
    EXPECT_EQ(childList(f.root), c.wantChildren);
    if (got != nullptr) {
      EXPECT_EQ(got->getParentNode(), nullptr);
      // The caller owns a node that was taken out; root no longer lists it and would not free it.
      delete got;
    }
    // Every node still listed points back to root; x only when it was taken.
    for (int i = 0; i < f.root.getChildNodeCount(); ++i)
      EXPECT_EQ(f.root.getChildNode(i)->getParentNode(), &f.root);
    const bool xListed = childList(f.root).find('x') != std::string::npos;
    EXPECT_EQ(f.x->getParentNode(), xListed ? &f.root : nullptr);
    EXPECT_EQ(f.foreign->getParentNode(), &f.other);
  }
}

TEST(ElementChildren, MisuseIsRefusedWithoutChangingTheTree) {
  struct Case {
    const char* what;
    std::function<void(Family&)> act;
    const char* message;
  };
  const Case cases[] = {
      {"append null", [](Family& f) { f.root.appendChild(nullptr); },
       "ZtXMLElement::appendChild - null node"},
      {"append a child of another tree", [](Family& f) { f.root.appendChild(f.foreign); },
       "ZtXMLElement::appendChild - node already has another parent"},
      {"append the last child again", [](Family& f) { f.root.appendChild(f.c); },
       "ZtXMLElement::appendChild - node is already a child of this element"},
      {"append an earlier child again", [](Family& f) { f.root.appendChild(f.a); },
       "ZtXMLElement::appendChild - node is already a child of this element"},
      {"append a listed node whose link was cleared",
       [](Family& f) {
         // b's link says it is free, but root still lists it. Adding it to other would give it two
         // owners, so the refusal can't rest on the parent link alone.
         f.b->setParentNode(nullptr);
         f.other.appendChild(f.b);
       },
       "ZtXMLElement::appendChild - node already has another parent"},
      {"append itself", [](Family& f) { f.root.appendChild(&f.root); },
       "ZtXMLElement::appendChild - node contains this element"},
      {"append the root below its child", [](Family& f) { f.b->appendChild(&f.root); },
       "ZtXMLElement::appendChild - node contains this element"},
      {"insertBefore a child already listed", [](Family& f) { f.root.insertBefore(f.a, f.c); },
       "ZtXMLElement::insertBefore - node is already a child of this element"},
      {"insertBefore null", [](Family& f) { f.root.insertBefore(nullptr, f.c); },
       "ZtXMLElement::insertBefore - null node"},
      {"insertAt a child already listed", [](Family& f) { f.root.insertAt(0, f.b); },
       "ZtXMLElement::insertAt - node is already a child of this element"},
      {"insertAt a foreign node", [](Family& f) { f.root.insertAt(0, f.foreign); },
       "ZtXMLElement::insertAt - node already has another parent"},
      {"replaceChild with null", [](Family& f) { f.root.replaceChild(nullptr, f.b); },
       "ZtXMLElement::replaceChild - null node"},
      {"replaceChild with a sibling", [](Family& f) { f.root.replaceChild(f.a, f.b); },
       "ZtXMLElement::replaceChild - node is already a child of this element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Family f;
    try {
      c.act(f);
      ADD_FAILURE() << "no exception";
    } catch (const ZtException& e) {
      EXPECT_STREQ(e.why(), c.message);
    }
    // One expected state serves every case, since a refused call must not have detached, moved or
    // inserted anything.
    EXPECT_EQ(childList(f.root), "a,b,c");
    EXPECT_EQ(childList(f.other), "foreign");
    EXPECT_EQ(f.root.getParentNode(), nullptr);
    EXPECT_EQ(f.foreign->getParentNode(), &f.other);
  }
}

TEST(ElementChildren, InsertChildrenAtPlacesEveryNodeInOnePass) {
  struct Case {
    std::vector<int> indices;  // of the new nodes n0, n1, ...
    const char* want;          // empty: refused
  };
  // Indices refer to the list before the call, where a, b, c stand at 0, 1, 2 and 3 is the end. So
  // 0, 0, 2, 3, 3 puts n0 and n1 before a, n2 before c, and n3 and n4 at the end. They must not
  // decrease, and unlike in insertAt, -1 and values past the end are refused.
  const Case cases[] = {
      {{}, "a,b,c"},
      {{0}, "n0,a,b,c"},
      {{3}, "a,b,c,n0"},
      {{0, 0, 2, 3, 3}, "n0,n1,a,b,n2,c,n3,n4"},
      {{1, 1}, "a,n0,n1,b,c"},
      {{1, 0}, ""},
      {{4}, ""},
      {{-1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indices.size());
    Family f;
    std::vector<std::unique_ptr<ZtXMLElement>> fresh;
    std::vector<std::pair<int, ZtXMLNode*>> nodes;
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      fresh.emplace_back(new ZtXMLElement(nullptr, "n" + std::to_string(i)));
      nodes.emplace_back(c.indices[i], fresh.back().get());
    }
    if (*c.want == '\0') {
      EXPECT_THROW(f.root.insertChildrenAt(nodes), ZtException);
      EXPECT_EQ(childList(f.root), "a,b,c");
      continue;
    }
    f.root.insertChildrenAt(nodes);
    EXPECT_EQ(childList(f.root), c.want);
    // root owns the nodes now, so release() drops the second claim before fresh is destroyed.
    for (auto& node : fresh) EXPECT_EQ(node.release()->getParentNode(), &f.root);
  }
}

TEST(ElementChildren, InsertChildrenAtRefusesWhatInsertAtRefuses) {
  struct Case {
    const char* what;
    std::function<ZtXMLNode*(Family&)> second;  // after a fresh node at index 0
    const char* message;
  };
  // The last case passes x twice: it is free when the call begins, so the repeat can only be
  // detected from what the call knows about its earlier pairs.
  const Case cases[] = {
      {"null", [](Family&) { return nullptr; }, "ZtXMLElement::insertChildrenAt - null node"},
      {"a child", [](Family& f) { return f.b; },
       "ZtXMLElement::insertChildrenAt - node is already a child of this element"},
      {"a foreign node", [](Family& f) { return f.foreign; },
       "ZtXMLElement::insertChildrenAt - node already has another parent"},
      {"the first node again", [](Family& f) { return f.x; },
       "ZtXMLElement::insertChildrenAt - node already has another parent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Family f;
    try {
      // The first pair is valid and the second is not, so a method that inserted while checking
      // would leave x in the list.
      f.root.insertChildrenAt({{0, f.x}, {1, c.second(f)}});
      ADD_FAILURE() << "no exception";
    } catch (const ZtException& e) {
      EXPECT_STREQ(e.why(), c.message);
    }
    EXPECT_EQ(childList(f.root), "a,b,c");
    EXPECT_EQ(f.x->getParentNode(), nullptr);
    // Besides proving that no trace of the failed call is left on x, this gives x to root, which
    // then destroys it.
    f.root.appendChild(f.x);  // x is still free to go into a list
    EXPECT_EQ(childList(f.root), "a,b,c,x");
  }
}

TEST(ElementChildren, NodeBuiltWithThisParentIsAppendedOnce) {
  ZtXMLElement root(nullptr, "root");
  // The link to root is set although root does not list child. appendChild has to accept this, so
  // a matching parent link alone does not mean "already a child".
  auto* child = new ZtXMLElement(&root, "child");
  EXPECT_EQ(root.getChildNodeCount(), 0);  // the constructor does not insert
  EXPECT_EQ(root.appendChild(child), child);
  EXPECT_EQ(childList(root), "child");
  EXPECT_THROW(root.appendChild(child), ZtException);
  EXPECT_EQ(childList(root), "child");
  // Once taken out, by removal or replacement, a node may go in again.
  EXPECT_EQ(root.removeChild(child), child);
  EXPECT_EQ(root.appendChild(child), child);
  auto* other = new ZtXMLElement(nullptr, "other");
  EXPECT_EQ(root.replaceChild(other, child), child);
  EXPECT_EQ(root.appendChild(child), child);
  EXPECT_EQ(childList(root), "other,child");
}

TEST(ElementChildren, IndexOutsideTheListRaisesTheIndexError) {
  Family f;
  for (int index : {-1, 3, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(f.root.getChildNode(index), RWBoundsErr);
    EXPECT_THROW(f.root.getChildNode(index), std::out_of_range);
  }
  EXPECT_EQ(f.root.getChildNode(2), f.c);
}

TEST(ElementChildren, AppendHelpersCreateTheRightClass) {
  ZtXMLElement root(nullptr, "root");
  ZtXMLElement* e = root.appendElement("e");
  ZtXMLText* t = root.appendText("t");
  ZtXMLCharacterData* d = root.appendCharacterData("d");
  EXPECT_EQ(e->isA(), 256);
  EXPECT_EQ(t->isA(), 260);
  EXPECT_EQ(d->isA(), 259);
  for (ZtXMLNode* n :
       {static_cast<ZtXMLNode*>(e), static_cast<ZtXMLNode*>(t), static_cast<ZtXMLNode*>(d)})
    EXPECT_EQ(n->getParentNode(), &root);
  EXPECT_EQ(childList(root), "e,t,d");
  root.setChildNodeCapacity(100);
  EXPECT_EQ(childList(root), "e,t,d");
}

TEST(ElementChildren, CharacterDataCursor) {
  // children: element, text "t", element, CDATA "c"
  ZtXMLElement root(nullptr, "root");
  root.appendElement("e1");
  root.appendText("t");
  root.appendElement("e2");
  root.appendCharacterData("c");
  struct Case {
    int start;
    const char* want;  // null: no result
    int indexAfter;
  };
  // The call searches from index, returns the next text or CDATA node and leaves index one past
  // it. From 0 it skips e1, finds t at 1 and sets 2; the next call finds c at 3 and sets 4. At or
  // past the end it returns null and index stays.
  const Case cases[] = {{0, "t", 2}, {1, "t", 2},     {2, "c", 4},
                        {3, "c", 4}, {4, nullptr, 4}, {7, nullptr, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    int index = c.start;
    ZtXMLCharacterData* got = root.getCharacterData(index);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->data, c.want);
    }
    EXPECT_EQ(index, c.indexAfter);
  }
  // The index is an in-out argument, so a variable is needed; below zero is an error while past
  // the end is not.
  int negative = -1;
  EXPECT_THROW(root.getCharacterData(negative), RWBoundsErr);
  EXPECT_EQ(root.getCharacterDataString(), "t");
  // Without a cursor the first text is taken and returned by reference, not joined with the later
  // c.
  EXPECT_EQ(&root.getCharacterDataString(), &root.getCharacterData()->data);

  ZtXMLElement bare(nullptr, "bare");
  bare.appendElement("only");
  EXPECT_EQ(bare.getCharacterData(), nullptr);
  EXPECT_EQ(&bare.getCharacterDataString(), &RWEString::_nullString);
}

TEST(ElementChildren, ClearAndDestroyKeepsNameAndParent) {
  struct Case {
    int attributes, children;
    int wantAttributes, wantChildren;
  };
  // The flags choose attributes and children independently; e holds two of each: a and b, x and t.
  const Case cases[] = {{0, 0, 2, 2}, {1, 0, 0, 2}, {0, 1, 2, 0}, {1, 1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << "," << c.children);
    ZtXMLElement root(nullptr, "root");
    ZtXMLElement* e = root.appendElement("e");
    e->setAttribute("a", "1", 0);
    e->setAttribute("b", "2", 0);
    // A teardown that climbed back up by parent links would stop at y, so it has to find its way
    // by the child lists.
    e->appendElement("x")->appendElement("y")->setParentNode(nullptr);  // a stale back link
    e->appendText("t");
    e->clearAndDestroy(c.attributes, c.children);
    EXPECT_EQ(e->getAttributeCount(), c.wantAttributes);
    EXPECT_EQ(e->getChildNodeCount(), c.wantChildren);
    EXPECT_EQ(e->getName(), "e");
    EXPECT_EQ(e->getParentNode(), &root);
  }
}

}  // namespace
