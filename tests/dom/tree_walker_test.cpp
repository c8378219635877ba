/*
 * Flattens a walk over a small tree into one line of text and compares it with the expected order
 * of visits, with and without skipped subtrees. Elements give an event on entering and another on
 * leaving, while character data gives only the first.
 */
#include <gtest/gtest.h>

#include <string>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "dom/ZtXMLTreeWalker.h"

namespace {

std::string label(const ZtXMLTreeWalker& w) {
  if (w.element() != nullptr) return w.element()->getName().std();
  // A node that is not an element is taken to be character data, which holds for the trees built
  // here.
  return static_cast<const ZtXMLCharacterData*>(w.node())->data.std();
}

// "<name>@depth" on entering, "/name" on leaving; skip names the elements
// whose children are skipped.
std::string events(const ZtXMLNode& root, const std::string& skip) {
  std::string out;
  ZtXMLTreeWalker w(root);
  while (w.next()) {
    if (!out.empty()) out += " ";
    if (w.leaving()) {
      out += "/" + label(w);
      continue;
    }
    out += label(w) + "@" + std::to_string(w.depth());
    // This is a substring search, so "a c" names both elements, and an empty skip matches none. A
    // skipped element gets no leaving event: skipping b gives "b@2 /a".
    if (w.element() != nullptr && skip.find(label(w)) != std::string::npos) w.skipChildren();
  }
  return out;
}

TEST(TreeWalker, VisitsInDocumentOrder) {
  // r: a (t1, b (t2)), c, t3
  ZtXMLElement r(nullptr, "r");
  ZtXMLElement* a = r.appendElement("a");
  a->appendText("t1");
  a->appendElement("b")->appendCharacterData("t2");
  r.appendElement("c");
  r.appendText("t3");
  struct Case {
    const char* skip;
    const char* want;
  };
  const Case cases[] = {
      {"", "r@0 a@1 t1@2 b@2 t2@3 /b /a c@1 /c t3@1 /r"},
      {"b", "r@0 a@1 t1@2 b@2 /a c@1 /c t3@1 /r"},
      {"a c", "r@0 a@1 c@1 t3@1 /r"},
      {"r", "r@0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skip);
    EXPECT_EQ(events(r, c.skip), c.want);
  }
  ZtXMLText lone(nullptr, "lone");
  EXPECT_EQ(events(lone, ""), "lone@0");
}

}  // namespace
