/*
 * Tests an index that groups the elements found at a dotted path by the value of one attribute.
 * Each test builds a tree, constructs the index over its root with a path and an attribute name,
 * then asks for the elements of a value and for the distinct values by position. Lookup results
 * are turned into a string of "n" attributes, so one comparison checks both which elements were
 * found and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLElementsByAttr.h"
#include "foundation/RWBoundsErr.h"

namespace {

// DATA: row(id=b,n=1) row(id=a,n=2) row(n=3) row(id=b,n=4) row(id=A,n=5) other(id=a)
struct Rows {
  ZtXMLElement root{nullptr, "DATASET"};
  Rows() {
    ZtXMLElement* data = root.appendElement("DATA");
    // The null entry makes a row without an id attribute; the index files it under "", so looking
    // up "" gives row 3.
    const char* ids[] = {"b", "a", nullptr, "b", "A"};
    int n = 1;
    for (const char* id : ids) {
      ZtXMLElement* row = data->appendElement("row");
      if (id != nullptr) row->setAttribute("id", id, 0);
      row->setAttribute("n", std::to_string(n++).c_str(), 0);
    }
    // Has the same id as row 2 but lies outside the path DATA.row, so looking up "a" must still
    // give "2".
    data->appendElement("other")->setAttribute("id", "a", 0);
  }
};

// Digits are joined without a separator, so results are unambiguous only while n stays below 10.
std::string numbers(const RWOrdered& found) {
  std::string out;
  for (size_t i = 0; i < found.entries(); ++i)
    out += static_cast<const ZtXMLElement*>(found[i])->getAttribute("n", 1).std();
  return out;
}

TEST(ElementsByAttr, FindsElementsByValue) {
  Rows r;
  const ZtXMLElement before(r.root);
  {
    // The block ends the index's life before the tree is compared with the copy taken above, so a
    // change left behind by its destructor would show too.
    ZtXMLElementsByAttr index(r.root, "DATA.row", "id");
    struct Case {
      const char* value;
      const char* want;
    };
    const Case cases[] = {{"b", "14"}, {"a", "2"}, {"", "3"}, {"A", "5"}, {"B", ""}, {"zz", ""}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      EXPECT_EQ(numbers(index.elements(c.value)), c.want);
    }
    ASSERT_EQ(index.stringValueCount(), 4u);
    const char* sorted[] = {"", "A", "a", "b"};
    for (unsigned i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(*index.stringValue(i), sorted[i]);
      // With 0 a value is only looked up. Comparing pointers shows that both calls hand out the
      // same string object.
      EXPECT_EQ(index.getString(RWCollectableString(sorted[i]), 0), index.stringValue(i));
    }
    EXPECT_THROW(index.stringValue(4), RWBoundsErr);
    // A created value takes its sorted place: "" < "A" < "B" < "a" < "b".
    EXPECT_EQ(index.getString(RWCollectableString("B"), 0), nullptr);
    // With 1 a missing value is inserted: "B" takes position 2 and moves "a" from 2 to 3. It has
    // no elements, and asking again returns the same object.
    RWCollectableString* created = index.getString(RWCollectableString("B"), 1);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(*created, "B");
    EXPECT_EQ(index.stringValueCount(), 5u);
    EXPECT_EQ(index.stringValue(2), created);
    EXPECT_EQ(*index.stringValue(3), "a");
    EXPECT_EQ(index.getString(RWCollectableString("B"), 1), created);
    EXPECT_EQ(index.stringValueCount(), 5u);
    EXPECT_EQ(numbers(index.elements("B")), "");
    EXPECT_EQ(numbers(index.elements("b")), "14");
  }
  EXPECT_EQ(r.root.deepCompare(before), 1);
}

TEST(ElementsByAttr, PathWithoutMatches) {
  Rows r;
  ZtXMLElementsByAttr index(r.root, "DATA.nothing", "id");
  EXPECT_EQ(index.stringValueCount(), 0u);
  EXPECT_EQ(index.elements("").entries(), 0u);
  EXPECT_EQ(index.elements("a").entries(), 0u);
  EXPECT_THROW(index.stringValue(0), RWBoundsErr);
}

// Whatever order the values come in, the distinct values come out in byte
// order (bytes above 0x7F after the others, an embedded NUL before any byte)
// and the elements of one value in document order.
TEST(ElementsByAttr, AnyValueOrderGivesSortedValuesAndDocumentOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> values;  // of elements 1, 2, ... in document order
    std::vector<std::string> sorted;
    std::vector<std::pair<std::string, std::string>> lookups;  // value -> element numbers
  };
  const Case cases[] = {
      {"descending", {"d", "c", "b", "a"}, {"a", "b", "c", "d"}, {{"a", "4"}, {"d", "1"}}},
      {"descending with repeats",
       {"c", "c", "b", "c", "a", "b"},
       {"a", "b", "c"},
       {{"c", "124"}, {"b", "36"}, {"a", "5"}}},
      {"high bytes and NUL",
       {"\xe9", "e", std::string("e\0", 2), "\x7f", ""},
       {"", "e", std::string("e\0", 2), "\x7f", "\xe9"},
       {{"\xe9", "1"}, {std::string("e\0", 2), "3"}, {"", "5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtXMLElement root(nullptr, "ROOT");
    int n = 1;
    for (const std::string& value : c.values) {
      ZtXMLElement* item = root.appendElement("item");
      // The RWEString is built from the whole std::string; going through c_str() would cut "e\0"
      // down to "e" and merge two values.
      item->setAttribute("id", RWEString(value), 0);
      item->setAttribute("n", std::to_string(n++).c_str(), 0);
    }
    ZtXMLElementsByAttr index(root, "item", "id");
    ASSERT_EQ(index.stringValueCount(), c.sorted.size());
    for (unsigned i = 0; i < c.sorted.size(); ++i) {
      EXPECT_EQ(index.stringValue(i)->std(), c.sorted[i]) << i;
    }
    for (const auto& [value, want] : c.lookups) {
      EXPECT_EQ(numbers(index.elements(RWEString(value))), want) << value;
    }
  }
}

}  // namespace
