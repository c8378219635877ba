#include <gtest/gtest.h>

#include <string>

#include "dom/ZtXMLElement.h"
#include "foundation/RWBoundsErr.h"
#include "foundation/RWOrdered.h"

namespace {

// root: a (no b) | text | a (b id=1) | c | a (b id=2, text, b id=3)
struct Tree {
  ZtXMLElement root{nullptr, "root"};
  Tree() {
    root.appendElement("a")->appendElement("x");
    root.appendText("text");
    root.appendElement("a")->appendElement("b")->setAttribute("id", "1", 0);
    root.appendElement("c")->setAttribute("id", "c", 0);
    ZtXMLElement* a3 = root.appendElement("a");
    a3->appendElement("b")->setAttribute("id", "2", 0);
    a3->appendText("t");
    a3->appendElement("b")->setAttribute("id", "3", 0);
  }
};

// The "id" attributes of the elements in result, or "-" for elements without.
std::string ids(const RWOrdered& result) {
  std::string out;
  for (size_t i = 0; i < result.entries(); ++i) {
    const auto* e = static_cast<const ZtXMLElement*>(result[i]);
    if (i != 0) out += ",";
    out += e->getAttributeIndex("id") < 0 ? std::string("-") : e->getAttribute("id", 1).std();
  }
  return out;
}

TEST(ElementLookup, DottedPaths) {
  struct Case {
    const char* path;
    const char* first;  // name + id of getNamedElement, or null
    const char* all;    // ids of getNamedElements
    int count;
  };
  const Case cases[] = {
      // Only the first a is followed, which has no b.
      {"a.b", nullptr, "1,2,3", 3},
      {"a", "a", "-,-,-", 3},
      {"a.", "a", "-,-,-", 3},
      {"c", "c", "c", 1},
      {"a.x", "x", "-", 1},
      {"", nullptr, "", 0},
      {".a", nullptr, "", 0},
      {".", nullptr, "", 0},
      {"a..b", nullptr, "", 0},
      {"A", nullptr, "", 0},
      {"root", nullptr, "", 0},  // the element's own name is not part
                                 // of the path
      {"text", nullptr, "", 0},  // text children never match
      {"a.b.c", nullptr, "", 0},
  };
  Tree t;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ZtXMLElement* first = t.root.getNamedElement(c.path);
    if (c.first == nullptr) {
      EXPECT_EQ(first, nullptr);
    } else {
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->getName(), c.first);
    }
    RWOrdered result = t.root.getNamedElements(RWEString(c.path));
    EXPECT_EQ(result.entries(), static_cast<size_t>(c.count));
    EXPECT_EQ(ids(result), c.all);
    if (c.count != 0 && c.first != nullptr) {
      EXPECT_EQ(result[0], first);
    }
  }
}

TEST(ElementLookup, NamedElementsAppendToWhatTheResultHolds) {
  Tree t;
  RWOrdered result;
  for (int i = 0; i < 3; ++i) result.append(&t.root);
  EXPECT_EQ(t.root.getNamedElements(result, "c"), 4);
  EXPECT_EQ(t.root.getNamedElements(result, "a.b"), 7);
  EXPECT_EQ(ids(result), "-,-,-,c,1,2,3");
  EXPECT_EQ(t.root.getNamedElements(result, "zz"), 7);
}

TEST(ElementLookup, CursorOverChildElements) {
  Tree t;  // children: a, text, a, c, a
  struct Case {
    int start;
    const char* name;  // null: any element
    int wantPosition;  // -1: null result
    int indexAfter;
  };
  const Case cases[] = {
      {0, nullptr, 0, 1}, {1, nullptr, 2, 3},  {0, "c", 3, 4},  {4, "c", -1, 5},
      {0, "zz", -1, 5},   {5, nullptr, -1, 5}, {9, "a", -1, 9}, {3, "a", 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << (c.name ? c.name : "(any)"));
    int index = c.start;
    ZtXMLElement* got = t.root.getElement(index, c.name);
    EXPECT_EQ(got, c.wantPosition < 0 ? nullptr : t.root.getChildNode(c.wantPosition));
    EXPECT_EQ(index, c.indexAfter);
  }
  int negative = -1;
  EXPECT_THROW(t.root.getElement(negative, nullptr), RWBoundsErr);

  ZtXMLElement texts(nullptr, "texts");
  texts.appendText("1");
  texts.appendCharacterData("2");
  int index = 0;
  EXPECT_EQ(texts.getElement(index, nullptr), nullptr);
  EXPECT_EQ(index, 2);

  // Repeated calls visit every match once, in order.
  std::string seen;
  index = 0;
  while (t.root.getElement(index, "a") != nullptr) seen += std::to_string(index) + " ";
  EXPECT_EQ(seen, "1 3 5 ");
}

}  // namespace
