/*
 * Checks that attribute and path lookups give the same answer whether the name comes as an
 * RWEString, a std::string, a std::string_view or a C string. The RWEString form serves as the
 * reference, and the others must return the same objects, not just equal text. The error message
 * for a missing attribute and views that end inside a longer string are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dom/ZtXMLElement.h"
#include "foundation/RWOrdered.h"
#include "foundation/ZtException.h"

namespace {

// root (k=v, empty="", k=second) : a [b id=1] | a [b id=2, b id=3] | c
struct Tree {
  ZtXMLElement root{nullptr, "root"};
  Tree() {
    root.setAttribute("k", "v", 0);
    // An attribute whose name is empty, so that looking up "" finds something and can be told from
    // a failed lookup.
    root.setAttribute("", "empty-name", 0);
    // A second "k"; lookups must keep returning the first, whose value is "v".
    root.setAttribute("k", "second", 0);
    root.appendElement("a")->appendElement("b")->setAttribute("id", "1", 0);
    ZtXMLElement* a = root.appendElement("a");
    a->appendElement("b")->setAttribute("id", "2", 0);
    a->appendElement("b")->setAttribute("id", "3", 0);
    root.appendElement("c");
  }
};

// Elements without an id add nothing, so the path "a" finds two elements but gives "". The tests
// therefore compare the number of entries as well.
std::string ids(const RWOrdered& found) {
  std::string out;
  for (std::size_t i = 0; i < found.entries(); ++i)
    out += static_cast<const ZtXMLElement*>(found[i])->getAttribute("id", 0).std();
  return out;
}

TEST(StringViewLookup, EveryArgumentKindFindsWhatTheRWEStringFormFinds) {
  const Tree t;
  // "K" differs from an existing name only in case, and "id" exists only on elements below the
  // root, so neither may be found.
  const char* const names[] = {"k", "", "K", "missing", "id"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const RWEString asRWE(name);
    const std::string asStd(name);
    const std::string_view asView(name);
    const ZtXMLAttr* want = t.root.getAttributeNode(asRWE);
    EXPECT_EQ(t.root.getAttributeNode(asView), want);
    EXPECT_EQ(t.root.getAttributeNode(asStd), want);
    EXPECT_EQ(t.root.getAttributeNode(name), want);
    // Compares addresses: both forms must return a reference to the same string, also for a
    // missing name, where 0 means no exception.
    EXPECT_EQ(&t.root.getAttribute(asView, 0), &t.root.getAttribute(asRWE, 0));
    EXPECT_EQ(&t.root.getAttribute(asStd, 0), &t.root.getAttribute(asRWE, 0));
  }
  EXPECT_EQ(t.root.getAttribute(std::string_view("k"), 0), "v");
  // A null C string reads as "", as it does when it becomes an RWEString.
  const char* none = nullptr;
  EXPECT_EQ(t.root.getAttribute(none, 0), "empty-name");
}

TEST(StringViewLookup, MissingMandatoryAttributeThrowsTheSameMessage) {
  const Tree t;
  // Both stay empty if nothing is thrown, and the comparison with the full message then fails.
  std::string viaRWE, viaView;
  try {
    t.root.getAttribute(RWEString("nope"), 1);
  } catch (const ZtException& e) {
    viaRWE = e.why();
  }
  try {
    t.root.getAttribute(std::string_view("nope"), 1);
  } catch (const ZtException& e) {
    viaView = e.why();
  }
  EXPECT_EQ(viaView, "attribute 'nope' does not exist in node 'root'");
  EXPECT_EQ(viaView, viaRWE);
}

TEST(StringViewLookup, DottedPathsGiveTheSameElements) {
  const Tree t;
  struct Case {
    const char* path;
    const char* first;  // id of the first element found, "" for one without, null for none
    const char* all;    // ids of every element found
  };
  // "a.b" finds the b with id 1 first and 1, 2 and 3 in all. "a." acts like "a", whose elements
  // have no id, hence "" and not null.
  const Case cases[] = {
      {"a.b", "1", "123"}, {"a", "", ""},  {"c", "", ""},     {"a.b.x", nullptr, ""},
      {"b", nullptr, ""},  {"a.", "", ""}, {"", nullptr, ""}, {"A.b", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const RWEString rwe(c.path);
    const std::string_view view(c.path);
    const ZtXMLElement* want = t.root.getNamedElement(rwe);
    EXPECT_EQ(t.root.getNamedElement(view), want);
    EXPECT_EQ(t.root.getNamedElement(std::string(c.path)), want);
    EXPECT_EQ(t.root.getNamedElement(c.path), want);
    if (c.first == nullptr) {
      EXPECT_EQ(want, nullptr);
    } else {
      ASSERT_NE(want, nullptr);
      EXPECT_EQ(want->getAttribute("id", 0), c.first);
    }
    const RWOrdered byRWE = t.root.getNamedElements(rwe);
    const RWOrdered byView = t.root.getNamedElements(view);
    // Stops here on a mismatch, because the loop below reads both results by the same positions.
    ASSERT_EQ(byView.entries(), byRWE.entries());
    for (std::size_t i = 0; i < byRWE.entries(); ++i) EXPECT_EQ(byView[i], byRWE[i]);
    EXPECT_EQ(ids(byView), c.all);
    RWOrdered into;
    // The result starts empty, so the returned total is just the number of matches.
    EXPECT_EQ(t.root.getNamedElements(into, c.path), static_cast<int>(byRWE.entries()));
  }
}

TEST(StringViewLookup, ViewNeedNotEndAtANulByte) {
  const Tree t;
  const std::string text = "a.bXYZ";
  // The view covers only "a.b"; code that read on to the NUL byte would search for "a.bXYZ" and
  // find nothing.
  EXPECT_EQ(t.root.getNamedElement(std::string_view(text).substr(0, 3)),
            t.root.getNamedElement("a.b"));
  // Likewise for attributes: the view is the first "k" of "kk", and no attribute is named "kk".
  EXPECT_EQ(t.root.getAttributeNode(std::string_view("kk", 1)), t.root.getAttributeNode("k"));
}

}  // namespace
