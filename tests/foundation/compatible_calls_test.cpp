// Calls that compiled before RWEString met std::string_view and std::string
// (and before Variable::value kept a value's type): each still compiles,
// reaches the same operation and gives the same result. The file compiles
// unchanged against the library as it was.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "dataset/DataSetClass.h"
#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLNameView.h"
#include "foundation/RWCString.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWEString.h"
#include "io/XMLBuilder.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"
#include "request/ZtXMLQuery.h"
#include "request/ZtXMLVariable.h"
#include "result/XMLQueryResult.h"

namespace {

// Unscoped, so a value of it converts to an integer by itself. VariablePartsAsBefore passes one to
// value() and expects the text 7, the number and not the enumerator's name.
enum Plain { kSeven = 7 };

// The same three letters in four string types: a lookup that differs between them can only differ
// by the overload it reached. Later tests reuse kRwe and kStd as ordinary values, which is why
// "age" also turns up as a type, a text and a query.
const RWCString kRwc("age");
const RWCollectableString kCollectable("age");
const RWEString kRwe("age");
const std::string kStd("age");

// Every string of the RWCString family, std::string and literals, where an
// operation has an RWEString and a std::string_view form.
TEST(CompatibleCalls, LookupsByNameInEveryFormThatWorkedBefore) {
  ZtXMLElement e(nullptr, "row");
  e.setAttribute("age", "31", 0);
  // The child shares its name with the attribute, so the same constants serve the attribute
  // lookups and getNamedElement.
  e.appendElement("age");
  EXPECT_EQ(e.getAttribute(kRwc, 1), "31");
  EXPECT_EQ(e.getAttribute(kCollectable, 1), "31");
  EXPECT_EQ(e.getAttribute(kRwe, 1), "31");
  EXPECT_EQ(e.getAttribute(kStd, 1), "31");
  EXPECT_EQ(e.getAttribute("age", 1), "31");
  // A literal 0 is also a null pointer constant, so string overloads compete with the index one
  // for this call. "age" is the only attribute set, so index 0 and the name must lead to the same
  // node.
  EXPECT_EQ(e.getAttributeNode(0), e.getAttributeNode("age"));  // the index form
  EXPECT_EQ(e.getAttributeIndex(kRwc), 0);
  EXPECT_NE(e.getNamedElement(kRwe), nullptr);
  EXPECT_NE(e.getNamedElement(kStd), nullptr);
  EXPECT_EQ(ztxml::nameView(kRwe), ztxml::nameView("age"));

  // The schema makes name column 0 and age column 1, and the ';' passed as separator splits
  // "Ann;31" to match, so 31 is row 0, column 1.
  const std::unique_ptr<XMLQueryResult> table = XMLQueryResult::fromString(
      "<DATASET><SCHEMA><CLASS Name='T'><DATAMEMBER Name='name'/>"
      "<DATAMEMBER Name='age' Type='INT'/></CLASS></SCHEMA>"
      "<DATA><OBJECT Class='T'><![CDATA[Ann;31]]></OBJECT></DATA></DATASET>",
      "T", ';', RWEStringCollection::NONE, nullptr);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->findColumnIndex(kRwc), 1);
  EXPECT_EQ(table->findColumnIndex(kCollectable), 1);
  EXPECT_EQ(table->findColumnIndex(kRwe), 1);
  EXPECT_EQ(table->findColumnIndex(kStd), 1);
  EXPECT_EQ(table->findColumnIndex("age"), 1);
  EXPECT_EQ(table->getInt(0, 1), 31);  // the column form, not a name
  EXPECT_EQ(table->getInt(0, "age"), 31);
  EXPECT_EQ(table->getInt(0, kStd), 31);
}

TEST(CompatibleCalls, ReadersTakeWhatTheyTookBefore) {
  const RWEString text("<a k='v'/>");
  const std::string stdText("<a k='v'/>");
  RWEString error;
  // Direct initialisation accepts a raw pointer to own as well as a unique_ptr. The ztxml calls
  // below are bound with "=", which compiles only if they return an owning smart pointer, because
  // the constructor from a raw pointer is explicit.
  std::unique_ptr<ZtXMLElement> a(ZtXMLio::elementFromString(text, &error));
  std::unique_ptr<ZtXMLElement> b(ZtXMLio::elementFromString(stdText, &error));
  std::unique_ptr<ZtXMLElement> c(ZtXMLio::elementFromString("<a k='v'/>", &error));
  std::unique_ptr<ZtXMLElement> d(ZtXMLio::elementFromString(RWCString("<a k='v'/>"), &error));
  const std::unique_ptr<ZtXMLElement> e = ztxml::elementFromString(text);
  const std::unique_ptr<ZtXMLElement> f = ztxml::elementFromString(stdText);
  for (const ZtXMLElement* tree : {a.get(), b.get(), c.get(), d.get(), e.get(), f.get()}) {
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getAttribute("k", 1), "v");
  }
}

TEST(CompatibleCalls, VariablePartsAsBefore) {
  const Plain seven = kSeven;
  EXPECT_EQ(ztxml::Variable("n").name(), "n");
  EXPECT_EQ(ztxml::Variable(kStd).name(), "age");
  EXPECT_EQ(ztxml::Variable(kRwe).name(), "age");
  EXPECT_EQ(ztxml::Variable().value("7").value(), "7");
  EXPECT_EQ(ztxml::Variable().value(kStd).value(), "age");
  EXPECT_EQ(ztxml::Variable().value(kRwe).value(), "age");
  EXPECT_EQ(ztxml::Variable().value(kRwc).value(), "age");
  // A null pointer gives an empty value, while the literal 0 on the next line must be taken as a
  // number and give "0", although it could convert to a pointer too.
  EXPECT_EQ(ztxml::Variable().value(nullptr).value(), "");
  EXPECT_EQ(ztxml::Variable().value(0).value(), "0");
  EXPECT_EQ(ztxml::Variable().value(42LL).value(), "42");
  EXPECT_EQ(ztxml::Variable().value(-5L).value(), "-5");
  EXPECT_EQ(ztxml::Variable().value(seven).value(), "7");
  EXPECT_EQ(ztxml::Variable().type("INT").type(), "INT");
  EXPECT_EQ(ztxml::Variable().type(ZtXMLQuery::_INT).type(), "INT");
}

TEST(CompatibleCalls, ComparisonsAndArithmeticOfStrings) {
  const RWEString a("a");
  const std::string stdA("a");
  // Mixed pairs appear in both orders, since an overload set can accept one order and be ambiguous
  // or empty for the other.
  EXPECT_TRUE(a == "a" && "a" == a && a == stdA && stdA == a && a == RWCString("a"));
  EXPECT_TRUE(RWCString("a") == a && a != "b" && "b" != a && a != RWEString("b"));
  EXPECT_TRUE(a < RWEString("b") && !(RWEString("b") < a));
  // A sum is an RWCString even when an operand is an RWEString. Checked at compile time, so
  // another return type stops the build instead of failing a test.
  static_assert(std::is_same_v<decltype(a + "x"), RWCString>);
  static_assert(std::is_same_v<decltype("x" + a), RWCString>);
  static_assert(std::is_same_v<decltype(a + stdA), RWCString>);
  static_assert(std::is_same_v<decltype(stdA + a), RWCString>);
  EXPECT_EQ((a + "x").std(), "ax");
  EXPECT_EQ((stdA + a).std(), "aa");

  // Comparisons between the standard forms, in a file that includes the
  // library, keep their standard meaning.
  const std::string_view view("a");
  EXPECT_TRUE(view == "a" && "a" == view && stdA == view && view == stdA && stdA == "a");
  EXPECT_TRUE(view != "b" && "b" != view && stdA != std::string_view("b"));

  // A conditional with an RWEString and a std::string or a literal is an
  // RWEString.
  const bool flag = a.length() == 1;
  // A conditional like this compiles only while one operand converts implicitly to the other's
  // type and not the reverse. An implicit conversion from RWEString to std::string would make it
  // ill-formed. The const comes from a, which is declared const.
  static_assert(std::is_same_v<decltype(flag ? a : stdA), const RWEString>);
  static_assert(std::is_same_v<decltype(flag ? a : "lit"), const RWEString>);
  EXPECT_EQ(flag ? a : std::string("other"), "a");
}

TEST(CompatibleCalls, ConversionsIntoRWEString) {
  const std::string stdA("a");
  // Initialising with "=" ignores explicit constructors, so these three lines hold only while the
  // conversions stay implicit.
  RWEString fromStd = stdA;
  RWEString fromLiteral = "b";
  RWCString fromStdToBase = stdA;
  EXPECT_EQ(fromStd, "a");
  EXPECT_EQ(fromLiteral, "b");
  EXPECT_EQ(fromStdToBase, "a");
  // Assignment resolves its overloads separately from construction, so a temporary std::string and
  // a literal are tried again here.
  fromStd = std::string("c");
  fromLiteral = "d";
  EXPECT_EQ(fromStd.std() + fromLiteral.std(), "cd");

  std::ostringstream out;
  out << fromStd << RWCString("!");
  EXPECT_EQ(out.str(), "c!");

  std::map<RWEString, int> ordered{{"k", 1}};
  std::unordered_map<RWEString, int, RWEStringHash> hashed{{"k", 2}};
  // The literals become RWEString keys, both on insertion and in the lookup. operator[] would
  // insert a missing key with 0, so the sum is 3 only if both lookups find the stored entries.
  EXPECT_EQ(ordered["k"] + hashed["k"], 3);
}

TEST(CompatibleCalls, DocumentBuildersAsBefore) {
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, false);
  DataSetClass& emp = *creator.newClass("Emp");
  // emp is used again after this second newClass, so the reference must stay valid while the
  // creator gains classes.
  EXPECT_EQ(creator.newClass(std::string("Dept"))->className(), "Dept");
  emp.addAttributeDef("name", "STRING");
  emp.addAttributeDef("age", DataSetClass::INT);
  // The type is taken as text and written unchanged, even though "age" is no type name: the last
  // DATAMEMBER below has Type="age".
  emp.addAttributeDef(kRwe, kStd);
  EXPECT_EQ(DataSetClass::typeForString("float"), DataSetClass::FLOAT);
  const std::string schema = ZtXMLio::writeToString(&emp.classObject(), ZtXMLio::COMPACT).std();
  // COMPACT adds no line breaks or indentation, so the whole text can be compared. Type is written
  // before Name, although the calls pass the name first.
  EXPECT_EQ(
      schema,
      "<CLASS Name=\"Emp\"><DATAMEMBER Type=\"STRING\" Name=\"name\"/>"
      "<DATAMEMBER Type=\"INT\" Name=\"age\"/><DATAMEMBER Type=\"age\" Name=\"age\"/></CLASS>");

  XMLBuilder build;
  // Order matters in the chain: the attribute and the text go to the element that startElement
  // opened, until endElement closes it.
  build.startElement("a").setAttribute("k", kStd).addText(kRwe).endElement("a");
  EXPECT_EQ(ZtXMLio::writeToString(build.top().get(), ZtXMLio::COMPACT), "<a k=\"age\">age</a>");

  ZtXMLQuery query('|');
  query.addSql(kStd, "Class");
  // addSql adds a finished element, but startOSQL leaves its element open, so the bind variable
  // lands inside it until endNode. That is why SQL and OSQL are siblings in the expected text and
  // BIND is a child.
  query.startOSQL("select");
  // The arguments are type, value and name, while the output order is Name, Type, Value. The
  // differing texts "1" and "age" would reveal a swap.
  query.addBindVariable(ZtXMLQuery::_INT, "1", kStd);
  query.endNode();
  EXPECT_EQ(ZtXMLio::writeToString(&query, ZtXMLio::COMPACT),
            "<QUERY Type=\"DB\"><SET_VALUE Name=\"DB.DataSeparator\" Value=\"|\"/>"
            "<SQL Query=\"age\" ClassName=\"Class\"/><OSQL Query=\"select\">"
            "<BIND Name=\"age\" Type=\"INT\" Value=\"1\"/></OSQL></QUERY>");
}

}  // namespace
