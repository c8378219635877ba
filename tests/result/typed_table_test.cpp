/*
 * Builds result tables from small DATASET documents and checks what they keep besides the text:
 * column types, the Id, Parent and Modified of a row, and conversion to numbers. Four of the tests
 * read the same kTyped document, so its members and rows fix the indexes, values and messages they
 * expect, and a change there must be carried into their case lists. The last test leaves kTyped
 * and compares pictures of one data set read at the root, below the root and through
 * DSQueryResult.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/DataType.h"
#include "foundation/RWBoundsErr.h"
#include "foundation/ZtException.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLReader.h"
#include "result/DSQueryResult.h"
#include "result/XMLQueryResult.h"
#include "tests/data/emp_dataset.h"

namespace {

const RWEStringCollection::StripType kNoStrip = RWEStringCollection::NONE;

// Class T with a member of each numeric type, an ID and a PARENT, and rows
// with every kind of Id, Parent and Modified.
const char kTyped[] =
    "<DATASET Separator=';'>"
    "<SCHEMA><CLASS Name='T'>"
    "<ID Type='INT'/>"
    "<DATAMEMBER Type='INT' Name='i'/>"
    "<DATAMEMBER Type='long' Name='l'/>"
    "<DATAMEMBER Type='FLOAT' Name='f'/>"
    "<RELATIONDEF Class='U' Type='RELATION' Name='u'/>"
    "<DATAMEMBER Name='untyped'/>"
    "<DATAMEMBER Type='MONEY' Name='m'/>"
    "<PARENT Class='P'/>"
    "</CLASS></SCHEMA>"
    "<DATA>"
    "<OBJECT Class='T' Id='7' Parent='p1' Modified='true'><![CDATA[1;2;3.5;r;x;y]]></OBJECT>"
    "<OBJECT Class='T' Id='8'><![CDATA[-2147483648;9223372036854775807;-1e-3]]></OBJECT>"
    "<OBJECT Class='T' Modified='false'><![CDATA[x;;]]></OBJECT>"
    "<OBJECT Class='T' Id=' 9 ' Parent=''><![CDATA[+5;+6;+7]]><![CDATA[2147483648;1.5;abc]]>"
    "</OBJECT>"
    "</DATA></DATASET>";

// Parses a new tree on every call, so tables built from the same text share no nodes. The
// release() hands ownership to the SmartPtr.
SmartPtr<ZtXMLElement> tree(const std::string& text) {
  return SmartPtr<ZtXMLElement>(ztxml::elementFromString(text).release());
}

TEST(TypedTable, ColumnTypesAsTheSchemaHoldsThem) {
  const XMLQueryResult t(nullptr, tree(kTyped), "T", ';', kNoStrip);
  struct Case {
    const char* name;
    const char* typeName;
    ztxml::DataType type;
  };
  // The type name comes back as spelled in the schema, while the DataType ignores that spelling:
  // 'long' gives LONG. A missing type and one without a DataType, such as MONEY, are both UNKNOWN,
  // and only the name tells them apart.
  const Case cases[] = {
      {"i", "INT", ztxml::DataType::INT},        {"l", "long", ztxml::DataType::LONG},
      {"f", "FLOAT", ztxml::DataType::FLOAT},    {"u", "RELATION", ztxml::DataType::RELATION},
      {"untyped", "", ztxml::DataType::UNKNOWN}, {"m", "MONEY", ztxml::DataType::UNKNOWN},
  };
  // The class has eight children, but ID and PARENT make no column, so 'u' is column 3 and 'm'
  // column 5.
  ASSERT_EQ(t.columnCount(), 6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int column = t.findColumnIndex(c.name);
    ASSERT_GE(column, 0);
    EXPECT_EQ(column, t.findColumnIndex(RWEString(c.name)));
    EXPECT_EQ(t.columnTypeName(column), c.typeName);
    EXPECT_EQ(t.columnType(column), c.type);
  }
  // Column names match by case, so 'I' does not find 'i'; an unknown name gives -1 here and no
  // exception.
  EXPECT_EQ(t.findColumnIndex(std::string("I")), -1);
  EXPECT_THROW(t.columnType(6), RWBoundsErr);
  EXPECT_THROW(t.columnTypeName(-1), RWBoundsErr);
}

TEST(TypedTable, RowsCarryIdParentAndModifiedOfTheirObject) {
  const XMLQueryResult t(nullptr, tree(kTyped), "T", ';', kNoStrip);
  struct Case {
    const char* id;
    const char* parent;
    bool modified;
  };
  // The fourth object holds two rows; both carry its attributes.
  const Case cases[] = {
      {"7", "p1", true}, {"8", "", false}, {"", "", false}, {" 9 ", "", false}, {" 9 ", "", false},
  };
  // Four objects give five rows, because each CDATA section is a row. The assertion must end the
  // test on a mismatch, as the loop below indexes cases by row.
  ASSERT_EQ(t.rowCount(), 5);
  for (int r = 0; r < t.rowCount(); ++r) {
    SCOPED_TRACE(r);
    // The Id ' 9 ' keeps its blanks, and a missing attribute reads as an empty string.
    EXPECT_EQ(t.rowId(r), cases[r].id);
    EXPECT_EQ(t.rowParent(r), cases[r].parent);
    EXPECT_EQ(t.rowModified(r), cases[r].modified);
  }
  EXPECT_THROW(t.rowId(5), RWBoundsErr);
  EXPECT_THROW(t.rowParent(-1), RWBoundsErr);
  EXPECT_THROW(t.rowModified(5), RWBoundsErr);

  // A row added by the caller has none; copies keep them.
  XMLQueryResult copy(t);
  // The new row gets index 5, which was out of bounds in t, so the copy must hold an entry for it
  // as well.
  copy.parseCDATA("a;b");
  EXPECT_EQ(copy.rowId(5), "");
  EXPECT_FALSE(copy.rowModified(5));
  EXPECT_EQ(copy.rowParent(0), "p1");
  // Starts without a tree, so the column types and row attributes checked below can only come from
  // the assignment.
  XMLQueryResult assigned(nullptr, SmartPtr<ZtXMLElement>(), "T", ';', kNoStrip);
  assigned = t;
  EXPECT_EQ(assigned.rowId(1), "8");
  EXPECT_EQ(assigned.columnType(1), ztxml::DataType::LONG);
}

TEST(TypedTable, TypedGettersConvertOrSayWhy) {
  const XMLQueryResult t(nullptr, tree(kTyped), "T", ';', kNoStrip);
  EXPECT_EQ(t.getInt(0, 0), 1);
  EXPECT_EQ(t.getLong(0, 1), 2);
  EXPECT_DOUBLE_EQ(t.getFloat(0, 2), 3.5);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  EXPECT_EQ(t.getInt(1, 0), -2147483647 - 1);
  EXPECT_EQ(t.getLong(1, 1), 9223372036854775807LL);
  EXPECT_DOUBLE_EQ(t.getFloat(1, 2), -0.001);
  EXPECT_EQ(t.getInt(3, "i"), 5);
  EXPECT_EQ(t.getLong(3, "l"), 6);
  EXPECT_DOUBLE_EQ(t.getFloat(3, "f"), 7.0);
  // The getter decides the range, not the declared type: column 'i' is INT, yet getLong reads
  // 2147483648, one more than an int holds. getInt refuses the same field below.
  EXPECT_EQ(t.getLong(4, 0), 2147483648LL);
  EXPECT_EQ(t.getInt(0, 1), t.getLong(0, 1));

  struct Case {
    int row;
    int column;
    char type;  // i, l, f
    const char* message;
  };
  // A message names the row by its Id, or by its index when it has none, and the column by its
  // name or else its index. A field the row lacks counts as empty: row 1 has three fields, so
  // column 6 gives '' and a conversion error, not a bounds error.
  const Case refused[] = {
      {2, 0, 'i', "XMLQueryResult::getInt - row 2 (no Id), column 'i': 'x' is not an INT"},
      {2, 1, 'l', "XMLQueryResult::getLong - row 2 (no Id), column 'l': '' is not a LONG"},
      {2, 5, 'f', "XMLQueryResult::getFloat - row 2 (no Id), column 'm': '' is not a FLOAT"},
      {4, 0, 'i', "XMLQueryResult::getInt - row Id ' 9 ', column 'i': '2147483648' is not an INT"},
      {4, 1, 'i', "XMLQueryResult::getInt - row Id ' 9 ', column 'l': '1.5' is not an INT"},
      {4, 2, 'f', "XMLQueryResult::getFloat - row Id ' 9 ', column 'f': 'abc' is not a FLOAT"},
      {0, 4, 'l', "XMLQueryResult::getLong - row Id '7', column 'untyped': 'x' is not a LONG"},
      {1, 6, 'i', "XMLQueryResult::getInt - row Id '8', column 6 (no name): '' is not an INT"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.message);
    try {
      if (c.type == 'i') t.getInt(c.row, c.column);
      if (c.type == 'l') t.getLong(c.row, c.column);
      if (c.type == 'f') t.getFloat(c.row, c.column);
      // Reached only when the chosen getter returned, so a wrongly accepted value fails the test
      // too.
      ADD_FAILURE() << "no exception";
    } catch (const ZtException& e) {
      EXPECT_STREQ(e.why(), c.message);
    }
  }
  try {
    t.getInt(0, "nope");
    ADD_FAILURE() << "no exception";
  } catch (const ZtException& e) {
    EXPECT_STREQ(e.why(), "XMLQueryResult::getInt - no column 'nope'");
  }
  EXPECT_THROW(t.getInt(5, 0), RWBoundsErr);
  EXPECT_THROW(t.getFloat(0, -1), RWBoundsErr);
}

TEST(TypedTable, RowViewsMatchTheIndexForms) {
  XMLQueryResult t(nullptr, tree(kTyped), "T", ';', kNoStrip);
  int expected = 0;
  for (const ztxml::TableRow row : t.rows()) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(row.index(), expected);
    // Comparing addresses shows that the view refers to the table's own row and does not copy it.
    EXPECT_EQ(&row.fields(), &t.row(expected));
    EXPECT_EQ(row.id(), t.rowId(expected));
    EXPECT_EQ(row.parent(), t.rowParent(expected));
    EXPECT_EQ(row.modified(), t.rowModified(expected));
    EXPECT_EQ(&row.getString(1), &t.row(expected).getString(1));
    ++expected;
  }
  // Without this count, an iteration that stopped early would pass every check in the loop.
  EXPECT_EQ(expected, t.rowCount());
  const ztxml::TableRow first = *t.rows().begin();
  EXPECT_EQ(first.getInt(0), 1);
  EXPECT_EQ(first.getLong("l"), 2);
  EXPECT_DOUBLE_EQ(first.getFloat(2), 3.5);
  const XMLQueryResult empty(nullptr, SmartPtr<ZtXMLElement>(), "T", ';', kNoStrip);
  EXPECT_TRUE(empty.rows().empty());
  EXPECT_EQ(empty.rows().begin(), empty.rows().end());
}

// The fields of every row, joined by '|', rows by '/'.
std::string picture(const XMLQueryResult& t) {
  std::string out;
  for (const ztxml::TableRow row : t.rows()) {
    if (row.index() != 0) out += "/";
    // Runs over the fields the row holds, not the table's columns, so a short row shows its real
    // length: one field gives 'outer', and a second empty one gives 'Bob|'.
    for (std::size_t c = 0; c < row.fields().entries(); ++c)
      out += (c != 0 ? "|" : "") + row.getString(static_cast<int>(c)).std();
  }
  return out;
}

TEST(TypedTable, DataSetAtTheRootReadsAsOneBelowTheRoot) {
  const std::string dataset = empDataset();
  const XMLQueryResult atRoot(nullptr, tree(dataset), "Emp", ';', kNoStrip);
  const XMLQueryResult wrapped(nullptr, tree("<ANSWER>" + dataset + "</ANSWER>"), "Emp", ';',
                               kNoStrip);
  const DSQueryResult ds(tree(dataset), nullptr, "Emp", ';', kNoStrip);
  // The cast gives the three pointers one type, without which the element type of the list could
  // not be deduced.
  for (const XMLQueryResult* t : {&atRoot, &wrapped, static_cast<const XMLQueryResult*>(&ds)}) {
    EXPECT_EQ(t->columnCount(), 2);
    EXPECT_EQ(t->columnType(1), ztxml::DataType::INT);
    EXPECT_EQ(picture(*t), "Ann|31/Bob|");
    EXPECT_EQ(t->rowId(1), "2");
  }
  // A root DATASET that also holds a DATASET child: the root's own class
  // comes first, then the child's.
  const std::string nested =
      "<DATASET><SCHEMA><CLASS Name='Emp'><DATAMEMBER Name='x'/></CLASS>"
      "</SCHEMA><DATA><OBJECT Class='Emp'><![CDATA[outer]]></OBJECT></DATA>" +
      dataset + "</DATASET>";
  const XMLQueryResult both(nullptr, tree(nested), "Emp", ';', kNoStrip);
  // Column x of the root's class is followed by the two of the child's. The picture below shows
  // that the child's rows still begin at field 0, with no empty field put in for x.
  EXPECT_EQ(both.columnCount(), 3);
  EXPECT_EQ(both.columnName(0), "x");
  EXPECT_EQ(picture(both), "outer/Ann|31/Bob|");
}

}  // namespace
