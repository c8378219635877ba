/*
 * Checks the request text and the refusals of ZtXMLBulkQuery, which fills a BULKINSERT element
 * under a QUERY root. The helpers bulkInsert, field and row put together the expected compact
 * text, and each test compares it with what compact or indented writes for the query. A bulk
 * insert is opened by startBulkInsert, filled by addBulkField and addRow in calls that may
 * alternate, and closed by endBulkInsert. Outside that span the filling calls throw. The later
 * tests carry an open or closed bulk insert through copies, assignment, reset and removal of its
 * elements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "request/ZtXMLBulkQuery.h"
#include "tests/request/request_test_support.h"
#include "tests/support/capture.h"

namespace {

// The root is left unclosed here, so each expected text appends its children and then "</QUERY>".
// The separator setting belongs to it because a new bulk query writes that setting by itself,
// before any call.
const std::string kHead = "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>";

// The BULKINSERT element as written in the compact layout.
std::string bulkInsert(const std::string& className, const std::string& fields,
                       const std::string& rows) {
  // The tag is left without its end because an empty element is written in the short form:
  // bulkInsert("K", "", "") gives <CLASS Name="K"/> and <DATA/>, while any field or row text
  // brings a separate closing tag.
  const std::string open = "<CLASS Name=\"" + className + "\"";
  const std::string classElement = fields.empty() ? open + "/>" : open + ">" + fields + "</CLASS>";
  const std::string data = rows.empty() ? "<DATA/>" : "<DATA>" + rows + "</DATA>";
  return "<BULKINSERT><SCHEMA>" + classElement + "</SCHEMA>" + data + "</BULKINSERT>";
}

std::string field(const std::string& name, const std::string& type) {
  return "<DATAMEMBER Name=\"" + name + "\" Type=\"" + type + "\"/>";
}

// The line break after the CDATA section is part of the compact layout too. The row's text carries
// no other mark of its class than the Class attribute, which repeats the name given to
// startBulkInsert.
std::string row(const std::string& className, const std::string& text) {
  return "<OBJECT Class=\"" + className + "\"><![CDATA[" + text + "]]>\n</OBJECT>";
}

TEST(ZtXMLBulkQuery, NewBulkQuery) {
  ZtXMLBulkQuery q;
  EXPECT_EQ(compact(q), kHead + "</QUERY>");
}

TEST(ZtXMLBulkQuery, OneBulkInsert) {
  ZtXMLBulkQuery q;
  // The returned reference is the BULKINSERT element itself, already attached to the root, not the
  // CLASS or DATA element inside it.
  ZtXMLElement& bulk = q.startBulkInsert("K");
  EXPECT_EQ(bulk.getParentNode(), &q);
  q.addBulkField("INT", "a");
  q.addBulkField("STRING", "b");
  q.addRow("r1");
  // The text holds the data separator and has to arrive as it is: a row is one finished string,
  // neither split nor escaped at "|".
  q.addRow("1|x");
  q.endBulkInsert();
  const std::string want =
      kHead +
      bulkInsert("K", field("a", "INT") + field("b", "STRING"), row("K", "r1") + row("K", "1|x")) +
      "</QUERY>";
  EXPECT_EQ(compact(q), want);
  // Fields end up below CLASS and rows below DATA, each in call order. In this layout the CDATA
  // section stands on a line of its own, indented like a child element.
  EXPECT_EQ(indented(q),
            "<QUERY Type=\"DB\">\n"
            "  <SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>\n"
            "  <BULKINSERT>\n"
            "    <SCHEMA>\n"
            "      <CLASS Name=\"K\">\n"
            "        <DATAMEMBER Name=\"a\" Type=\"INT\"/>\n"
            "        <DATAMEMBER Name=\"b\" Type=\"STRING\"/>\n"
            "      </CLASS>\n"
            "    </SCHEMA>\n"
            "    <DATA>\n"
            "      <OBJECT Class=\"K\">\n"
            "        <![CDATA[r1]]>\n"
            "      </OBJECT>\n"
            "      <OBJECT Class=\"K\">\n"
            "        <![CDATA[1|x]]>\n"
            "      </OBJECT>\n"
            "    </DATA>\n"
            "  </BULKINSERT>\n"
            "</QUERY>\n");
}

TEST(ZtXMLBulkQuery, SequencesOfBulkInserts) {
  // The calls run on a fresh query, and want is the whole compact text afterwards, so a stray or
  // missing element anywhere in the tree fails the case.
  struct Case {
    const char* label;
    std::function<void(ZtXMLBulkQuery&)> calls;
    std::string want;
  };
  const Case cases[] = {
      {"empty bulk insert",
       [](ZtXMLBulkQuery& q) {
         // Empty texts are accepted: the class name still gives Name="" and Class="", and the
         // empty row still gives an OBJECT with an empty CDATA section.
         q.startBulkInsert("");
         q.addRow("");
         q.endBulkInsert();
       },
       kHead + bulkInsert("", "", row("", "")) + "</QUERY>"},
      {"no fields, no rows",
       [](ZtXMLBulkQuery& q) {
         q.startBulkInsert("K");
         q.endBulkInsert();
       },
       kHead + "<BULKINSERT><SCHEMA><CLASS Name=\"K\"/></SCHEMA><DATA/></BULKINSERT></QUERY>"},
      {"two in a row, with root calls between",
       [](ZtXMLBulkQuery& q) {
         q.startBulkInsert("A");
         // This goes to the root although a bulk insert is open, so the SQL element follows the
         // BULKINSERT as a sibling. The row added next still lands in A's DATA, which stands
         // before the SQL in the text.
         q.addSql("truncate B", "");
         q.addRow("1");
         q.endBulkInsert();
         q.startBulkInsert("B");
         q.addBulkField("INT", "x");
         q.endBulkInsert();
       },
       kHead + bulkInsert("A", "", row("A", "1")) + "<SQL Query=\"truncate B\"/>" +
           bulkInsert("B", field("x", "INT"), "") + "</QUERY>"},
      {"reset replaces the row template",
       [](ZtXMLBulkQuery& q) {
         q.startBulkInsert("OLD");
         q.addRow("gone");
         // Called with the bulk insert still open, so reset has to close it as well as empty the
         // tree: otherwise the next startBulkInsert would be refused, or the next row would carry
         // Class="OLD".
         q.reset();
         q.startBulkInsert("NEW");
         q.addRow("kept");
         q.endBulkInsert();
       },
       kHead + bulkInsert("NEW", "", row("NEW", "kept")) + "</QUERY>"},
      {"row text with markup and ]]>",
       [](ZtXMLBulkQuery& q) {
         q.startBulkInsert("K");
         // "]]>" would end a CDATA section early, so the text is divided between the two brackets:
         // the first section holds "<a>&]" and the second "]>b". Markup characters need no
         // escaping inside the sections.
         q.addRow("<a>&]]>b");
         q.endBulkInsert();
       },
       kHead +
           bulkInsert("K", "",
                      "<OBJECT Class=\"K\"><![CDATA[<a>&]]]>\n<![CDATA[]>b]]>\n</OBJECT>") +
           "</QUERY>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new query for each case, so that no open bulk insert or announced setting carries over
    // into the next one.
    ZtXMLBulkQuery q;
    c.calls(q);
    EXPECT_EQ(compact(q), c.want);
  }
}

// After the client's own endNode the bulk insert goes on; endBulkInsert then
// finds no current node, which its endNode reports.
TEST(ZtXMLBulkQuery, ClientEndNodeKeepsTheBulkInsertOpen) {
  ZtXMLBulkQuery q;
  ZtXMLElement& bulk = q.startBulkInsert("K");
  // endNode returns the element it closed, here the BULKINSERT. Fields and rows do not depend on
  // the current node, which is why the two calls below still reach CLASS and DATA.
  EXPECT_EQ(&q.endNode(), &bulk);
  q.addBulkField("INT", "a");
  q.addRow("1");
  // The capture begins only now, so the report compared below can come from endBulkInsert alone.
  CerrCapture err;
  q.endBulkInsert();
  EXPECT_EQ(err.text(), assertionReport(48, "Node does not exist."));
  EXPECT_EQ(compact(q), kHead + bulkInsert("K", field("a", "INT"), row("K", "1")) + "</QUERY>");
  // The reported check does not stop the closing: endBulkInsert has still ended the bulk insert,
  // and a further row is refused by an exception.
  EXPECT_EQ(thrownMessage([&] { q.addRow("2"); }), "ZtXMLQuery::addRow - bulk insert not defined.");
}

// Each case brings the query into a state, makes one call that must throw, and compares message
// and tree. A bulk insert, an OSQL statement and a procedure exclude one another: while one is
// open, none of the others can start, and the details of another kind are refused.
TEST(ZtXMLBulkQuery, RefusedCallsChangeNothing) {
  using Step = std::function<void(ZtXMLBulkQuery&)>;
  struct Case {
    const char* label;
    Step setup;
    Step refused;
    const char* message;
  };
  const Step nothing = [](ZtXMLBulkQuery&) {};
  // Leaves the bulk insert open on purpose; the cases using it check what is refused during one,
  // openAndClose and openAndReset what is refused after one.
  const Step open = [](ZtXMLBulkQuery& q) { q.startBulkInsert("K"); };
  const Step openAndClose = [](ZtXMLBulkQuery& q) {
    q.startBulkInsert("K");
    q.endBulkInsert();
  };
  const Step openAndReset = [](ZtXMLBulkQuery& q) {
    q.startBulkInsert("K");
    q.reset();
  };
  const Step osqlOpen = [](ZtXMLBulkQuery& q) { q.startOSQL("select 1", ""); };
  const Step addField = [](ZtXMLBulkQuery& q) { q.addBulkField("INT", "a"); };
  const Step addRow = [](ZtXMLBulkQuery& q) { q.addRow("r"); };
  const Step end = [](ZtXMLBulkQuery& q) { q.endBulkInsert(); };
  const Step start = [](ZtXMLBulkQuery& q) { q.startBulkInsert("K2"); };
  const char* const kNoField = "ZtXMLBulkQuery::addBulkField - bulk insert not defined.";
  const char* const kNoRow = "ZtXMLQuery::addRow - bulk insert not defined.";
  // Messages are compared whole, including the blank at the end of this one.
  const char* const kNoEnd = "ZtXMLBulkQuery::endBulkInsert - bulk insert not defined. ";
  const char* const kStarted = "ZtXMLBulkQuery::startBulkInsert - node already started";
  const Case cases[] = {
      {"field before any bulk insert", nothing, addField, kNoField},
      {"row before any bulk insert", nothing, addRow, kNoRow},
      {"end before any bulk insert", nothing, end, kNoEnd},
      {"field after the end", openAndClose, addField, kNoField},
      {"row after the end", openAndClose, addRow, kNoRow},
      {"second end", openAndClose, end, kNoEnd},
      {"field after reset", openAndReset, addField, kNoField},
      {"row after reset", openAndReset, addRow, kNoRow},
      {"end after reset", openAndReset, end, kNoEnd},
      {"field with OSQL open", osqlOpen, addField, kNoField},
      {"end with OSQL open", osqlOpen, end, kNoEnd},
      {"start with OSQL open", osqlOpen, start, kStarted},
      {"start with bulk insert open", open, start, kStarted},
      {"startOSQL with bulk insert open", open,
       [](ZtXMLBulkQuery& q) { q.startOSQL("select 1", ""); },
       "ZtXMLQuery::startOSQL - node already started"},
      {"startProcedure with bulk insert open", open,
       [](ZtXMLBulkQuery& q) { q.startProcedure("p"); },
       "ZtXMLQuery::startProcedure - node already started"},
      {"bind with bulk insert open", open,
       [](ZtXMLBulkQuery& q) { q.addBindVariable("INT", "1", "a"); },
       "ZtXMLQuery::AddBindVariable() - Not OSQL."},
      {"arg with bulk insert open", open,
       [](ZtXMLBulkQuery& q) { q.addProcedureArg("INT", "1", "a", false); },
       "ZtXMLQuery::AddProcedureArg() - Not a procedure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZtXMLBulkQuery q;
    c.setup(q);
    // Taken after the setup, so the comparison below covers just the refused call.
    const std::string before = compact(q);
    EXPECT_EQ(thrownMessage([&] { c.refused(q); }), c.message);
    EXPECT_EQ(compact(q), before);
  }
}

// A copy made in the middle of a bulk insert must go on from there in its own tree. If it kept the
// original's elements or row template, the additions below would show up in the original or be
// missing from the copy.
TEST(ZtXMLBulkQuery, CopiesFillTheirOwnTree) {
  ZtXMLBulkQuery original;
  original.startBulkInsert("K");
  original.addBulkField("INT", "a");
  original.addRow("1");
  const std::string originalText = compact(original);

  ZtXMLBulkQuery copied(original);
  ZtXMLBulkQuery assigned;
  // The target has an open bulk insert of its own; after the assignment neither its element nor
  // its class name may remain.
  assigned.startBulkInsert("STALE");
  assigned = original;
  for (ZtXMLBulkQuery* copy : {&copied, &assigned}) {
    SCOPED_TRACE(copy == &copied ? "copy constructed" : "assigned");
    copy->addBulkField("STRING", "b");
    copy->addRow("2");
    copy->endBulkInsert();
    EXPECT_EQ(compact(*copy), kHead +
                                  bulkInsert("K", field("a", "INT") + field("b", "STRING"),
                                             row("K", "1") + row("K", "2")) +
                                  "</QUERY>");
  }
  // The copies have been filled and closed by now, yet the original has to be unchanged and still
  // open, as the next row shows.
  EXPECT_EQ(compact(original), originalText);
  original.addRow("3");  // the original's template and references are its own
  original.endBulkInsert();
  EXPECT_EQ(compact(original),
            kHead + bulkInsert("K", field("a", "INT"), row("K", "1") + row("K", "3")) + "</QUERY>");

  ZtXMLBulkQuery closed;  // a copy of a closed bulk insert refuses to go on
  closed.startBulkInsert("K");
  closed.endBulkInsert();
  ZtXMLBulkQuery closedCopy(closed);
  EXPECT_EQ(thrownMessage([&] { closedCopy.addRow("x"); }),
            "ZtXMLQuery::addRow - bulk insert not defined.");
}

// The element operations can take the open BULKINSERT, its SCHEMA or its DATA
// out of the tree (and destroy them): the bulk insert then counts as not
// defined, and no call follows a pointer into freed memory.
TEST(ZtXMLBulkQuery, ATakenBulkInsertIsNoLongerDefined) {
  // In the query the last child is the BULKINSERT, in the BULKINSERT it is DATA, which follows
  // SCHEMA at index 0. An element without children must not be passed, since the index would
  // become -1.
  const auto lastChild = [](ZtXMLElement& e) { return e.getChildNode(e.getChildNodeCount() - 1); };
  struct Case {
    const char* label;
    // Takes one part out of the tree. The removeChild cases delete what is returned, because a
    // removed child belongs to the caller from then on.
    std::function<void(ZtXMLBulkQuery&, ZtXMLElement& bulk)> take;
  };
  const Case cases[] = {
      {"clearAndDestroy", [](ZtXMLBulkQuery& q, ZtXMLElement&) { q.clearAndDestroy(1, 1); }},
      {"removeChild of BULKINSERT",
       [&](ZtXMLBulkQuery& q, ZtXMLElement&) { delete q.removeChild(lastChild(q)); }},
      {"removeChild of DATA",
       [&](ZtXMLBulkQuery&, ZtXMLElement& bulk) { delete bulk.removeChild(lastChild(bulk)); }},
      {"removeChild of SCHEMA",
       [](ZtXMLBulkQuery&, ZtXMLElement& bulk) { delete bulk.removeChild(bulk.getChildNode(0)); }},
      {"removeChild of CLASS",
       [](ZtXMLBulkQuery&, ZtXMLElement& bulk) {
         ZtXMLElement* schema = static_cast<ZtXMLElement*>(bulk.getChildNode(0));
         delete schema->removeChild(schema->getChildNode(0));
       }},
      {"assignment as a plain element",
       [](ZtXMLBulkQuery& q, ZtXMLElement&) {
         // The cast picks the assignment of the plain element, which replaces the root's content
         // without passing through the bulk query's own assignment.
         static_cast<ZtXMLElement&>(q) = ZtXMLElement(nullptr, "QUERY");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZtXMLBulkQuery q;
    ZtXMLElement& bulk = q.startBulkInsert("K");
    q.addBulkField("INT", "a");
    q.addRow("1");
    // From here on bulk may refer to a destroyed element, so nothing below uses it.
    c.take(q, bulk);
    const std::string before = compact(q);
    EXPECT_EQ(thrownMessage([&] { q.addRow("2"); }),
              "ZtXMLQuery::addRow - bulk insert not defined.");
    EXPECT_EQ(thrownMessage([&] { q.addBulkField("INT", "b"); }),
              "ZtXMLBulkQuery::addBulkField - bulk insert not defined.");
    // Copies are made from the damaged state as well: they must write the same text and refuse the
    // same calls as their source.
    ZtXMLBulkQuery copied(q);
    ZtXMLBulkQuery assigned;
    assigned = q;
    for (ZtXMLBulkQuery* each : {&q, &copied, &assigned}) {
      EXPECT_EQ(compact(*each), before);
      EXPECT_EQ(thrownMessage([&] { each->addRow("2"); }),
                "ZtXMLQuery::addRow - bulk insert not defined.");
      CerrCapture err;  // the statement may still be current, or gone
      // Must return normally, unlike after a reset, and must leave the query ready for the
      // startBulkInsert that follows.
      each->endBulkInsert();
      // Reads the capture without comparing it, since whether a report appears depends on what was
      // taken.
      err.text();
      each->startBulkInsert("L");
      each->addRow("3");
      each->endBulkInsert();
      const std::string text = compact(*each);
      // What precedes the new bulk insert differs from case to case, so only the end is compared.
      // The 8 is the length of "</QUERY>"; taking off the expected element's length too gives the
      // position where that element must begin.
      EXPECT_EQ(text.substr(text.size() - 8 - bulkInsert("L", "", row("L", "3")).size()),
                bulkInsert("L", "", row("L", "3")) + "</QUERY>");
    }
  }
}

}  // namespace
