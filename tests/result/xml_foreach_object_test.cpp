/*
 * Feeds small XML answers, wrapped in an outer ANSWER element, to the walks over CLASS and OBJECT
 * elements, and checks both the sum a walk returns and the order of the callbacks it makes. A
 * subclass logs each callback and returns 1, so with it the sum equals the number of calls. Later
 * tests run the schema walk and the data walk apart, walk a collection, use the base class with
 * its own callbacks, and drive the free function that takes a callable, a tag, an attribute value
 * and an attribute name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
#include "result/XMLforeachObject.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// Records every callback; parseSchema and parseCDATA count 1 each.
class Recorder : public XMLforeachObject {
 public:
  int parseSchema(ZtXMLElement* classElement) override {
    // Logs the Id because the Name equals the class asked for and could not tell two CLASS
    // elements apart.
    calls.push_back("schema " + text(classElement->getAttribute("Id", 0)));
    return 1;
  }
  int parseCDATA(const RWEString& data) override {
    calls.push_back("row " + text(data));
    return 1;
  }
  std::vector<std::string> calls;
};

// The document wrapped in an outer element, as the walks expect it.
std::unique_ptr<ZtXMLElement> wrapped(const std::string& xml) {
  RWEString error;
  // The joined string is a temporary that lives until the end of this statement, so the pointer
  // from c_str() stays valid for the whole call.
  ZtXMLElement* root = ZtXMLio::elementFromString(("<ANSWER>" + xml + "</ANSWER>").c_str(), &error);
  // An ASSERT cannot be used in a function that returns a value, so a failed parse is reported
  // here and null still goes back to the caller.
  EXPECT_NE(root, nullptr) << text(error);
  return std::unique_ptr<ZtXMLElement>(root);
}

// One CLASS and one OBJECT of class E.
const char kOneClassOneObject[] =
    "<DATASET><SCHEMA><CLASS Name=\"E\" Id=\"s\"/></SCHEMA>"
    "<DATA><OBJECT Class=\"E\">r</OBJECT></DATA></DATASET>";

}  // namespace

TEST(XMLforeachObject, WalksSelectClassElementsAndObjectsOfOneClass) {
  struct Case {
    const char* name;
    std::string xml;
    const char* className;
    int want;
    std::vector<std::string> calls;
  };
  // The Dept object stands between the two Emp objects, and the second Emp row is plain text, not
  // CDATA. Emp therefore gives 1 schema call and 2 rows, 3 in all, and Dept gives 1 and 1, which
  // is 2.
  const std::string emp =
      "<DATASET><SCHEMA><CLASS Name=\"Emp\" Id=\"s1\"/><CLASS Name=\"Dept\" Id=\"s2\"/></SCHEMA>"
      "<DATA><OBJECT Class=\"Emp\"><![CDATA[a]]></OBJECT><OBJECT Class=\"Dept\">"
      "<![CDATA[d]]></OBJECT><OBJECT Class=\"Emp\">b</OBJECT></DATA></DATASET>";
  // In the case with two DATASET elements the CLASS sits in the second one, yet "schema x" comes
  // before "row 1": the schema walk passes through both DATASET elements before the data walk
  // starts. Text inside a nested X element gives no row, as only the OBJECT's own children count.
  const Case cases[] = {
      {"one class", emp, "Emp", 3, {"schema s1", "row a", "row b"}},
      {"another class", emp, "Dept", 2, {"schema s2", "row d"}},
      {"names are case-sensitive", emp, "emp", 0, {}},
      {"the empty name selects nothing", emp, "", 0, {}},
      {"no DATASET element", "<OTHER><SCHEMA><CLASS Name=\"Emp\"/></SCHEMA></OTHER>", "Emp", 0, {}},
      {"two DATASET children in document order",
       "<DATASET><DATA><OBJECT Class=\"E\">1</OBJECT></DATA></DATASET>"
       "<DATASET><SCHEMA><CLASS Name=\"E\" Id=\"x\"/></SCHEMA>"
       "<DATA><OBJECT Class=\"E\">2</OBJECT></DATA></DATASET>",
       "E",
       3,
       {"schema x", "row 1", "row 2"}},
      {"two character-data children give two rows, none gives none",
       "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[1]]><X/><![CDATA[2]]></OBJECT>"
       "<OBJECT Class=\"E\"/><OBJECT Class=\"E\"><X>3</X></OBJECT></DATA></DATASET>",
       "E",
       2,
       {"row 1", "row 2"}},
      {"only direct children of SCHEMA and DATA; no collections",
       "<DATASET><SCHEMA><X><CLASS Name=\"E\" Id=\"deep\"/></X></SCHEMA>"
       "<DATA><X><OBJECT Class=\"E\">deep</OBJECT></X>"
       "<OBJECTCOLLECTION Class=\"E\"><![CDATA[c]]></OBJECTCOLLECTION></DATA></DATASET>",
       "E",
       0,
       {}},
      {"an OBJECT without Class matches no name",
       "<DATASET><DATA><OBJECT>1</OBJECT></DATA></DATASET>",
       "E",
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ZtXMLElement> root = wrapped(c.xml);
    ASSERT_NE(root, nullptr);
    // A new Recorder for each case keeps the calls of one case out of the next.
    Recorder recorder;
    EXPECT_EQ(recorder.parseQuery(root.get(), c.className), c.want);
    EXPECT_EQ(recorder.calls, c.calls);
  }
}

TEST(XMLforeachObject, SingleWalksAndNullRoot) {
  std::unique_ptr<ZtXMLElement> root = wrapped(kOneClassOneObject);
  Recorder schema;
  EXPECT_EQ(schema.parseQuerySchema(root.get(), "E"), 1);
  EXPECT_EQ(schema.calls, std::vector<std::string>{"schema s"});
  Recorder data;
  EXPECT_EQ(data.parseQueryData(root.get(), "E"), 1);
  EXPECT_EQ(data.calls, std::vector<std::string>{"row r"});
  // Shared by the five calls that must reach no callback; its log is checked once after them.
  Recorder none;
  EXPECT_EQ(none.parseQuery(nullptr, "E"), 0);
  EXPECT_EQ(none.parseQuerySchema(nullptr, "E"), 0);
  EXPECT_EQ(none.parseQueryData(nullptr, "E"), 0);
  EXPECT_EQ(none.parseQuerySchema(root.get(), ""), 0);
  EXPECT_EQ(none.parseQueryData(root.get(), ""), 0);
  EXPECT_TRUE(none.calls.empty());

  ZtXMLElement collection(nullptr, "OBJECTCOLLECTION");
  collection.appendCharacterData("1");
  collection.appendText("2");
  // This walk takes no class name and reports both kinds of character data. The log was empty
  // until here, so it can be compared whole.
  EXPECT_EQ(none.parseObjectCollection(&collection), 2);
  EXPECT_EQ(none.calls, (std::vector<std::string>{"row 1", "row 2"}));
}

TEST(XMLforeachObject, DefaultOperationsCountNothing) {
  std::unique_ptr<ZtXMLElement> root = wrapped(kOneClassOneObject);
  XMLforeachObject walker;
  // With the Recorder this document gives 1 for the schema and 1 for the data; the base callbacks
  // return 0, so the sum is 0.
  EXPECT_EQ(walker.parseQuery(root.get(), "E"), 0);
  EXPECT_EQ(text(XMLforeachObject::_TABLE1), "Table1");
}

TEST(XMLforeachObject, GenericWalkComparesAttributeValuesExactly) {
  std::unique_ptr<ZtXMLElement> root =
      wrapped("<A k=\"x\"/><A k=\"X\"/><A/><A k=\"x\"/><B k=\"x\"/>");
  std::vector<const ZtXMLNode*> seen;
  // Returning 10 tells a sum of results from a count of matches: two matches must give 20, not 2.
  auto record = [&](ZtXMLElement* e) {
    seen.push_back(e);
    return 10;
  };
  EXPECT_EQ(foreachXMLObject(record, "A", root.get(), "x", "k"), 20);
  ASSERT_EQ(seen.size(), 2u);
  // Compares addresses, so the callable must get the tree's own elements. Of children 0 to 4, only
  // 0 and 3 have both the tag A and k equal to "x"; 1 differs in case and 4 in tag.
  EXPECT_EQ(seen[0], root->getChildNode(0));
  EXPECT_EQ(seen[1], root->getChildNode(3));
  seen.clear();
  // Here an empty value does select something: the A without a k attribute, child 2. The class
  // walks differ, as an empty class name selects nothing there.
  EXPECT_EQ(foreachXMLObject(record, "A", root.get(), "", "k"), 10);
  EXPECT_EQ(seen, std::vector<const ZtXMLNode*>{root->getChildNode(2)});
  seen.clear();
  EXPECT_EQ(foreachXMLObject(record, "A", nullptr, "x", "k"), 0);
  EXPECT_TRUE(seen.empty());
}
