/*
 * Builds query result tables from XML answers and checks their columns, rows, lookups, index
 * errors and copies. Columns come from the members of the matching CLASS elements, and rows from
 * the character data of the matching OBJECT elements, split with the separator and strip type
 * given to the constructor. The helpers turn a table into plain vectors of strings, so a whole
 * table is compared at once. A recording map shows what createStringMap stores, and an element
 * that reports its own destruction shows how long copied tables keep the tree alive. The last test
 * holds DSQueryResult to the same results as XMLQueryResult.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/RWEStringMap.h"
#include "foundation/ZtException.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/DSQueryResult.h"
#include "result/XMLQueryResult.h"
#include "tests/data/emp_dataset.h"
#include "tests/support/index_errors.h"

namespace {

using Table = std::vector<std::vector<std::string>>;
const RWEStringCollection::StripType kNoStrip = RWEStringCollection::NONE;

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// The answer text read and wrapped in an outer element, shared.
SmartPtr<ZtXMLElement> answer(const std::string& xml) {
  RWEString error;
  ZtXMLElement* root = ZtXMLio::elementFromString(("<ANSWER>" + xml + "</ANSWER>").c_str(), &error);
  EXPECT_NE(root, nullptr) << text(error);
  // The raw pointer is handed over once, here; the tables built from the result share the tree
  // through copies of this SmartPtr.
  return SmartPtr<ZtXMLElement>(root);
}

std::vector<std::string> columns(const XMLQueryResult& t) {
  std::vector<std::string> names;
  for (int c = 0; c < t.columnCount(); ++c) names.push_back(text(t.columnName(c)));
  return names;
}

// Every row, as many fields as the wider of the row and the columns.
Table rows(XMLQueryResult& t) {
  Table all;
  for (int r = 0; r < t.rowCount(); ++r) {
    std::vector<std::string> fields;
    // A row may be longer or shorter than the column list. With columns a and b, "1;2;3" is read
    // as three fields, while an empty row is read as two empty strings. The cast gives std::max
    // two arguments of the same type.
    const int n = std::max(static_cast<int>(t.row(r).entries()), t.columnCount());
    for (int c = 0; c < n; ++c) fields.push_back(text(t.row(r).getString(c)));
    all.push_back(fields);
  }
  return all;
}

// Records what createStringMap stores.
class RecordingMap : public RWEStringMap {
 public:
  void store(const RWEString& key, const RWEString& value) override {
    stored.emplace_back(text(key), text(value));
    // The qualified name calls the base version; without it the override would call itself without
    // end.
    RWEStringMap::store(key, value);
  }
  // Kept as a list of pairs, so the order of the calls and any repeated key stay visible, which a
  // lookup in the map would not show.
  std::vector<std::pair<std::string, std::string>> stored;
};

// An element whose destruction is observable.
class TrackedElement : public ZtXMLElement {
 public:
  // Keeps a reference to the caller's flag, so the flag must outlive the element: the destructor
  // writes to it.
  TrackedElement(bool& destroyed) : ZtXMLElement(nullptr, "ANSWER"), destroyed_(destroyed) {}
  // The base destructor is virtual, so the flag is also set when the element is deleted through a
  // ZtXMLElement pointer.
  ~TrackedElement() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

}  // namespace

TEST(XMLQueryResult, ReadsTheWorkedExample) {
  SmartPtr<ZtXMLElement> doc = answer(empDataset());
  XMLQueryResult table(nullptr, doc, "Emp", ';', kNoStrip);
  EXPECT_EQ(columns(table), (std::vector<std::string>{"name", "age"}));
  EXPECT_EQ(rows(table), (Table{{"Ann", "31"}, {"Bob", ""}}));
  EXPECT_EQ(table.findColumnIndex("age"), 1);
  EXPECT_EQ(table.findColumnIndex("name"), 0);
  // Column lookup is case-sensitive and answers -1 for an unknown name instead of raising an
  // error.
  EXPECT_EQ(table.findColumnIndex("AGE"), -1);
  // The table itself is passed as a string: its text is the class name it was built for.
  EXPECT_EQ(text(table), "Emp");
  for (const char* other : {"emp", "", "Dept"}) {
    SCOPED_TRACE(other);
    XMLQueryResult none(nullptr, doc, other, ';', kNoStrip);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.columnCount(), 0);
  }
}

TEST(XMLQueryResult, BuildsATableFromAnyTree) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<std::string> columns;
    Table rows;
  };
  // DATAMEMBER and RELATIONDEF children become columns; ID, PARENT, OTHER and text do not. An
  // OBJECT with no character data adds no row, but one with an empty CDATA section does. Rows are
  // not cut to the number of columns. In the 0x7F case the literal is broken after \x7f because a
  // hex escape takes every hex digit that follows, and the next letter, b, is one.
  const Case cases[] = {
      {"no SCHEMA",
       "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[a;b]]></OBJECT></DATA></DATASET>",
       {},
       {{"a", "b"}}},
      {"no DATA",
       "<DATASET><SCHEMA><CLASS Name=\"E\"><DATAMEMBER Name=\"x\"/></CLASS></SCHEMA></DATASET>",
       {"x"},
       {}},
      {"only members are columns; a member without Name gives an empty name",
       "<DATASET><SCHEMA><CLASS Name=\"E\"><ID Type=\"INT\"/><DATAMEMBER Name=\"a\"/>"
       "<PARENT Class=\"P\"/><RELATIONDEF Class=\"D\" Name=\"d\"/><DATAMEMBER/><OTHER Name=\"o\"/>"
       "text</CLASS></SCHEMA></DATASET>",
       {"a", "d", ""},
       {}},
      {"a CLASS without members; OBJECTs without character data",
       "<DATASET><SCHEMA><CLASS Name=\"E\"/></SCHEMA>"
       "<DATA><OBJECT Class=\"E\"/><OBJECT Class=\"E\"><X/></OBJECT></DATA></DATASET>",
       {},
       {}},
      {"two CLASS elements add their columns; text rows count too",
       "<DATASET><SCHEMA><CLASS Name=\"E\"><DATAMEMBER Name=\"a\"/></CLASS>"
       "<CLASS Name=\"E\"><DATAMEMBER Name=\"b\"/></CLASS></SCHEMA>"
       "<DATA><OBJECT Class=\"E\">1;2;3</OBJECT><OBJECT Class=\"E\"><![CDATA[]]></OBJECT>"
       "</DATA></DATASET>",
       {"a", "b"},
       {{"1", "2", "3"}, {"", ""}}},
      {"0x7F stays in the fields",
       "<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[a\x7f"
       "b;c]]></OBJECT></DATA></DATASET>",
       {},
       {{"a\x7f"
         "b",
         "c"}}},
      {"no DATASET at all", "<OTHER/>", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPtr<ZtXMLElement> doc = answer(c.xml);
    XMLQueryResult table(nullptr, doc, "E", ';', kNoStrip);
    EXPECT_EQ(columns(table), c.columns);
    EXPECT_EQ(rows(table), c.rows);
  }
}

// Asks for the last of 5000 classes, so the 4999 others must add no columns, and reads a row of
// two 10 MiB fields, which makes a single CDATA section of more than 20 MiB.
TEST(XMLQueryResult, ManyClassesAndLongRows) {
  std::string xml = "<DATASET><SCHEMA>";
  for (int i = 0; i < 5000; ++i) {
    xml += "<CLASS Name=\"C" + std::to_string(i) + "\"><DATAMEMBER Name=\"m" + std::to_string(i) +
           "\"/></CLASS>";
  }
  const std::string longField(10 * 1024 * 1024, 'x');
  xml += "</SCHEMA><DATA><OBJECT Class=\"C4999\"><![CDATA[" + longField + ";" + longField +
         "]]></OBJECT></DATA></DATASET>";
  SmartPtr<ZtXMLElement> doc = answer(xml);
  XMLQueryResult table(nullptr, doc, "C4999", ';', kNoStrip);
  EXPECT_EQ(columns(table), std::vector<std::string>{"m4999"});
  // Must stop the test on failure, since row(0) raises an error when there is no row.
  ASSERT_EQ(table.rowCount(), 1);
  EXPECT_EQ(table.row(0).entries(), 2u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 10 MiB each.
  EXPECT_TRUE(table.row(0).getString(1) == longField.c_str());
}

TEST(XMLQueryResult, RowsAreSplitWithTheTablesSeparatorAndStripTypeAlsoInCopies) {
  struct Case {
    RWEStringCollection::StripType strip;
    Table rows;
  };
  // The separator is a comma, so " b;c " stays one field although it holds a semicolon. Stripping
  // works on each field after the split: with LEADING, " a , b;c " gives "a " and "b;c ".
  const Case cases[] = {
      {RWEStringCollection::NONE, {{" a ", " b;c "}, {" x ", "y "}}},
      {RWEStringCollection::LEADING, {{"a ", "b;c "}, {"x ", "y "}}},
      {RWEStringCollection::TRAILING, {{" a", " b;c"}, {" x", "y"}}},
      {RWEStringCollection::BOTH, {{"a", "b;c"}, {"x", "y"}}},
  };
  SmartPtr<ZtXMLElement> doc =
      answer("<DATASET><DATA><OBJECT Class=\"E\"><![CDATA[ a , b;c ]]></OBJECT></DATA></DATASET>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strip);
    XMLQueryResult table(nullptr, doc, "E", ',', c.strip);
    XMLQueryResult copy(table);
    // Starts with another class name, separator and strip type, so the assignment has to replace
    // them for the checks below to hold.
    XMLQueryResult assigned(nullptr, SmartPtr<ZtXMLElement>(), "X", ';', RWEStringCollection::NONE);
    assigned = table;
    for (XMLQueryResult* t : {&table, &copy, &assigned}) {
      // Adds a second row after the copies were made, so each table must split it with the
      // separator and strip type it carries itself. The first row was split while the original was
      // being built.
      EXPECT_EQ(t->parseCDATA(" x ,y "), 1);
      EXPECT_EQ(rows(*t), c.rows);
    }
  }
}

TEST(XMLQueryResult, EmptyDocumentGivesEmptyTable) {
  // A default-constructed SmartPtr holds no tree; the constructor must accept that and leave the
  // table without rows and columns.
  XMLQueryResult table(nullptr, SmartPtr<ZtXMLElement>(), "E", ';', kNoStrip);
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_EQ(table.columnCount(), 0);
  RecordingMap map;
  table.createStringMap(map, -1);
  EXPECT_TRUE(map.stored.empty());
}

TEST(XMLQueryResult, RowAndColumnNameRaiseTheIndexError) {
  SmartPtr<ZtXMLElement> doc = answer(empDataset());
  XMLQueryResult table(nullptr, doc, "Emp", ';', kNoStrip);
  // The table has two rows and two columns, so one list of messages fits both calls. The index is
  // reported as an unsigned 64-bit number, so -1 appears as 2^64 - 1; 2 is the first index past
  // the end.
  expectIndexErrors(
      {
          {-1, "RWTOOL_INDEXERR: index 18446744073709551615 out of range for 2 entries"},
          {2, "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
          {100, "RWTOOL_INDEXERR: index 100 out of range for 2 entries"},
      },
      {[&](int index) { table.row(index); }, [&](int index) { table.columnName(index); }});
}

TEST(XMLQueryResult, CreateStringMap) {
  struct Case {
    const char* name;
    const char* data;  // OBJECT contents, rows joined by '/'
    int rowIndex;
    std::vector<std::pair<std::string, std::string>> stored;
  };
  // An index of -1 means the only row, and no rows is accepted too. Other indexes outside the rows
  // store nothing and raise no error, unlike row(). Fields past the last column have no name to be
  // stored under, so "extra" is dropped.
  const Case cases[] = {
      {"-1 on one row stores every column", "Bob;", -1, {{"name", "Bob"}, {"age", ""}}},
      {"-1 on no rows stores nothing", "", -1, {}},
      {"an index past the rows stores nothing", "a;1/b;2/c;3", 5, {}},
      {"a negative index other than -1 stores nothing", "a;1", -2, {}},
      {"one row of several", "a;1/b;2/c;3", 1, {{"name", "b"}, {"age", "2"}}},
      {"a row longer than the columns", "a;1;extra", 0, {{"name", "a"}, {"age", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string objects;
    std::string data = c.data;
    // Cuts the data at each '/'. "a;1/b;2/c;3" has 11 characters and gives rows starting at 0, 4
    // and 8; then start becomes 12 and the loop ends. Empty data is ruled out first, as it would
    // otherwise give one OBJECT with an empty row.
    for (std::size_t start = 0; !data.empty() && start <= data.size();) {
      std::size_t end = data.find('/', start);
      // The last row has no '/' after it and runs to the end of the data.
      if (end == std::string::npos) end = data.size();
      objects +=
          "<OBJECT Class=\"Emp\"><![CDATA[" + data.substr(start, end - start) + "]]></OBJECT>";
      start = end + 1;
    }
    SmartPtr<ZtXMLElement> doc = answer(
        "<DATASET><SCHEMA><CLASS Name=\"Emp\"><DATAMEMBER Name=\"name\"/><DATAMEMBER Name=\"age\"/>"
        "</CLASS></SCHEMA><DATA>" +
        objects + "</DATA></DATASET>");
    XMLQueryResult table(nullptr, doc, "Emp", ';', kNoStrip);
    RecordingMap map;
    table.createStringMap(map, c.rowIndex);
    EXPECT_EQ(map.stored, c.stored);
  }
}

TEST(XMLQueryResult, CreateStringMapWithSeveralRowsAndMinusOneThrows) {
  SmartPtr<ZtXMLElement> doc = answer(empDataset());
  XMLQueryResult table(nullptr, doc, "Emp", ';', kNoStrip);
  RecordingMap map;
  // Caught by hand so that the text from why() can be compared as well as the type.
  try {
    table.createStringMap(map, -1);
    ADD_FAILURE() << "no exception";
  } catch (const ZtException& e) {
    EXPECT_STREQ(e.why(), "Query returns more than one row, StringMap is not valid");
  }
  // The row count must be checked before anything is stored, so a failed call leaves the map as it
  // was.
  EXPECT_TRUE(map.stored.empty());
}

TEST(XMLQueryResult, CopiesOwnTheirRowsAndShareTheTree) {
  // Declared before the tables, so it is destroyed after them and the element's destructor never
  // writes to a dead variable.
  bool destroyed = false;
  TrackedElement* root = new TrackedElement(destroyed);
  {
    std::unique_ptr<ZtXMLElement> dataset(
        ZtXMLio::elementFromString(empDataset().c_str(), nullptr));
    // The unique_ptr gives up the element here, as it becomes a child of root; keeping both would
    // delete it twice.
    root->appendChild(dataset.release());
  }
  std::unique_ptr<XMLQueryResult> copy;
  XMLQueryResult assigned(nullptr, SmartPtr<ZtXMLElement>(), "X", '|', kNoStrip);
  {
    // Lives only in this block, together with the original table. After the block the two copies
    // alone keep the tree alive.
    SmartPtr<ZtXMLElement> doc(root);
    XMLQueryResult original(root, doc, "Emp", ';', kNoStrip);
    copy.reset(new XMLQueryResult(original));
    assigned = original;
    const XMLQueryResult& same = assigned;
    // Assigns the table to itself through a reference; its rows and its share of the tree must
    // survive.
    assigned = same;
    original.row(0).getString(0);
    // The addresses must differ: a copied table has its own row objects and does not point into
    // the original's.
    EXPECT_NE(&copy->row(0), &original.row(0));
  }
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(text(*copy), "Emp");
  EXPECT_EQ(columns(*copy), (std::vector<std::string>{"name", "age"}));
  EXPECT_EQ(rows(*copy), (Table{{"Ann", "31"}, {"Bob", ""}}));
  EXPECT_EQ(text(assigned), "Emp");
  EXPECT_EQ(rows(assigned), (Table{{"Ann", "31"}, {"Bob", ""}}));
  EXPECT_EQ(columns(assigned), (std::vector<std::string>{"name", "age"}));
  copy.reset();
  // One of the two remaining holders is gone, and the assigned table still keeps the tree.
  EXPECT_FALSE(destroyed);
  // Assigning a table without a tree drops the last share, so the root must be destroyed at this
  // point and not only when the test ends.
  assigned = XMLQueryResult(nullptr, SmartPtr<ZtXMLElement>(), "X", '|', kNoStrip);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(assigned.rowCount(), 0);
}

TEST(DSQueryResult, SameTableAsXMLQueryResult) {
  SmartPtr<ZtXMLElement> doc = answer(empDataset());
  XMLQueryResult plain(nullptr, doc, "Emp", ';', kNoStrip);
  // The document comes first here and the pointer second, the reverse of XMLQueryResult.
  DSQueryResult ds(doc, nullptr, "Emp", ';', kNoStrip);
  EXPECT_EQ(columns(ds), columns(plain));
  EXPECT_EQ(rows(ds), rows(plain));
  EXPECT_EQ(ds.rowCount(), 2);
  DSQueryResult empty(SmartPtr<ZtXMLElement>(), nullptr, "Emp", ';', kNoStrip);
  EXPECT_EQ(empty.rowCount(), 0);
  EXPECT_EQ(empty.columnCount(), 0);
}
