/*
 * Checks how ZtXMLQueryBuilder keeps track of one current statement below its root. addNode opens
 * a statement, the addNodeAttr, addNodeChild and addNodeVariable calls fill it, and endNode closes
 * it and returns it. Misuse is reported on the error stream, which the tests capture, and for some
 * operations also thrown. The table of lost statements is shared by two tests that take the open
 * statement away through inherited element operations.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZtException.h"
#include "request/ZtXMLQueryBuilder.h"
#include "tests/request/request_test_support.h"
#include "tests/support/capture.h"

namespace {

TEST(ZtXMLQueryBuilder, StartsAsAnEmptyRootWithTheGivenName) {
  ZtXMLQueryBuilder builder("REQ");
  EXPECT_EQ(compact(builder), "<REQ/>");
  EXPECT_EQ(builder.getParentNode(), nullptr);
  EXPECT_EQ(ZtXMLQueryBuilder::_QUERY, "QUERY");
}

TEST(ZtXMLQueryBuilder, OpenFillAndCloseStatements) {
  ZtXMLQueryBuilder builder("REQ");
  // Stays active over the whole regular sequence, so a report from any of these calls fails the
  // check for empty text below.
  CerrCapture err;
  ZtXMLElement& first = builder.addNode("S1");
  EXPECT_EQ(builder.getChildNode(0), &first);
  builder.addNodeAttr("a", "1");
  builder.addNodeAttr("a", "2");  // appended, never replaced
  // The child is attached to the statement but does not become current, so the endNode below
  // closes S1 and not C.
  ZtXMLElement& child = builder.addNodeChild("C");
  EXPECT_EQ(child.getParentNode(), &first);
  EXPECT_EQ(&builder.endNode(), &first);
  ZtXMLElement& second = builder.addNode("S2");  // a sibling after the closed one
  builder.addNodeAttr("b", "3");
  EXPECT_EQ(&builder.endNode(), &second);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(compact(builder), "<REQ><S1 a=\"1\" a=\"2\"><C/></S1><S2 b=\"3\"/></REQ>");
}

TEST(ZtXMLQueryBuilder, VariableElementAttributes) {
  // The rules behind the expected texts: Name is left out when empty, Type is written even when
  // empty, and Null="yes" takes the place of Value only when the value is empty and the flag is
  // set. So "1.5" with the flag still gives a Value.
  struct Case {
    const char* name;
    const char* type;
    const char* value;
    bool nullIfEmpty;
    const char* want;
  };
  const Case cases[] = {
      {"id", "INT", "42", false, "<V Name=\"id\" Type=\"INT\" Value=\"42\"/>"},
      {"", "INT", "42", false, "<V Type=\"INT\" Value=\"42\"/>"},
      {"", "", "", false, "<V Type=\"\" Value=\"\"/>"},
      {"n", "FLOAT", "", true, "<V Name=\"n\" Type=\"FLOAT\" Null=\"yes\"/>"},
      {"n", "FLOAT", "1.5", true, "<V Name=\"n\" Type=\"FLOAT\" Value=\"1.5\"/>"},
      {"", "STRING", "", true, "<V Type=\"STRING\" Null=\"yes\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ZtXMLQueryBuilder builder("REQ");
    ZtXMLElement& statement = builder.addNode("S");
    // The order of the parameters is type, value, name; the table lists the name first, as the
    // element does.
    ZtXMLElement& variable = builder.addNodeVariable("V", c.type, c.value, c.name, c.nullIfEmpty);
    EXPECT_EQ(variable.getParentNode(), &statement);
    EXPECT_EQ(compact(variable), c.want);
    EXPECT_EQ(&builder.endNode(), &statement);  // the statement stayed current
  }
}

TEST(ZtXMLQueryBuilder, SecondAddNodeIsReportedAndTakesOver) {
  ZtXMLQueryBuilder builder("REQ");
  ZtXMLElement& first = builder.addNode("S1");
  CerrCapture err;
  ZtXMLElement& second = builder.addNode("S2");
  // Opening a second statement is reported but not refused: the new one becomes current, and the
  // first stays in the tree as it was.
  EXPECT_EQ(err.text(), assertionReport(38, "Node already exists."));
  // Shows by its place in the text which statement is current: the attribute must appear on S2.
  builder.addNodeAttr("x", "1");
  EXPECT_EQ(&builder.endNode(), &second);
  EXPECT_EQ(first.getParentNode(), &builder);
  EXPECT_EQ(compact(builder), "<REQ><S1/><S2 x=\"1\"/></REQ>");
}

// Without a current node each operation reports its check and leaves the tree
// alone: endNode hands back the root, addNodeAttr does nothing, and the two
// operations that must return a new element throw.
// The element operations that the builder inherits can take the open
// statement out of the tree (and destroy it); the builder's next call then
// acts as with no current node and follows no pointer into freed memory (the
// address sanitizer build checks the latter).
struct LostStatement {
  const char* label;
  std::function<void(ZtXMLQueryBuilder&)> take;
};

const LostStatement kLostStatements[] = {
    {"clearAndDestroy", [](ZtXMLQueryBuilder& b) { b.clearAndDestroy(1, 1); }},
    {"clearAndDestroy of the children", [](ZtXMLQueryBuilder& b) { b.clearAndDestroy(0, 1); }},
    {"removeChild of the open statement, deleted",
     [](ZtXMLQueryBuilder& b) { delete b.removeChild(b.getChildNode(b.getChildNodeCount() - 1)); }},
    {"assignment as a plain element",
     [](ZtXMLQueryBuilder& b) {
       // The replacement has a child of its own, so the root is not empty afterwards. That child
       // was never opened by addNode and must not be mistaken for the current statement.
       ZtXMLElement other(nullptr, "REQ");
       other.appendElement("OTHER");
       static_cast<ZtXMLElement&>(b) = other;
     }},
};

// No statement is current: none was opened, the last one was closed, or the
// open one was taken out of the tree.
TEST(ZtXMLQueryBuilder, OperationsWithoutCurrentNode) {
  struct Case {
    const char* operation;
    // The number expected in the report. addNodeChild and addNodeVariable share one, so their
    // cases differ in the thrown message.
    int location;
    const char* thrown;  // null: returns normally
    std::function<void(ZtXMLQueryBuilder&)> call;
  };
  const Case cases[] = {
      {"endNode", 48, nullptr,
       [](ZtXMLQueryBuilder& b) { EXPECT_EQ(&b.endNode(), static_cast<ZtXMLElement*>(&b)); }},
      {"addNodeAttr", 68, nullptr, [](ZtXMLQueryBuilder& b) { b.addNodeAttr("a", "1"); }},
      {"addNodeChild", 59, "ZtXMLQueryBuilder::addNodeChild - Node does not exist.",
       [](ZtXMLQueryBuilder& b) { b.addNodeChild("C"); }},
      {"addNodeVariable", 59, "ZtXMLQueryBuilder::addNodeVariable - Node does not exist.",
       [](ZtXMLQueryBuilder& b) { b.addNodeVariable("V", "INT", "1", "n", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Every operation runs after every setup: the two ordinary ways of having no statement, and
    // the lost ones added in the loop below.
    std::vector<LostStatement> setups = {{"nothing opened", [](ZtXMLQueryBuilder&) {}},
                                         {"closed before", [](ZtXMLQueryBuilder& b) {
                                            b.addNode("S");
                                            b.endNode();
                                          }}};
    for (const LostStatement& lost : kLostStatements) {
      setups.push_back({lost.label, [lost](ZtXMLQueryBuilder& b) {
                          // A closed statement comes before the lost one, so that in the cases
                          // where it survives a builder falling back to a remaining sibling would
                          // change the text or the result of endNode.
                          b.addNode("DONE");
                          b.endNode();
                          b.addNode("OPEN");
                          lost.take(b);
                        }});
    }
    for (const LostStatement& setup : setups) {
      SCOPED_TRACE(setup.label);
      ZtXMLQueryBuilder builder("REQ");
      setup.take(builder);
      // The setup has run but the operation has not; the tree must be the same afterwards, whether
      // the operation returns or throws.
      const std::string before = compact(builder);
      CerrCapture err;
      if (c.thrown != nullptr) {
        EXPECT_EQ(thrownMessage([&] { c.call(builder); }), c.thrown);
      } else {
        c.call(builder);
      }
      // Also checked for the throwing operations: they write the report before the exception
      // leaves them.
      EXPECT_EQ(err.text(), assertionReport(c.location, "Node does not exist."));
      EXPECT_EQ(compact(builder), before);
    }
  }
}

TEST(ZtXMLQueryBuilder, ResetEmptiesTheRootAndClosesTheStatement) {
  ZtXMLQueryBuilder builder("REQ");
  // This attribute and the SETTING element go directly to the root, not through a statement, to
  // show that reset removes those too and keeps only the root's name.
  builder.setAttribute("Type", "DB", 0);
  builder.appendElement("SETTING");
  builder.addNode("S");
  builder.reset();
  EXPECT_EQ(compact(builder), "<REQ/>");
  CerrCapture err;
  builder.addNode("T");  // no "Node already exists.": nothing was current
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(compact(builder), "<REQ><T/></REQ>");
}

TEST(ZtXMLQueryBuilder, CopiesKeepTheirOwnCurrentNode) {
  ZtXMLQueryBuilder original("REQ");
  original.addNode("DONE");
  original.endNode();
  original.addNode("OPEN");

  ZtXMLQueryBuilder copied(original);
  ZtXMLQueryBuilder assigned("OTHER");
  // The target has an open statement of its own, which must vanish with its tree; the attribute
  // added below would otherwise land on STALE.
  assigned.addNode("STALE");
  assigned = original;
  for (ZtXMLQueryBuilder* copy : {&copied, &assigned}) {
    SCOPED_TRACE(copy == &copied ? "copy constructed" : "assigned");
    copy->addNodeAttr("copy", "1");
    ZtXMLElement& open = copy->endNode();
    // The copy's current statement has to be the OPEN in its own tree. A copied pointer would lead
    // to the original's element, whose parent is another root.
    EXPECT_EQ(open.getParentNode(), copy);
    EXPECT_EQ(compact(*copy), "<REQ><DONE/><OPEN copy=\"1\"/></REQ>");
  }
  EXPECT_EQ(compact(original), "<REQ><DONE/><OPEN/></REQ>");

  // A copy of a builder without a statement has none either, so its first addNode brings no
  // report.
  ZtXMLQueryBuilder idle("REQ");
  ZtXMLQueryBuilder idleCopy(idle);
  CerrCapture err;
  idleCopy.addNode("S");
  EXPECT_EQ(err.text(), "");
}

TEST(ZtXMLQueryBuilder, AfterATakenStatementNewOnesOpenAndCopiesHaveNone) {
  for (const LostStatement& lost : kLostStatements) {
    SCOPED_TRACE(lost.label);
    ZtXMLQueryBuilder builder("REQ");
    builder.addNode("OPEN");
    lost.take(builder);
    ZtXMLQueryBuilder copied(builder);
    ZtXMLQueryBuilder assigned("X");
    assigned = builder;
    for (ZtXMLQueryBuilder* b : {&builder, &copied, &assigned}) {
      // A plain element copied from the builder as it stands, since each lost statement leaves a
      // different tree behind. Adding NEXT to it by element operations alone gives the text that
      // the builder must reach through addNode.
      ZtXMLElement want(*b);
      want.appendElement("NEXT")->setAttribute("a", "1", 0);
      CerrCapture err;
      b->addNode("NEXT");  // nothing current: no "Node already exists."
      b->addNodeAttr("a", "1");
      EXPECT_EQ(err.text(), "");
      EXPECT_EQ(compact(*b), compact(want));
    }
  }
}

}  // namespace
