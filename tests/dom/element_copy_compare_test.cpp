#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "dom/ZtXMLTreeWalker.h"
#include "tests/support/small_stack.h"

namespace {

using Build = std::function<void(ZtXMLElement&)>;

std::unique_ptr<ZtXMLElement> make(const char* name, const Build& build) {
  auto e = std::make_unique<ZtXMLElement>(nullptr, name);
  build(*e);
  return e;
}

// A request-builder-like class: an element with a member of its own.
class Tagged : public ZtXMLElement {
 public:
  Tagged(ZtXMLNode* parent, const RWEString& name, int t) : ZtXMLElement(parent, name), tag(t) {}
  // Copying a tree goes through this virtual call for child nodes, so Tagged children keep their
  // class and tag; without the override a copy would be a plain ZtXMLElement. isA() is not
  // overridden, so the identifier stays that of an element.
  RWCollectable* copy() const override { return new Tagged(*this); }
  int tag;
};

// Children end up at fixed positions that the copy test relies on: item 0, the text 1, the CDATA
// 2, empty 3.
void sample(ZtXMLElement& e) {
  e.setAttribute("id", "7", 0);
  e.setAttribute("note", "a<b", 0);
  ZtXMLElement* item = e.appendElement("item");
  item->setAttribute("qty", "2", 0);
  item->appendText("deep");
  e.appendText("fish & chips");
  e.appendCharacterData("x]]>y");
  e.appendElement("empty");
}

TEST(ElementCompare, StructuralEqualityAndHash) {
  struct Case {
    const char* what;
    const char* name1;
    Build build1;
    const char* name2;
    Build build2;
    int equal;
    bool sameHash;
  };
  const Case cases[] = {
      {"same content", "e", sample, "e", sample, 1, true},
      {"different names", "e", sample, "f", sample, 0, false},
      {"attributes in another order", "e",
       [](ZtXMLElement& e) {
         e.setAttribute("a", "1", 0);
         e.setAttribute("b", "2", 0);
       },
       "e",
       [](ZtXMLElement& e) {
         e.setAttribute("b", "2", 0);
         e.setAttribute("a", "1", 0);
       },
       1, true},
      {"children in another order", "e",
       [](ZtXMLElement& e) {
         e.appendElement("a");
         e.appendText("t");
       },
       "e",
       [](ZtXMLElement& e) {
         e.appendText("t");
         e.appendElement("a");
       },
       0, true},
      {"value differs in case", "e", [](ZtXMLElement& e) { e.setAttribute("a", "x", 0); }, "e",
       [](ZtXMLElement& e) { e.setAttribute("a", "X", 0); }, 0, false},
      {"one attribute more", "e", [](ZtXMLElement& e) { e.setAttribute("a", "x", 0); }, "e",
       [](ZtXMLElement& e) {
         e.setAttribute("a", "x", 0);
         e.setAttribute("b", "y", 0);
       },
       0, false},
      {"text against CDATA", "e", [](ZtXMLElement& e) { e.appendText("t"); }, "e",
       [](ZtXMLElement& e) { e.appendCharacterData("t"); }, 0, true},
      {"difference deep down", "e",
       [](ZtXMLElement& e) { e.appendElement("a")->appendElement("b")->appendText("1"); }, "e",
       [](ZtXMLElement& e) { e.appendElement("a")->appendElement("b")->appendText("2"); }, 0,
       false},
      {"repeated name against two names", "e",
       [](ZtXMLElement& e) {
         // Both elements have two attributes, and each one here finds a match on the other side.
         // Only by pairing them one to one, or by looking from both sides, does b=2 turn up as
         // unmatched.
         e.setAttribute("a", "1", 0);
         e.setAttribute("a", "1", 0);
       },
       "e",
       [](ZtXMLElement& e) {
         e.setAttribute("a", "1", 0);
         e.setAttribute("b", "2", 0);
       },
       0, false},
      {"repeated name with two values", "e",
       [](ZtXMLElement& e) {
         e.setAttribute("a", "1", 0);
         e.setAttribute("a", "2", 0);
       },
       "e",
       [](ZtXMLElement& e) {
         e.setAttribute("a", "1", 0);
         e.setAttribute("a", "2", 0);
       },
       1, true},
      {"repeated name, values swapped", "e",
       [](ZtXMLElement& e) {
         // Among attributes with the same name the order does count: 1 then 2 is not 2 then 1,
         // even though moving b is harmless.
         e.setAttribute("a", "1", 0);
         e.setAttribute("a", "2", 0);
         e.setAttribute("b", "3", 0);
       },
       "e",
       [](ZtXMLElement& e) {
         e.setAttribute("b", "3", 0);
         e.setAttribute("a", "2", 0);
         e.setAttribute("a", "1", 0);
       },
       0, true},
      {"two equal subtrees cancel in the hash", "e",
       [](ZtXMLElement& e) {
         // Equal contributions cancel in pairs, as under XOR, so this hash equals that of an
         // element with no children.
         e.appendElement("x")->setAttribute("k", "v", 0);
         e.appendElement("x")->setAttribute("k", "v", 0);
       },
       "e", [](ZtXMLElement&) {}, 0, true},
      {"derived element child compares by content", "e",
       [](ZtXMLElement& e) { e.appendChild(new Tagged(nullptr, "t", 1)); }, "e",
       [](ZtXMLElement& e) { e.appendElement("t"); }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto x = make(c.name1, c.build1);
    auto y = make(c.name2, c.build2);
    EXPECT_EQ(x->deepCompare(*y), c.equal);
    EXPECT_EQ(y->deepCompare(*x), c.equal);
    EXPECT_EQ(x->getHashValue() == y->getHashValue(), c.sameHash);
    // Two objects with the same content are still not ==; only an object and itself are.
    EXPECT_EQ(*x == *y, 0);
    EXPECT_EQ(x->deepCompare(*x), 1);
    EXPECT_EQ(*x == *x, 1);
  }
}

TEST(ElementCompare, NodesOfDifferentClassesNeverCompareEqual) {
  ZtXMLElement element(nullptr, "t");
  ZtXMLText text(nullptr, "t");
  ZtXMLCharacterData data(nullptr, "t");
  Tagged derived(nullptr, "t", 1);
  EXPECT_EQ(element.deepCompare(text), 0);
  EXPECT_EQ(text.deepCompare(element), 0);
  EXPECT_EQ(text.deepCompare(data), 0);
  EXPECT_EQ(data.deepCompare(text), 0);
  EXPECT_EQ(text.getHashValue(), data.getHashValue());
  EXPECT_EQ(text.deepCompare(ZtXMLText(nullptr, "t")), 1);
  EXPECT_EQ(text.deepCompare(ZtXMLText(nullptr, "T")), 0);
  // A derived element is an element: same identifier, compared by content.
  EXPECT_EQ(derived.isA(), 256);
  EXPECT_EQ(derived.getNodeType(), ZtXMLNode::ELEMENT_NODE);
  EXPECT_EQ(derived.deepCompare(element), 1);
}

// Every node and attribute object reachable from root.
std::set<const void*> objects(const ZtXMLElement& root) {
  // The walk reports leaving steps too, and a set makes the repeated pointers harmless.
  std::set<const void*> all;
  ZtXMLTreeWalker walk(root);
  while (walk.next()) {
    all.insert(walk.node());
    if (walk.element() != nullptr)
      for (int i = 0; i < walk.element()->getAttributeCount(); ++i)
        all.insert(walk.element()->getAttributeNode(i));
  }
  return all;
}

TEST(ElementCopy, DeepCopySharesNothing) {
  ZtXMLElement parent(nullptr, "parent");
  ZtXMLElement* source = parent.appendElement("order");
  sample(*source);
  source->appendChild(new Tagged(nullptr, "tagged", 9));

  struct Case {
    const char* what;
    std::function<ZtXMLElement*()> copy;
  };
  const Case cases[] = {
      {"copy()", [&] { return dynamic_cast<ZtXMLElement*>(source->copy()); }},
      {"copy constructor", [&] { return new ZtXMLElement(*source); }},
      {"assignment",
       [&] {
         // The target starts with content of its own, so the comparison fails if assignment merges
         // instead of replacing.
         auto* e = new ZtXMLElement(nullptr, "old");
         e->setAttribute("old", "1", 0);
         e->appendElement("gone");
         *e = *source;
         return e;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ZtXMLElement> copy(c.copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParentNode(), nullptr);
    EXPECT_EQ(copy->deepCompare(*source), 1);
    EXPECT_EQ(copy->getHashValue(), source->getHashValue());
    EXPECT_EQ(*copy == *source, 0);
    const std::set<const void*> mine = objects(*copy);
    for (const void* p : objects(*source)) EXPECT_EQ(mine.count(p), 0u);
    // Equal sizes rule out lost nodes: seven nodes (order, item, its text, the text, the CDATA,
    // empty, tagged) and three attributes make ten objects.
    EXPECT_EQ(mine.size(), objects(*source).size());
    // Parent links inside the copy point into the copy; classes are kept.
    ZtXMLTreeWalker walk(*copy);
    walk.next();
    while (walk.next()) {
      if (walk.leaving()) continue;
      EXPECT_EQ(mine.count(walk.node()->getParentNode()), 1u);
    }
    const auto* tagged = dynamic_cast<const Tagged*>(copy->getChildNode(4));
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->tag, 9);
    EXPECT_EQ(copy->getChildNode(1)->isA(), 260);
    EXPECT_EQ(copy->getChildNode(2)->isA(), 259);
  }
}

TEST(ElementCopy, AssignmentFromInsideOrAboveItsOwnTree) {
  // root = *child reads the child after root's old content is gone unless the
  // copy is made first; child = *root copies an ancestor.
  auto build = [] {
    auto root = std::make_unique<ZtXMLElement>(nullptr, "root");
    root->setAttribute("r", "1", 0);
    ZtXMLElement* child = root->appendElement("child");
    child->setAttribute("c", "2", 0);
    child->appendElement("grand")->appendText("g");
    return root;
  };
  {
    auto root = build();
    auto expected = std::make_unique<ZtXMLElement>(*root->getNamedElement("child"));
    // Dangling once the assignment is done, so the checks below reach everything through root.
    ZtXMLElement* child = root->getNamedElement("child");
    *root = *child;
    EXPECT_EQ(root->deepCompare(*expected), 1);
    EXPECT_EQ(root->getName(), "child");
    // child's parent link, which pointed at root, is not carried over; it would make root its own
    // parent.
    EXPECT_EQ(root->getParentNode(), nullptr);
    EXPECT_EQ(root->getChildNode(0)->getParentNode(), root.get());
  }
  {
    auto root = build();
    auto before = std::make_unique<ZtXMLElement>(*root);
    ZtXMLElement* child = root->getNamedElement("child");
    *child = *root;
    EXPECT_EQ(child->getParentNode(), root.get());
    // child holds one copy of the tree as it was before the assignment, not one that contains
    // itself.
    EXPECT_EQ(child->deepCompare(*before), 1);
    EXPECT_EQ(child->getName(), "root");
    // The path names start at root's children: its only child is now called "root" and holds the
    // old child and grand.
    ZtXMLElement* grand = root->getNamedElement("root.child.grand");
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(grand->getCharacterDataString(), "g");
  }
  {
    auto root = build();
    auto before = std::make_unique<ZtXMLElement>(*root);
    ZtXMLElement& self = *root;
    *root = self;
    EXPECT_EQ(root->deepCompare(*before), 1);
  }
}

TEST(ElementCopy, NodeBaseAssignmentClearsTheParentLink) {
  ZtXMLElement root(nullptr, "root");
  ZtXMLText* text = root.appendText("t");
  ZtXMLText other(nullptr, "u");
  // The casts call the assignment of the node base alone, which has no text to copy, and so data
  // stays "t".
  static_cast<ZtXMLNode&>(*text) = static_cast<const ZtXMLNode&>(other);
  EXPECT_EQ(text->getParentNode(), nullptr);
  EXPECT_EQ(text->data, "t");
  text->setParentNode(&root);
}

// A chain of nested elements, deep enough to overflow the small stack of any
// recursive walk.
constexpr int kDepth = static_cast<int>(kDeepLevels);

std::unique_ptr<ZtXMLElement> chain(int depth) {
  auto root = std::make_unique<ZtXMLElement>(nullptr, "n");
  root->setAttribute("i", "x", 0);
  ZtXMLElement* e = root.get();
  // root is the first level, so depth - 1 more follow: chain(3) is n in n in n, with the text in
  // the innermost.
  for (int i = 1; i < depth; ++i) e = e->appendElement("n");
  e->appendText("leaf");
  return root;
}

ZtXMLElement* deepest(ZtXMLElement* e) {
  // A loop, since a call per level would overflow the stack at kDepth. It ends at the element that
  // has only text below it.
  for (;;) {
    int index = 0;
    ZtXMLElement* next = e->getElement(index, nullptr);
    if (next == nullptr) return e;
    e = next;
  }
}

TEST(DeepTree, AnyDepthIsCopiedComparedHashedAndDestroyed) {
  onSmallStack([] {
    auto a = chain(kDepth);
    auto b = std::make_unique<ZtXMLElement>(*a);
    EXPECT_EQ(a->deepCompare(*b), 1);
    EXPECT_EQ(a->getHashValue(), b->getHashValue());

    ZtXMLElement* leaf = deepest(b.get());
    EXPECT_EQ(leaf->getCharacterDataString(), "leaf");
    static_cast<ZtXMLText*>(leaf->getChildNode(0))->setData("changed");
    EXPECT_EQ(a->deepCompare(*b), 0);
    EXPECT_NE(a->getHashValue(), b->getHashValue());

    ZtXMLElement assigned(nullptr, "x");
    assigned = *a;
    EXPECT_EQ(assigned.deepCompare(*a), 1);

    int depth = 0;
    ZtXMLTreeWalker walk(assigned);
    while (walk.next()) depth = std::max(depth, walk.depth());
    EXPECT_EQ(depth, kDepth);  // the text below the deepest element

    std::string path = "n";
    for (int i = 2; i < kDepth; ++i) path += ".n";
    EXPECT_EQ(a->getNamedElement(path.c_str()), deepest(a.get()));
    RWOrdered found;
    EXPECT_EQ(a->getNamedElements(found, path.c_str()), 1);

    a->clearAndDestroy(1, 1);
    EXPECT_EQ(a->getChildNodeCount(), 0);
    b.reset();
  });
}

}  // namespace
