// Every place where a string goes in takes it in any of the four forms a
// caller holds (a C string, std::string, std::string_view, RWEString), and
// each form gives what the RWEString form gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "dataset/DataSetClass.h"
#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "foundation/DataType.h"
#include "io/SmartPtr.h"
#include "io/XMLBuilder.h"
#include "io/ZtXMLio.h"
#include "request/ZtXMLBulkQuery.h"
#include "request/ZtXMLQuery.h"
#include "request/ZtXMLVariable.h"
#include "result/XMLQueryResult.h"

namespace {

// The same text in each form; views and C strings point into literals.
struct CString {
  static const char* of(const char* s) { return s; }
};
struct StdString {
  // Gives a temporary that ends with the calling statement, as the RWEString form does. A callee
  // that kept only a view of it would be left with a dangling one.
  static std::string of(const char* s) { return s; }
};
struct View {
  static std::string_view of(const char* s) { return s; }
};
struct Rwe {
  static RWEString of(const char* s) { return s; }
};

// Runs the request calls with all strings in one form and returns the resulting XML of a query and
// a bulk query as one text, so that a single comparison covers both.
template <class Form>
std::string request() {
  auto s = [](const char* text) { return Form::of(text); };
  ZtXMLQuery q('|', s("QUERY"), s("DB"));
  q.addSetValue(s("DB.Name"), s("v"));
  q.addDateTimeFormat(s("%Y"));
  q.addSql(s("select 1"), s("One"));
  q.startOSQL(s("select :a"), s("A"));
  q.addBindVariable(s("INT"), s("1"), s("a"));
  q.addBindVariable(ztxml::Variable(s("b")).type(s("STRING")).value(s("x")));
  q.addNodeAttr(s("Hint"), s("h"));
  q.addNodeChild(s("NOTE"));
  q.addNodeVariable(s("VAR"), s("INT"), s("2"), s("c"), false);
  q.endNode();
  q.startProcedure(s("p"));
  q.addProcedureArg(s("FLOAT"), s(""), s("amount"), true);
  q.endNode();
  q.addNode(s("CUSTOM"));
  q.endNode();
  // The query is written out only after this call, so the text shows its state from here on.
  // RequestsTakeEveryForm looks in it for the SQL node added next.
  q.reset(';', s("DB"));
  q.addSql(s("after reset"));
  std::string text = ZtXMLio::writeToString(&q, ZtXMLio::COMPACT).std();

  ZtXMLBulkQuery bulk;
  bulk.startBulkInsert(s("K"));
  bulk.addBulkField(s("INT"), s("id"));
  bulk.addBulkField(ztxml::Variable(s("name")).type(s("STRING")));
  // The two values stand in the order in which the fields were declared: 1 for id, Ann for name.
  bulk.addRow(s("1|Ann"));
  bulk.endBulkInsert();
  return text + ZtXMLio::writeToString(&bulk, ZtXMLio::COMPACT).std();
}

// Builds an element through XMLBuilder and then extends the same element directly, so the one
// output text shows the work of both interfaces.
template <class Form>
std::string tree() {
  auto s = [](const char* text) { return Form::of(text); };
  XMLBuilder build;
  build.startElement(s("A")).setAttribute(s("k"), s("v")).addText(s("t")).addCDATA(s("c"));
  build.startElement(s("B")).endElement(s("B")).endElement(s("A"));
  // Taken after A has been ended: top() still gives that element, and what is appended from here
  // on lands behind B.
  SmartPtr<ZtXMLElement> root = build.top();
  // The builder has set k to "v" already. With 1 as the last argument the new value takes its
  // place, and the expected text has k="w". The next line adds n, which was not there before, with
  // 0.
  root->setAttribute(s("k"), s("w"), 1);
  root->setAttribute(s("n"), s("m"), 0);
  root->appendElement(s("C"))->appendText(s("u"));
  root->appendCharacterData(s("d"));
  return ZtXMLio::writeToString(root.get(), ZtXMLio::COMPACT).std();
}

template <class Form>
std::string dataSet() {
  auto s = [](const char* text) { return Form::of(text); };
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  creator.setDefaultClassName(s("Row"));
  DataSetClass& emp = *creator.newClass(s("Emp"));
  // The type of an attribute goes in as a string, as a DataSetClass constant or as a
  // ztxml::DataType, one way on each of these three lines.
  emp.addAttributeDef(s("name"), s("STRING"));
  emp.addAttributeDef(s("age"), DataSetClass::INT);
  emp.addAttributeDef(s("salary"), ztxml::DataType::FLOAT);
  emp.addRelationDef(s("dept"), s("Dept"), ztxml::DataType::RELATION);
  emp.addId(s("INT"));
  // The columns have to be defined before this row, since addData() fills them by position: Ann is
  // the name, 31 the age, 5200.5 the salary and d1 the dept.
  emp.startNewRow(s("1"));
  emp.addData(s("Ann"));
  emp.addData(s("31"));
  emp.addData(s("5200.5"));
  emp.addData(s("d1"));
  emp.setRowParent(s("p"));
  emp.addDeletedObject(s("9"));
  creator.recordUsedPackage(s("pkg"));
  // Both lookups must give the object made above, by address, so asking for a known name creates
  // no second class.
  EXPECT_EQ(creator.findClass(s("Emp")), &emp);
  EXPECT_EQ(creator.findOrCreateClass(s("Emp")), &emp);
  creator.newClass(s(""));
  return creator.generateData(0).std();
}

template <class Form>
std::string tableFields(const XMLQueryResult& table) {
  auto s = [](const char* text) { return Form::of(text); };
  // Reads by row number here and through row objects in the loop, and joins all values into one
  // text. std::to_string prints six decimals, so 5200.5 reads as 5200.500000; salary has column
  // index 2, after name and age.
  std::string fields = std::to_string(table.getInt(0, s("age"))) + " " +
                       std::to_string(table.getLong(0, s("age"))) + " " +
                       std::to_string(table.getFloat(0, s("salary"))) + " " +
                       std::to_string(table.findColumnIndex(s("salary")));
  for (const ztxml::TableRow row : table.rows()) {
    fields += " " + std::to_string(row.getInt(s("age"))) + " " +
              std::to_string(row.getLong(s("age"))) + " " +
              std::to_string(row.getFloat(s("salary")));
  }
  return fields;
}

// What make gives for the RWEString form, each other form giving the same.
template <class Make>
std::string sameInEveryForm(Make make) {
  // The argument is an empty tag whose type alone matters: the callers' lambdas turn it into the
  // template argument with decltype. EXPECT lets the remaining forms run after one differs, so a
  // failure shows which of them are affected.
  const std::string want = make(Rwe());
  EXPECT_EQ(make(CString()), want);
  EXPECT_EQ(make(StdString()), want);
  EXPECT_EQ(make(View()), want);
  return want;
}

TEST(StringForms, RequestsTakeEveryForm) {
  const std::string want = sameInEveryForm([](auto form) { return request<decltype(form)>(); });
  EXPECT_NE(want.find("<SQL Query=\"after reset\"/>"), std::string::npos) << want;
}

TEST(StringForms, BuilderAndElementsTakeEveryForm) {
  EXPECT_EQ(sameInEveryForm([](auto form) { return tree<decltype(form)>(); }),
            "<A k=\"w\" n=\"m\">t<![CDATA[c]]>\n<B/><C>u</C><![CDATA[d]]>\n</A>");
}

TEST(StringForms, DataSetsTakeEveryForm) {
  const std::string want = sameInEveryForm([](auto form) { return dataSet<decltype(form)>(); });
  EXPECT_NE(want.find("<DATAMEMBER Type=\"FLOAT\" Name=\"salary\"/>"), std::string::npos) << want;
}

// The getters by column name take an RWEString as well, such as the table's
// own columnName(c).
TEST(StringForms, TableGettersTakeEveryForm) {
  // The input is the text dataSet() generates, so the class name and the ';' given here have to
  // match the ones used there.
  const std::unique_ptr<XMLQueryResult> table =
      XMLQueryResult::fromString(dataSet<Rwe>(), "Emp", ';', RWEStringCollection::NONE, nullptr);
  ASSERT_TRUE(table);
  EXPECT_EQ(sameInEveryForm([&](auto form) { return tableFields<decltype(form)>(*table); }),
            "31 31 5200.500000 2 31 31 5200.500000");
  // Column 1 is age and column 2 is salary. The exact comparison on the next line is sound because
  // 5200.5 has an exact binary value.
  EXPECT_EQ(table->getInt(0, table->columnName(1)), 31);
  EXPECT_EQ(table->getFloat(0, table->columnName(2)), 5200.5);
}

}  // namespace
