/*
 * Checks that output(), called through a base class pointer, ends in the outputNode overload that
 * fits the node's class. A recording writer logs the overload's name and the depth it was given,
 * such as "text3 ". Classes that bring no output of their own fall back to the nearest base:
 * Comment to the node overload, Derived to the element overload.
 */
#include <gtest/gtest.h>

#include <string>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "io/ZtXMLioBase.h"

namespace {

// Records which overload each node's output reached, and the depth.
class Recorder : public ZtXMLioBase {
 public:
  Recorder() : ZtXMLioBase(nullptr) {}
  void outputNode(const ZtXMLNode*, int depth) override { log("node", depth); }
  void outputNode(const ZtXMLElement*, int depth) override { log("element", depth); }
  void outputNode(const ZtXMLCharacterData*, int depth) override { log("cdata", depth); }
  void outputNode(const ZtXMLText*, int depth) override { log("text", depth); }
  std::string calls;

 private:
  void log(const char* what, int depth) {
    calls += std::string(what) + std::to_string(depth) + " ";
  }
};

// A node class of a caller's own, relying on the base output.
class Comment : public ZtXMLNode {
 public:
  Comment() : ZtXMLNode(nullptr) {}
  // Reports TEXT_NODE, yet the test expects "node2 ": the overload follows from the virtual
  // output(), not from the node type.
  NodeType getNodeType() const override { return TEXT_NODE; }
  unsigned getHashValue() const override { return 0; }
};

class Derived : public ZtXMLElement {
 public:
  Derived() : ZtXMLElement(nullptr, "derived") {}
};

TEST(NodeOutput, EachClassReachesItsOwnOverload) {
  ZtXMLElement element(nullptr, "e");
  ZtXMLText text(nullptr, "t");
  ZtXMLCharacterData data(nullptr, "d");
  Comment comment;
  Derived derived;
  struct Case {
    ZtXMLNode* node;
    int depth;
    const char* want;
  };
  const Case cases[] = {{&element, 0, "element0 "},
                        {&text, 3, "text3 "},
                        {&data, 1, "cdata1 "},
                        {&comment, 2, "node2 "},
                        {&derived, 5, "element5 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // A new writer for each case, because calls accumulates; a node that wrote twice would then
    // show as extra text.
    Recorder writer;
    c.node->output(writer, c.depth);  // through the base class: the virtual call picks the class
    EXPECT_EQ(writer.calls, c.want);
  }
}

}  // namespace
