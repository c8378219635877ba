// A creator's document read back through the result readers gives the columns
// and rows that were put in, in both of the creator's forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/XMLQueryResult.h"

namespace {

using Table = std::vector<std::vector<std::string>>;

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

struct ClassData {
  std::string name;
  std::vector<std::string> columns;
  Table rows;  // one value per column; "" is written as a null
};

// The values as the reader gives them back: separators inside values are 0x7F.
std::string stored(std::string value, char separator) {
  for (char& c : value) {
    // For "a|b;c,d" the separator '|' gives "a\x7f" followed by "b;c,d", while ';' leaves the '|'
    // alone and replaces the semicolon.
    if (c == separator) c = '\x7f';
  }
  return value;
}

void fill(DataSetCreator& creator, const std::vector<ClassData>& classes) {
  for (const ClassData& cd : classes) {
    DataSetClass* cls = creator.newClass(cd.name.c_str());
    for (const std::string& column : cd.columns) cls->addAttributeDef(column.c_str(), "STRING");
    // Ids restart at 1 for each class, so rows of different classes share them.
    int id = 0;
    for (const std::vector<std::string>& row : cd.rows) {
      cls->startNewRow(RWEString(++id, RWEString::formatInt));
      for (const std::string& value : row) {
        // A null and an empty string both read back as "", so the tables can use "" for a null
        // without a marker of its own.
        if (value.empty()) {
          cls->addNull();
        } else {
          cls->addData(RWEString(value.data(), value.size()));
        }
      }
    }
  }
}

void expectTables(const SmartPtr<ZtXMLElement>& doc, const std::vector<ClassData>& classes,
                  char separator) {
  for (const ClassData& cd : classes) {
    SCOPED_TRACE(cd.name);
    XMLQueryResult table(nullptr, doc, cd.name.c_str(), separator, RWEStringCollection::NONE);
    // The counts are checked with ASSERT because the loops below use the table's counts to index
    // cd.columns and cd.rows; a larger table would run past their ends.
    ASSERT_EQ(table.columnCount(), static_cast<int>(cd.columns.size()));
    for (int c = 0; c < table.columnCount(); ++c) {
      EXPECT_EQ(text(table.columnName(c)), cd.columns[c]);
    }
    ASSERT_EQ(table.rowCount(), static_cast<int>(cd.rows.size()));
    for (int r = 0; r < table.rowCount(); ++r) {
      for (int c = 0; c < table.columnCount(); ++c) {
        EXPECT_EQ(text(table.row(r).getString(c)), stored(cd.rows[r][c], separator))
            << "row " << r << " column " << c;
      }
    }
  }
}

// Puts dataset under a new ANSWER root and returns the handle to that root. The caller gives
// dataset away and must not delete it afterwards.
SmartPtr<ZtXMLElement> wrap(ZtXMLElement* dataset) {
  ZtXMLElement* root = new ZtXMLElement(nullptr, "ANSWER");
  root->appendChild(dataset);
  return SmartPtr<ZtXMLElement>(root);
}

}  // namespace

TEST(RoundTrip, CreatorDocumentsReadBackAsTheTablesPutIn) {
  // The rows cover nulls, a row of nothing but nulls, outer blanks, "]]>" inside and alone, the
  // separators, line breaks and a closing bracket at the end of a value. The value "\x7f" reads
  // back just like a replaced separator, so the two can't be told apart. Further classes have no
  // rows, a name with quotes and a line break, or no name.
  const std::vector<ClassData> classes = {
      {"Emp",
       {"name", "age", "note"},
       {{"Ann", "31", "plain"},
        {"Bob", "", ""},
        {"", "", ""},
        {"  spaced  ", "x]]>y", "]]>"},
        {"a|b;c,d", "line\nfeed", "tab\tand & < > \" '"},
        {"\x7f", "]", "ends with ]"}}},
      {"Dept", {"title"}, {{"R&D"}, {""}, {"x"}}},
      {"Empty", {"a", "b"}, {}},
      {"Name--with\"odd\nbytes", {"only"}, {{"v"}}},
      {"", {"auto"}, {{"named Table4"}}},
  };
  // The last three are markup characters, so the separator itself needs escaping wherever it is
  // written into the document.
  const char separators[] = {'|', ';', ',', '\t', '"', '&', '<'};
  for (char separator : separators) {
    SCOPED_TRACE(std::string("separator ") + separator);
    DataSetCreator creator(separator, DataContent::SCHEMA_AND_DATA, true);
    fill(creator, classes);
    std::vector<ClassData> named = classes;
    // The class put in without a name reads back as Table4; four classes stand before it.
    named.back().name = "Table4";

    RWEString error;
    // The argument 0 sets no limit: all rows are expected back.
    ZtXMLElement* read = ZtXMLio::elementFromString(creator.generateData(0), &error);
    ASSERT_NE(read, nullptr) << text(error);
    {
      SCOPED_TRACE("text form");
      expectTables(wrap(read), named, separator);
    }
    {
      SCOPED_TRACE("tree form");
      // The same creator is asked again after generateData and once more below, so generating a
      // document must not use up its data. Each generated tree belongs to the caller.
      expectTables(wrap(creator.generateElement()), named, separator);
    }
    {
      SCOPED_TRACE("tree form written and read");
      // This tree is only written out and never wrapped, so the unique_ptr has to free it; the one
      // read back goes to wrap.
      std::unique_ptr<ZtXMLElement> tree(creator.generateElement());
      ZtXMLElement* reread = ZtXMLio::elementFromString(ZtXMLio::writeToString(tree.get()), &error);
      ASSERT_NE(reread, nullptr) << text(error);
      expectTables(wrap(reread), named, separator);
    }
  }
}

TEST(RoundTrip, TruncatedTextKeepsTheFirstObjectsAndCountsTheRest) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, false);
  fill(creator, {{"A", {"x"}, {{"1"}, {"2"}}}, {"B", {"y"}, {{"3"}, {"4"}, {"5"}}}});
  RWEString error;
  // The limit of 3 counts objects across classes: both of A and the first of B stay. The other 5 -
  // 3 = 2 are reported by the single row of an extra class, Discarded_DataSet_Objects.
  ZtXMLElement* read = ZtXMLio::elementFromString(creator.generateData(3), &error);
  ASSERT_NE(read, nullptr) << text(error);
  SmartPtr<ZtXMLElement> doc = wrap(read);
  expectTables(doc,
               {{"A", {"x"}, {{"1"}, {"2"}}},
                {"B", {"y"}, {{"3"}}},
                {"Discarded_DataSet_Objects", {"Count"}, {{"2"}}}},
               '|');
}
