#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLElement.h"
#include "foundation/RWBoundsErr.h"
#include "foundation/ZtException.h"

namespace {

struct Set {
  const char* name;
  const char* value;
  int replace;
};

// "name=value" of every attribute in list order, space-separated.
std::string attributeList(const ZtXMLElement& e) {
  std::string out;
  for (int i = 0; i < e.getAttributeCount(); ++i) {
    const ZtXMLAttr* a = e.getAttributeNode(i);
    if (i != 0) out += " ";
    out += a->name.std() + "=" + a->value.std();
  }
  return out;
}

TEST(ElementAttributes, SetAttributeAppendsOrReplacesTheFirst) {
  struct Case {
    const char* what;
    std::vector<Set> sets;
    const char* want;
    const char* valueOfA;
  };
  // With a=1 a=2 in the list, setting a=3 with replace 1 rewrites the first entry and leaves a=2;
  // with replace 0 it would be added as a third entry.
  const Case cases[] = {
      {"repeat without replace keeps both", {{"a", "1", 0}, {"a", "2", 0}}, "a=1 a=2", "1"},
      {"replace changes in place", {{"a", "1", 0}, {"b", "x", 0}, {"a", "2", 1}}, "a=2 b=x", "2"},
      {"replace touches only the first",
       {{"a", "1", 0}, {"a", "2", 0}, {"a", "3", 1}},
       "a=3 a=2",
       "3"},
      {"replace of a missing name appends", {{"b", "x", 0}, {"a", "1", 1}}, "b=x a=1", "1"},
      {"names are case-sensitive", {{"A", "1", 0}, {"a", "2", 1}}, "A=1 a=2", "2"},
      {"empty name and value", {{"", "", 0}, {"a", "", 0}}, "= a=", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZtXMLElement e(nullptr, "row");
    for (const Set& s : c.sets) e.setAttribute(s.name, s.value, s.replace);
    EXPECT_EQ(attributeList(e), c.want);
    // The second argument 1 makes a missing attribute an error; each case sets an "a", so the call
    // returns the first one's value.
    EXPECT_EQ(e.getAttribute("a", 1), c.valueOfA);
  }
}

// The value comes from a view: only its own bytes are copied, whatever follows.
TEST(ElementAttributes, AppendAttributeCopiesTheViewAndAppends) {
  const std::string bytes = "1" + std::string(40, 'y') + "tail";
  ZtXMLElement e(nullptr, "row");
  e.setAttribute("a", "0", 0);
  const ZtXMLAttr* one = e.appendAttribute("a", std::string_view(bytes.data(), 1));
  const ZtXMLAttr* two = e.appendAttribute("b", std::string_view(bytes.data() + 1, 40));
  const ZtXMLAttr* empty = e.appendAttribute("", std::string_view());
  EXPECT_EQ(attributeList(e), "a=0 a=1 b=" + std::string(40, 'y') + " =");
  EXPECT_EQ(one, e.getAttributeNode(1));
  EXPECT_EQ(two, e.getAttributeNode(2));
  EXPECT_EQ(empty, e.getAttributeNode(3));
  EXPECT_EQ(two->value.length(), 40u);
  EXPECT_EQ(two->value.data()[40], '\0');
}

TEST(ElementAttributes, LookupsByNameAndIndex) {
  ZtXMLElement e(nullptr, "row");
  e.setAttribute("id", "7", 0);
  e.setAttribute("note", "x", 0);
  e.setAttribute("id", "8", 0);
  struct Case {
    const char* name;
    int index;
    const char* value;  // null: absent
  };
  const Case cases[] = {{"id", 0, "7"},
                        {"note", 1, "x"},
                        {"ID", -1, nullptr},
                        {"", -1, nullptr},
                        {"not", -1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.getAttributeIndex(c.name), c.index);
    ZtXMLAttr* node = e.getAttributeNode(RWEString(c.name));
    if (c.value == nullptr) {
      EXPECT_EQ(node, nullptr);
      // With 0 as second argument a missing name yields the shared null string itself, so callers
      // can tell absence by address from an attribute whose value is empty.
      EXPECT_EQ(&e.getAttribute(c.name, 0), &RWEString::_nullString);
    } else {
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node, e.getAttributeNode(c.index));
      // The value is the attribute's own string, not a copy.
      EXPECT_EQ(&e.getAttribute(c.name, 1), &node->value);
      EXPECT_EQ(node->value, c.value);
    }
  }
  // Three attributes are stored, so 3 is the first index past the end.
  for (int index : {-1, 3, 99}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(e.getAttributeNode(index), RWBoundsErr);
  }
}

TEST(ElementAttributes, MissingAttributeThatMustExistThrows) {
  struct Case {
    const char* element;
    const char* attribute;
    const char* message;
  };
  const Case cases[] = {
      {"row", "x", "attribute 'x' does not exist in node 'row'"},
      {"", "", "attribute '' does not exist in node ''"},
      {"DATASET", "Id", "attribute 'Id' does not exist in node 'DATASET'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ZtXMLElement e(nullptr, c.element);
    e.setAttribute("id", "1", 0);
    try {
      e.getAttribute(c.attribute, 1);
      ADD_FAILURE() << "no exception";
    } catch (const ZtException& x) {
      EXPECT_STREQ(x.why(), c.message);
      EXPECT_STREQ(x.what(), c.message);
    }
    // The failed lookup must not add the attribute it was asked for.
    EXPECT_EQ(attributeList(e), "id=1");
  }
}

TEST(ElementAttributes, RemovalHandsTheAttributeToTheCaller) {
  ZtXMLElement e(nullptr, "row");
  e.setAttribute("a", "1", 0);
  e.setAttribute("b", "2", 0);
  e.setAttribute("a", "3", 0);

  ZtXMLAttr* first = e.removeAttribute("a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->value, "1");
  EXPECT_EQ(attributeList(e), "b=2 a=3");
  delete first;
  EXPECT_EQ(e.removeAttribute("zz"), nullptr);

  // By identity: an equal attribute that is not in the list is not removed.
  ZtXMLAttr lookalike("b", "2");
  // lookalike lives on the stack, so removing by equal content would hand out the wrong object;
  // only the pointer counts.
  EXPECT_EQ(e.removeAttributeNode(&lookalike), nullptr);
  EXPECT_EQ(e.removeAttributeNode(nullptr), nullptr);
  ZtXMLAttr* b = e.getAttributeNode(RWEString("b"));
  EXPECT_EQ(e.removeAttributeNode(b), b);
  delete b;
  EXPECT_EQ(attributeList(e), "a=3");
}

TEST(Attribute, CompareAndHash) {
  struct Case {
    const char* name1;
    const char* value1;
    const char* name2;
    const char* value2;
    int equal;
    bool sameHash;
  };
  // Equality needs both name and value to match, while the hash is symmetric in the two: a=b and
  // b=a hash alike but are not equal.
  const Case cases[] = {
      {"a", "b", "a", "b", 1, true},   {"a", "value", "a", "Value", 0, false},
      {"A", "b", "a", "b", 0, false},  {"a", "b", "b", "a", 0, true},
      {"a", "bb", "a", "b", 0, false}, {"", "", "", "", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.name1 << "=" << c.value1 << " / " << c.name2 << "=" << c.value2);
    ZtXMLAttr x(c.name1, c.value1);
    ZtXMLAttr y(c.name2, c.value2);
    EXPECT_EQ(x.deepCompare(y), c.equal);
    EXPECT_EQ(y.deepCompare(x), c.equal);
    EXPECT_EQ(x.getHashValue() == y.getHashValue(), c.sameHash);
  }
  // Name and value hashes cancel when the two strings are the same, as they do under XOR, so 0 is
  // a normal hash here, not a sign of an empty attribute.
  EXPECT_EQ(ZtXMLAttr("same", "same").getHashValue(), 0u);
  EXPECT_EQ(ZtXMLAttr("", "").getHashValue(), 0u);
}

// A value given as a temporary is taken over: its bytes stay where they are.
TEST(Attribute, TakesOverAMovedValue) {
  for (const std::string& bytes : {std::string("short"), std::string(40, 'v')}) {
    SCOPED_TRACE(bytes);
    RWEString value(bytes.data(), bytes.size());
    const char* held = value.data();
    const ZtXMLAttr attribute("n", std::move(value));
    EXPECT_EQ(attribute.value, bytes);
    EXPECT_EQ(value.length(), 0u);
    if (bytes.size() > 15) {  // on the heap: the very block moves
      EXPECT_EQ(attribute.value.data(), held);
    }
  }
}

TEST(Attribute, CopyAndAssignment) {
  ZtXMLAttr source("id", "42");
  RWCollectable* copied = source.copy();
  ASSERT_NE(copied, &source);
  auto* copy = dynamic_cast<ZtXMLAttr*>(copied);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->deepCompare(source), 1);
  // Changing the copy must leave source alone, which shows that the strings are independent.
  copy->value = "43";
  EXPECT_EQ(source.value, "42");
  delete copied;

  ZtXMLAttr target("x", "y");
  target = source;
  EXPECT_EQ(target.name, "id");
  EXPECT_EQ(target.value, "42");
  ZtXMLAttr& self = target;
  target = self;
  EXPECT_EQ(target.value, "42");
}

}  // namespace
