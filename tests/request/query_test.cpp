/*
 * Checks the text ZtXMLQuery writes for a request and the order of calls it enforces. Settings,
 * SQL and transaction marks go to the root at any time, while binds need an open OSQL statement
 * and arguments an open procedure, each closed by endNode. Whether a transaction is running is
 * tracked separately from the open statement. Tables of lambdas drive most tests: they run calls
 * on a fresh query, then compare its compact text or the thrown message. The last tests take these
 * states through reset, copies and removal of elements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "request/ZtXMLQuery.h"
#include "tests/request/request_test_support.h"

namespace {

// The request of the reference example: a transaction around a date-time
// setting, an OSQL statement with two binds, a procedure call with two
// arguments and a plain SQL statement.
void buildReferenceRequest(ZtXMLQuery& q) {
  q.startTransaction();
  q.addDateTimeFormat(ZtXMLQuery::_DTFORMAT);
  q.startOSQL("select * from ACCOUNT where ID = :id", "Account");
  q.addBindVariable("INT", "42", "id");
  // With an empty name no Name attribute is written, while the empty value stays as Value="".
  q.addBindVariable("STRING", "", "");
  // Needed before startProcedure, which throws while a statement is open.
  q.endNode();
  q.startProcedure("adjust_balance");
  // Empty value and true together give Null="yes" in place of a Value; the next argument, with "7"
  // and false, gets its Value.
  q.addProcedureArg("FLOAT", "", "amount", true);
  q.addProcedureArg("INT", "7", "count", false);
  q.endNode();
  // Needs no endNode, as a plain SQL element is complete at once. The empty class name leaves out
  // the ClassName attribute.
  q.addSql("delete from AUDIT", "");
  q.endTransaction();
}

TEST(ZtXMLQuery, ReferenceRequestIndented) {
  ZtXMLQuery q('|', "QUERY", "DB");
  buildReferenceRequest(q);
  EXPECT_EQ(indented(q),
            "<QUERY Type=\"DB\">\n"
            "  <SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>\n"
            "  <TRANSACTION Action=\"begin\"/>\n"
            "  <SET_VALUE Name=\"DB.DateTimeFormat\" Value=\"%Y/%m/%d %H:%M:%S\"/>\n"
            "  <OSQL Query=\"select * from ACCOUNT where ID = :id\" ClassName=\"Account\">\n"
            "    <BIND Name=\"id\" Type=\"INT\" Value=\"42\"/>\n"
            "    <BIND Type=\"STRING\" Value=\"\"/>\n"
            "  </OSQL>\n"
            "  <PROCEDURE Name=\"adjust_balance\">\n"
            "    <ARG Name=\"amount\" Type=\"FLOAT\" Null=\"yes\"/>\n"
            "    <ARG Name=\"count\" Type=\"INT\" Value=\"7\"/>\n"
            "  </PROCEDURE>\n"
            "  <SQL Query=\"delete from AUDIT\"/>\n"
            "  <TRANSACTION Action=\"commit\"/>\n"
            "</QUERY>\n");
}

// The same calls as in the indented test, so the two expected texts may differ only in line breaks
// and indentation.
TEST(ZtXMLQuery, ReferenceRequestCompact) {
  ZtXMLQuery q('|', "QUERY", "DB");
  buildReferenceRequest(q);
  EXPECT_EQ(compact(q),
            "<QUERY Type=\"DB\">"
            "<SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>"
            "<TRANSACTION Action=\"begin\"/>"
            "<SET_VALUE Name=\"DB.DateTimeFormat\" Value=\"%Y/%m/%d %H:%M:%S\"/>"
            "<OSQL Query=\"select * from ACCOUNT where ID = :id\" ClassName=\"Account\">"
            "<BIND Name=\"id\" Type=\"INT\" Value=\"42\"/>"
            "<BIND Type=\"STRING\" Value=\"\"/>"
            "</OSQL>"
            "<PROCEDURE Name=\"adjust_balance\">"
            "<ARG Name=\"amount\" Type=\"FLOAT\" Null=\"yes\"/>"
            "<ARG Name=\"count\" Type=\"INT\" Value=\"7\"/>"
            "</PROCEDURE>"
            "<SQL Query=\"delete from AUDIT\"/>"
            "<TRANSACTION Action=\"commit\"/>"
            "</QUERY>");
}

TEST(ZtXMLQuery, Constants) {
  struct Case {
    // Refers to the constant itself, so no copy is made for the table.
    const RWEString& constant;
    const char* want;
  };
  const Case cases[] = {
      {ZtXMLQuery::_FLOAT, "FLOAT"},   {ZtXMLQuery::_INT, "INT"},
      {ZtXMLQuery::_STRING, "STRING"}, {ZtXMLQuery::_DB, "DB"},
      {ZtXMLQuery::_EMPTY, ""},        {ZtXMLQuery::_ARG, "ARG"},
      {ZtXMLQuery::_BIND, "BIND"},     {ZtXMLQuery::_DTFORMAT, "%Y/%m/%d %H:%M:%S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(c.constant.std(), c.want);
  }
}

TEST(ZtXMLQuery, ConstructionAndSettings) {
  struct Case {
    const char* label;
    // Null stands for the case that checks the constructor's default name and type; that case
    // makes no calls.
    std::function<void(ZtXMLQuery&)> calls;
    // '\0' means that there is no separator, and then no DB.DataSeparator setting is written.
    char separator;
    // An empty type leaves out the Type attribute. It is null only in the row where the defaults
    // apply, and is not read there.
    const char* type;
    const char* want;
  };
  const Case cases[] = {
      {"no separator, no type", [](ZtXMLQuery&) {}, '\0', "", "<R/>"},
      {"defaults name QUERY and type DB", nullptr, ';', nullptr,
       "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\";\"/></QUERY>"},
      {"settings in call order",
       [](ZtXMLQuery& q) {
         q.addSetValue("DB.Timeout", "30");
         q.addVirginConnectionPolicy();
         q.addDateTimeFormat("%d.%m.%Y");
         // Name and Value are both written even when empty, unlike the Name of a bind or an
         // argument.
         q.addSetValue("", "");
       },
       '\0', "T",
       "<R Type=\"T\"><SET_VALUE Name=\"DB.Timeout\" Value=\"30\"/>"
       "<SET_VALUE Name=\"DB.ConnectionPolicy\" Value=\"virgin\"/>"
       "<SET_VALUE Name=\"DB.DateTimeFormat\" Value=\"%d.%m.%Y\"/>"
       "<SET_VALUE Name=\"\" Value=\"\"/></R>"},
      {"separator announced again at the end",
       [](ZtXMLQuery& q) {
         q.addSql("select 1", "One");
         // Writes the same setting a second time at the end; the one written by the constructor
         // stays at the front.
         q.addQuerySeparator();
       },
       '|', "",
       "<R><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>"
       "<SQL Query=\"select 1\" ClassName=\"One\"/>"
       "<SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/></R>"},
      {"no separator to announce", [](ZtXMLQuery& q) { q.addQuerySeparator(); }, '\0', "DB",
       "<R Type=\"DB\"/>"},
      {"empty texts written unchanged",
       [](ZtXMLQuery& q) {
         q.addSql("", "");
         q.startOSQL("", "");
         q.addBindVariable("", "", "");
         // The OSQL must be closed even though all its texts are empty, since an empty query still
         // counts as an open statement.
         q.endNode();
         q.startProcedure("");
         q.addProcedureArg("", "", "", false);
       },
       '\0', "",
       "<R><SQL Query=\"\"/><OSQL Query=\"\"><BIND Type=\"\" Value=\"\"/></OSQL>"
       "<PROCEDURE Name=\"\"><ARG Type=\"\" Value=\"\"/></PROCEDURE></R>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Handled apart because passing c.type here would hand over a null pointer; leaving both
    // arguments out is what the case is about.
    if (c.calls == nullptr) {
      ZtXMLQuery q(c.separator);
      EXPECT_EQ(compact(q), c.want);
      continue;
    }
    // A root name other than the default shows that the given name is used.
    ZtXMLQuery q(c.separator, "R", c.type);
    c.calls(q);
    EXPECT_EQ(compact(q), c.want);
  }
}

TEST(ZtXMLQuery, RootCallsGoOnWhileAStatementIsOpen) {
  ZtXMLQuery q('\0', "Q", "");
  q.startOSQL("select :a", "");
  // Goes to the root and leaves the OSQL open. In the text it follows the OSQL element, although
  // the bind was added after it.
  q.addSql("select 2", "");
  q.startTransaction();
  q.addBindVariable(ZtXMLQuery::_STRING, "x", "a");  // still into the OSQL element
  q.endNode();
  q.startProcedure("p");
  q.addSetValue("k", "v");
  // The transaction may end while the procedure is open: it began during the OSQL and depends on
  // no statement. The argument added next still reaches the procedure.
  q.endTransaction();
  q.addProcedureArg(ZtXMLQuery::_INT, "", "n", true);
  EXPECT_EQ(compact(q),
            "<Q><OSQL Query=\"select :a\"><BIND Name=\"a\" Type=\"STRING\" Value=\"x\"/></OSQL>"
            "<SQL Query=\"select 2\"/><TRANSACTION Action=\"begin\"/>"
            "<PROCEDURE Name=\"p\"><ARG Name=\"n\" Type=\"INT\" Null=\"yes\"/></PROCEDURE>"
            "<SET_VALUE Name=\"k\" Value=\"v\"/><TRANSACTION Action=\"commit\"/></Q>");
}

// Each refused call throws its message, leaves the tree as it was and keeps the
// state: the probe call that follows still behaves as before the refusal.
TEST(ZtXMLQuery, RefusedCallsChangeNothing) {
  using Step = std::function<void(ZtXMLQuery&)>;
  struct Case {
    const char* label;
    Step setup;
    Step refused;
    const char* message;
    // Chosen to work only in the state that held before the refusal. After a refused startOSQL on
    // an open procedure, for example, an argument is added, which would throw if the procedure had
    // been closed or replaced.
    Step probe;  // must succeed after the refusal
  };
  const Step startOsql = [](ZtXMLQuery& q) { q.startOSQL("select 1", "C"); };
  const Step startProcedure = [](ZtXMLQuery& q) { q.startProcedure("p"); };
  const Step bind = [](ZtXMLQuery& q) { q.addBindVariable("INT", "1", "b"); };
  const Step arg = [](ZtXMLQuery& q) { q.addProcedureArg("INT", "1", "a", false); };
  const Step close = [](ZtXMLQuery& q) { q.endNode(); };
  // The message names the call that was refused, not the kind of statement that is open, so both
  // cases of startOSQL expect this text.
  const char* const kOsqlStarted = "ZtXMLQuery::startOSQL - node already started";
  const char* const kProcedureStarted = "ZtXMLQuery::startProcedure - node already started";
  const char* const kNotOsql = "ZtXMLQuery::AddBindVariable() - Not OSQL.";
  const char* const kNotProcedure = "ZtXMLQuery::AddProcedureArg() - Not a procedure.";
  const Case cases[] = {
      {"startOSQL with OSQL open", startOsql, startOsql, kOsqlStarted, bind},
      {"startOSQL with procedure open", startProcedure, startOsql, kOsqlStarted, arg},
      {"startProcedure with OSQL open", startOsql, startProcedure, kProcedureStarted, bind},
      {"startProcedure with procedure open", startProcedure, startProcedure, kProcedureStarted,
       arg},
      {"bind when idle", [](ZtXMLQuery&) {}, bind, kNotOsql, startOsql},
      {"bind after the OSQL is closed",
       [&](ZtXMLQuery& q) {
         // The helper lambdas are captured by reference, which holds because the table is used up
         // before this function returns.
         startOsql(q);
         close(q);
       },
       bind, kNotOsql, startProcedure},
      {"bind with procedure open", startProcedure, bind, kNotOsql, arg},
      {"arg when idle", [](ZtXMLQuery&) {}, arg, kNotProcedure, startProcedure},
      {"arg with OSQL open", startOsql, arg, kNotProcedure, bind},
      {"arg after the procedure is closed",
       [&](ZtXMLQuery& q) {
         startProcedure(q);
         close(q);
       },
       arg, kNotProcedure, startOsql},
      {"second startTransaction", [](ZtXMLQuery& q) { q.startTransaction(); },
       [](ZtXMLQuery& q) { q.startTransaction(); },
       "ZtXMLQuery::startTransaction - transaction already started",
       [](ZtXMLQuery& q) { q.endTransaction(); }},
      {"endTransaction without start", [](ZtXMLQuery&) {},
       [](ZtXMLQuery& q) { q.endTransaction(); },
       "ZtXMLQuery::endTransaction - no transaction started",
       [](ZtXMLQuery& q) { q.startTransaction(); }},
      {"second endTransaction",
       [](ZtXMLQuery& q) {
         q.startTransaction();
         q.endTransaction();
       },
       [](ZtXMLQuery& q) { q.endTransaction(); },
       "ZtXMLQuery::endTransaction - no transaction started",
       [](ZtXMLQuery& q) { q.startTransaction(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZtXMLQuery q('|', "QUERY", "DB");
    c.setup(q);
    // Taken between setup and refusal, so that the comparison below sees only what the refused
    // call did.
    const std::string before = compact(q);
    EXPECT_EQ(thrownMessage([&] { c.refused(q); }), c.message);
    EXPECT_EQ(compact(q), before);
    // "<nothing thrown>" is what thrownMessage gives when the call returns normally. The tree is
    // not compared after the probe, since the probe is meant to change it.
    EXPECT_EQ(thrownMessage([&] { c.probe(q); }), "<nothing thrown>");
  }
}

TEST(ZtXMLQuery, Reset) {
  struct Case {
    const char* label;
    std::function<void(ZtXMLQuery&)> reset;
    const char* want;
  };
  const Case cases[] = {
      {"reset()", [](ZtXMLQuery& q) { q.reset(); },
       "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/></QUERY>"},
      {"new separator and type", [](ZtXMLQuery& q) { q.reset(';', "X"); },
       "<QUERY Type=\"X\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\";\"/></QUERY>"},
      {"'\\0' keeps the separator, empty type gives none", [](ZtXMLQuery& q) { q.reset('\0', ""); },
       "<QUERY><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/></QUERY>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The type differs from the default, so the first case shows that reset() sets the type to DB
    // and does not keep the one given here.
    ZtXMLQuery q('|', "QUERY", "LIVE");
    buildReferenceRequest(q);
    // The reference request ends its transaction, so a second one is started, and a statement
    // opened, to have both states active when reset is called.
    q.startTransaction();
    q.startOSQL("select 1", "");
    c.reset(q);
    EXPECT_EQ(compact(q), c.want);
    // Idle and outside any transaction again.
    EXPECT_EQ(thrownMessage([&] { q.addBindVariable("INT", "1", ""); }),
              "ZtXMLQuery::AddBindVariable() - Not OSQL.");
    // Would be refused if the old transaction were still running; the startProcedure below does
    // the same check for the statement.
    EXPECT_EQ(thrownMessage([&] { q.startTransaction(); }), "<nothing thrown>");
    EXPECT_EQ(thrownMessage([&] { q.startProcedure("p"); }), "<nothing thrown>");
  }

  // Built with an empty type and no separator: reset() still gives the root Type="DB", but has no
  // separator to announce.
  ZtXMLQuery none('\0', "QUERY", "");
  none.reset();
  EXPECT_EQ(compact(none), "<QUERY Type=\"DB\"/>");
  // Stores '#' for later as well: the reset() after it takes no arguments, yet announces '#' and
  // returns to the type DB.
  none.reset('#', "");
  none.reset();
  EXPECT_EQ(compact(none),
            "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"#\"/></QUERY>");
}

// A copy takes over the tree, the open statement, the running transaction and the separator, and
// then goes its own way. Each of the four is tested by a call that would throw or write something
// else without it.
TEST(ZtXMLQuery, CopiesCarryTheOpenStatementAndTransaction) {
  ZtXMLQuery original('|', "QUERY", "DB");
  original.startTransaction();
  original.startOSQL("select :a", "");
  original.addBindVariable("INT", "1", "a");
  const std::string originalText = compact(original);

  ZtXMLQuery copied(original);
  // Differs from the source in separator, root name, type and open statement, so that anything
  // left over from it shows in the compared text or as a refused bind.
  ZtXMLQuery assigned('\0', "OTHER", "");
  assigned.startProcedure("stale");
  assigned = original;
  for (ZtXMLQuery* copy : {&copied, &assigned}) {
    SCOPED_TRACE(copy == &copied ? "copy constructed" : "assigned");
    copy->addBindVariable("STRING", "b", "b");
    copy->endNode();
    // Throws unless the copy knows that a transaction was started in the query it was copied from.
    copy->endTransaction();
    EXPECT_EQ(
        compact(*copy),
        "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>"
        "<TRANSACTION Action=\"begin\"/><OSQL Query=\"select :a\">"
        "<BIND Name=\"a\" Type=\"INT\" Value=\"1\"/><BIND Name=\"b\" Type=\"STRING\" Value=\"b\"/>"
        "</OSQL><TRANSACTION Action=\"commit\"/></QUERY>");
    copy->reset();  // the copied separator is announced again
    EXPECT_EQ(compact(*copy),
              "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/></QUERY>");
  }
  // Compared after both copies have been extended, closed and reset, so any element shared with
  // them would show here.
  EXPECT_EQ(compact(original), originalText);
}

// An open statement that the element operations took out of the tree is no
// longer open: its details are refused and a new statement starts.
TEST(ZtXMLQuery, ATakenStatementIsNoLongerOpen) {
  struct Case {
    const char* label;
    std::function<void(ZtXMLQuery&)> start;
    // Adds what only the open statement of this kind accepts; it runs once to be refused and again
    // after a new start.
    std::function<void(ZtXMLQuery&)> detail;
    const char* refused;
  };
  const Case cases[] = {
      {"OSQL", [](ZtXMLQuery& q) { q.startOSQL("select 1"); },
       [](ZtXMLQuery& q) { q.addBindVariable("INT", "1", "a"); },
       "ZtXMLQuery::AddBindVariable() - Not OSQL."},
      {"procedure", [](ZtXMLQuery& q) { q.startProcedure("p"); },
       [](ZtXMLQuery& q) { q.addProcedureArg("INT", "1", "a", false); },
       "ZtXMLQuery::AddProcedureArg() - Not a procedure."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ZtXMLQuery q(';');
    c.start(q);
    // Destroys the child elements and keeps the root's attributes. The separator setting goes with
    // the statement, which leaves <QUERY Type="DB"/>.
    q.clearAndDestroy(0, 1);
    EXPECT_EQ(thrownMessage([&] { c.detail(q); }), c.refused);
    EXPECT_EQ(compact(q), "<QUERY Type=\"DB\"/>");
    // Follows without an endNode: the destroyed statement must not block a new one, or this call
    // would throw "node already started".
    c.start(q);
    c.detail(q);
    q.endNode();
    // Only the newly started statement is there. The bind or argument is its child and not the
    // root's, and the separator setting is not written again.
    EXPECT_EQ(q.getChildNodeCount(), 1);
  }
}

}  // namespace
