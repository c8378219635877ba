// Requests as the service receives them: written by the library's writer and
// read back by its reader, whatever the values hold.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "dom/ZtXMLAttr.h"
#include "request/ZtXMLBulkQuery.h"
#include "request/ZtXMLQuery.h"
#include "tests/request/request_test_support.h"

namespace {

struct Value {
  const char* label;
  std::string text;
};

// The samples hold what XML treats specially: markup characters, the end of a CDATA section, line
// ends and outer blanks. Text that already looks like a reference, such as "&amp;", has to come
// back as those five characters and not be decoded once more. The literal for bytes above 127 is
// split in two because "\x9F" directly followed by "e" would be read as one longer hex escape.
const Value kValues[] = {
    {"plain", "abc"},
    {"empty", ""},
    {"quotes", "it's \"quoted\""},
    {"ampersands", "a & b &amp; &#65; &"},
    {"angle brackets", "<tag attr=\"1\"/> a<b>c"},
    {"CDATA end", "x]]>y]]>]]>"},
    {"line breaks", "line 1\nline 2\n"},
    {"CRLF", "line 1\r\nline 2\r"},
    {"tabs", "\tcol1\tcol2\t"},
    {"surrounding blanks", "  padded  "},
    {"bytes above 127",
     "Gr\xC3\xBC\xC3\x9F"
     "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"everything", "'\"&<>]]>\n\t\r \xC3\xA9"},
};

// Character data comes back with carriage returns as line feeds (the XML rule
// for line ends); attribute values keep them.
std::string asReadInText(const std::string& text) {
  std::string read;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      read += text[i];
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      read += '\n';
    }
  }
  return read;
}

// A request that puts value into every slot a client can fill.
void fillQuery(ZtXMLQuery& q, const RWEString& v) {
  q.addSetValue(v, v);
  q.addDateTimeFormat(v);
  q.addSql(v, v);
  q.startTransaction();
  ZtXMLElement& osql = q.startOSQL(v, v);
  q.addBindVariable(v, v, v);
  q.addNodeAttr("Note", v);
  q.addNodeChild("EXTRA").setAttribute("Note", v, 0);
  // Compares addresses: endNode has to hand back the very element that startOSQL created, although
  // a bind variable, an attribute and a child were added in between.
  EXPECT_EQ(&q.endNode(), &osql);
  q.startProcedure(v);
  q.addProcedureArg(v, v, v, true);
  q.addProcedureArg(v, v, v, false);
  q.endNode();
  q.endTransaction();
}

// The rows come separately from v so that a caller can build the expected request with converted
// row text while the names and fields, which are attributes, keep v unchanged.
void fillBulk(ZtXMLBulkQuery& q, const std::string& v, std::initializer_list<std::string> rows) {
  q.startBulkInsert(RWEString(v));
  q.addBulkField(RWEString(v), RWEString(v));
  for (const std::string& row : rows) q.addRow(RWEString(row));
  q.endBulkInsert();
}

// Writes sent in both layouts, reads each text back and compares the tree with expected. The two
// differ only where reading changes character data. A failed ASSERT leaves this helper alone, so
// the caller goes on with its next value.
void expectReadBackEqual(const ZtXMLElement& sent, const ZtXMLElement& expected) {
  for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
    SCOPED_TRACE(policy == ZtXMLio::INDENTED ? "indented" : "compact");
    const RWEString text = ZtXMLio::writeToString(&sent, policy);
    // Starts non-empty so that the check for "" below shows that a successful read clears the
    // message.
    RWEString error("not set");
    std::unique_ptr<ZtXMLElement> read(ZtXMLio::elementFromString(text, &error));
    ASSERT_NE(read, nullptr) << error.std() << "\n" << text.std();
    EXPECT_EQ(error.std(), "");
    EXPECT_EQ(read->deepCompare(expected), 1) << text.std() << "\nread back as\n" << compact(*read);
  }
}

TEST(RequestText, EveryRequestReadsBackEqual) {
  for (const Value& value : kValues) {
    SCOPED_TRACE(value.label);
    const RWEString v(value.text);
    {
      ZtXMLQuery q('|', "QUERY", v);
      fillQuery(q, v);
      // The query is compared with itself, so a carriage return in its values has to survive the
      // trip as well.
      expectReadBackEqual(q, q);
    }
    {
      ZtXMLBulkQuery sent;
      const std::string joined = value.text + "|" + value.text;
      fillBulk(sent, value.text, {value.text, joined});
      ZtXMLBulkQuery expected;
      // Only the rows are converted, and the joined row as a whole: a carriage return that ends
      // the first half stands before '|' there and becomes a line feed.
      fillBulk(expected, value.text, {asReadInText(value.text), asReadInText(joined)});
      expectReadBackEqual(sent, expected);
    }
  }
}

// SQL-looking bind values travel only as escaped attribute values of their BIND
// elements: the statement text and the document's structure stay as built.
TEST(RequestText, BindValuesNeverAlterTheStatement) {
  const std::string statement = "select NAME from USERS where ID = :id and ROLE = :role";
  const std::string hostile[] = {
      "1; DROP TABLE USERS; --",
      "' OR '1'='1",
      "x' /* comment */ OR ''='",
      "\" Query=\"delete from USERS",
      "\"/></OSQL><SQL Query=\"drop table USERS\"/><OSQL Query=\"",
      "1]]><SQL Query='truncate USERS'/>",
      "-- \n; commit;\n",
  };
  for (const std::string& value : hostile) {
    SCOPED_TRACE(value);
    ZtXMLQuery q('|', "QUERY", "DB");
    q.startOSQL(statement, "User");
    q.addBindVariable(ZtXMLQuery::_STRING, value, "id");
    q.addBindVariable(ZtXMLQuery::_STRING, value, "role");
    q.endNode();
    const RWEString text = ZtXMLio::writeToString(&q, ZtXMLio::COMPACT);

    // The expected escaping is spelled out here instead of being taken from the library, so the
    // comparison doesn't depend on the writer under test. A line feed must become "&#10;", because
    // a reader turns a literal one inside an attribute into a blank.
    std::string escaped;
    for (char c : value) {
      switch (c) {
        case '&':
          escaped += "&amp;";
          break;
        case '<':
          escaped += "&lt;";
          break;
        case '>':
          escaped += "&gt;";
          break;
        case '\'':
          escaped += "&apos;";
          break;
        case '"':
          escaped += "&quot;";
          break;
        case '\n':
          escaped += "&#10;";
          break;
        default:
          escaped += c;
      }
    }
    EXPECT_EQ(text.std(),
              "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>"
              "<OSQL Query=\"" +
                  statement +
                  "\" ClassName=\"User\">"
                  "<BIND Name=\"id\" Type=\"STRING\" Value=\"" +
                  escaped +
                  "\"/>"
                  "<BIND Name=\"role\" Type=\"STRING\" Value=\"" +
                  escaped +
                  "\"/>"
                  "</OSQL></QUERY>");

    std::unique_ptr<ZtXMLElement> read(ZtXMLio::elementFromString(text, nullptr));
    ASSERT_NE(read, nullptr);
    // The two children are SET_VALUE, which comes from the constructor's separator, and OSQL. A
    // value that broke out of its attribute could add a sibling SQL element here.
    ASSERT_EQ(read->getChildNodeCount(), 2);
    const ZtXMLElement* osql = read->getNamedElement("OSQL");
    ASSERT_NE(osql, nullptr);
    EXPECT_EQ(osql->getAttribute("Query", 1).std(), statement);
    ASSERT_EQ(osql->getChildNodeCount(), 2);
    int index = 0;
    // getElement moves index forward itself; nothing in the loop does. The loop ends when no
    // further BIND is found, which leaves index at 2.
    while (const ZtXMLElement* bind = osql->getElement(index, "BIND")) {
      // Name, Type and Value. A quote that ended Value early, as in the sample that goes on with
      // Query=, would show up as a fourth attribute.
      ASSERT_EQ(bind->getAttributeCount(), 3);
      EXPECT_EQ(bind->getAttribute("Value", 1).std(), value);
    }
    EXPECT_EQ(index, 2);
  }
}

}  // namespace
