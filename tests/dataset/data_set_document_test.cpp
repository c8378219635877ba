/*
 * Checks the whole document that a DataSetCreator writes from its classes, rows and used packages:
 * the text of generateData, the tree of generateElement, and the text put together from
 * generateDataStart, batches of rows and generateDataEnd. The texts are compared byte for byte,
 * while the read-back tests parse the output with ZtXMLio and check the values that return. The
 * content setting selects the schema and data sections, the special-members flag decides whether
 * objects carry an Id, and a positive argument of generateData limits the objects written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "foundation/DataBuffer.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"
#include "tests/data/emp_dataset.h"
#include "tests/dataset/emp_fill.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

}  // namespace

TEST(DataSetDocument, WorkedExampleByteForByte) {
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  fillEmp(creator);
  EXPECT_EQ(text(creator.generateData(0)), empDataset());
}

TEST(DataSetDocument, ContentLimitsAndSpecialMembers) {
  const std::string full = empDataset();
  // With two objects and a limit of 1, one is discarded. That number becomes the single row of a
  // class put before the others in the data, and this extra row does not count against the limit:
  // Ann is still written.
  const std::string truncatedData =
      std::string("<DATA>\n") +
      "\n  <!--Discarded_DataSet_Objects, 1 objects-->\n\n"
      "  <OBJECT Class=\"Discarded_DataSet_Objects\" Id=\"1\">\n    <![CDATA[1]]>\n  </OBJECT>\n"
      "\n  <!--Emp, 1 objects-->\n\n" +
      kEmpAnn + " </DATA>\n";
  // In the schema this class comes after Emp, although its row leads the data. It is declared when
  // both sections are written and objects were dropped; a document with the schema alone drops
  // none.
  const char discardedSchema[] =
      "<CLASS Name=\"Discarded_DataSet_Objects\">\n"
      "  <DATAMEMBER Type=\"INT\" Name=\"Count\"/>\n"
      "</CLASS>\n";
  struct Case {
    const char* name;
    DataContent::Content content;
    bool specialMembers;
    // 0, a negative number, or a number not below the object count leaves the data whole.
    int maxObjects;
    std::string want;
  };
  const Case cases[] = {
      {"limit equal to the object count", DataContent::SCHEMA_AND_DATA, true, 2, full},
      {"limit above the object count", DataContent::SCHEMA_AND_DATA, true, 5, full},
      {"negative limit", DataContent::SCHEMA_AND_DATA, true, -1, full},
      {"truncated to one object", DataContent::SCHEMA_AND_DATA, true, 1,
       std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + discardedSchema + kEmptyPackages +
           "</SCHEMA>\n" + truncatedData + "</DATASET>\n"},
      {"schema only", DataContent::SCHEMA, true, 0,
       std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + kEmptyPackages +
           "</SCHEMA>\n</DATASET>\n"},
      {"schema only is never truncated", DataContent::SCHEMA, true, 1,
       std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + kEmptyPackages +
           "</SCHEMA>\n</DATASET>\n"},
      {"data only", DataContent::DATA, true, 0,
       std::string(kEmpHeader) + "<DATA>\n\n  <!--Emp, 2 objects-->\n\n" + kEmpAnn + kEmpBob +
           " </DATA>\n</DATASET>\n"},
      {"data only, truncated", DataContent::DATA, true, 1,
       std::string(kEmpHeader) + truncatedData + "</DATASET>\n"},
      {"nothing", DataContent::NONE, true, 1, std::string(kEmpHeader) + "</DATASET>\n"},
      {"without special members", DataContent::DATA, false, 0,
       std::string(kEmpHeader) + "<DATA>\n\n  <!--Emp, 2 objects-->\n\n"
                                 "  <OBJECT Class=\"Emp\">\n    <![CDATA[Ann;31]]>\n  </OBJECT>\n"
                                 "  <OBJECT Class=\"Emp\">\n    <![CDATA[Bob;]]>\n  </OBJECT>\n"
                                 " </DATA>\n</DATASET>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetCreator creator(';', c.content, c.specialMembers);
    fillEmp(creator);
    EXPECT_EQ(text(creator.generateData(c.maxObjects)), c.want);
  }
}

// The packages section and the DATA element are written even with nothing to put in them; row
// comments appear per class, so here there are none.
TEST(DataSetDocument, EmptyCreator) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  EXPECT_EQ(text(creator.generateData(0)),
            "<DATASET Version=\"1.0\" Separator=\"|\">\n"
            "<SCHEMA>\n"
            "<PACKAGES_USED>\n  <![CDATA[]]>\n</PACKAGES_USED>\n"
            "</SCHEMA>\n"
            "<DATA>\n"
            " </DATA>\n"
            "</DATASET>\n");
}

// The limit is one budget for the document, spent class by class in the order of newClass. There
// are five objects: A has 2, B none, C 3. A limit of 3 gives A two and leaves one, so B still
// writes its comment with 0 and C writes one object; 2 are discarded. A limit of 1 is used up by
// A, so B and C leave not even a comment; 4 are discarded.
TEST(DataSetDocument, TruncationBudgetRunsOverClassesInCreationOrder) {
  struct Case {
    const char* name;
    int maxObjects;
    std::string want;
  };
  auto object = [](const char* cls, const char* id) {
    return std::string("  <OBJECT Class=\"") + cls + "\">\n    <![CDATA[" + id +
           "]]>\n  </OBJECT>\n";
  };
  auto comment = [](const char* cls, int n) {
    return std::string("\n  <!--") + cls + ", " + std::to_string(n) + " objects-->\n\n";
  };
  const std::string discarded2 =
      comment("Discarded_DataSet_Objects", 1) + object("Discarded_DataSet_Objects", "2");
  const std::string discarded4 =
      comment("Discarded_DataSet_Objects", 1) + object("Discarded_DataSet_Objects", "4");
  const Case cases[] = {
      {"budget ends inside C; empty B still leaves its comment", 3,
       discarded2 + comment("A", 2) + object("A", "a1") + object("A", "a2") + comment("B", 0) +
           comment("C", 1) + object("C", "c1")},
      {"budget ends with A: B and C are not written at all", 1,
       discarded4 + comment("A", 1) + object("A", "a1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetCreator creator('|', DataContent::DATA, false);
    DataSetClass* a = creator.newClass("A");
    creator.newClass("B");
    DataSetClass* cc = creator.newClass("C");
    for (const char* id : {"a1", "a2"}) {
      a->startNewRow(id);
      a->addData(id);
    }
    for (const char* id : {"c1", "c2", "c3"}) {
      cc->startNewRow(id);
      cc->addData(id);
    }
    EXPECT_EQ(
        text(creator.generateData(c.maxObjects)),
        "<DATASET Version=\"1.0\" Separator=\"|\">\n<DATA>\n" + c.want + " </DATA>\n</DATASET>\n");
  }
}

// Names are joined like row fields, with a separator inside a name replaced by the byte 0x7F, and
// a name recorded twice is listed twice. "]]>" is cut after its first bracket as in row data, but
// here each section gets a line of its own.
TEST(DataSetDocument, PackagesUsedAreJoinedBySeparator) {
  struct Case {
    const char* name;
    std::vector<const char*> packages;
    const char* want;
  };
  const Case cases[] = {
      {"two packages", {"a", "b"}, "  <![CDATA[a|b]]>\n"},
      {"a duplicate is kept", {"a", "a"}, "  <![CDATA[a|a]]>\n"},
      {"a separator inside a name", {"x|y"}, "  <![CDATA[x\x7fy]]>\n"},
      {"]]> inside a name", {"a]]>b"}, "  <![CDATA[a]]]>\n  <![CDATA[]>b]]>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetCreator creator('|', DataContent::SCHEMA, false);
    for (const char* p : c.packages) creator.recordUsedPackage(p);
    EXPECT_EQ(
        text(creator.generateData(0)),
        std::string("<DATASET Version=\"1.0\" Separator=\"|\">\n<SCHEMA>\n<PACKAGES_USED>\n") +
            c.want + "</PACKAGES_USED>\n</SCHEMA>\n</DATASET>\n");
    // Drops the recorded packages but not the settings: the creator can write again with the same
    // separator and content.
    creator.clearAndDestroy();
    EXPECT_EQ(text(creator.generateData(0)),
              std::string("<DATASET Version=\"1.0\" Separator=\"|\">\n<SCHEMA>\n") +
                  kEmptyPackages + "</SCHEMA>\n</DATASET>\n");
  }
}

TEST(DataSetDocument, HeaderSeparatorIsEscapedAndEveryTextReadsBack) {
  struct Case {
    char separator;
    const char* written;
  };
  const Case cases[] = {
      {';', ";"},    {'|', "|"},       {'"', "&quot;"}, {'&', "&amp;"},  {'<', "&lt;"},
      {'>', "&gt;"}, {'\'', "&apos;"}, {'\t', "&#9;"},  {'\n', "&#10;"}, {',', ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    DataSetCreator creator(c.separator, DataContent::SCHEMA_AND_DATA, true);
    DataSetClass* cls = creator.newClass("Emp");
    cls->addAttributeDef("a", DataSetClass::STRING);
    cls->startNewRow("1");
    cls->addData("x");
    // A value made of the separator alone: the row stores it as 0x7F, after the real separator
    // that follows "x".
    cls->addData(RWEString(&c.separator, 1));
    const RWEString written = creator.generateData(0);
    const std::string header =
        std::string("<DATASET Version=\"1.0\" Separator=\"") + c.written + "\">\n";
    EXPECT_EQ(text(written).substr(0, header.size()), header);
    RWEString error;
    std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(written, &error));
    ASSERT_NE(root, nullptr) << text(error);
    // Tab and line feed come back because they were written as references; a literal one in an
    // attribute would be read as a space.
    EXPECT_EQ(text(root->getAttribute("Separator", 0)), std::string(1, c.separator));
    EXPECT_EQ(text(root->getNamedElement("DATA.OBJECT")->getCharacterDataString()),
              std::string("x") + c.separator + "\x7f");
  }
}

// Each name serves as class name, parent class, row id and row parent. It also lands in the
// comment before the rows, where two adjacent hyphens would make the document ill-formed, so that
// it parses at all is part of the check.
TEST(DataSetDocument, ClassIdAndParentWithAnyBytesReadBack) {
  const char* const names[] = {"line\nfeed", "carriage\rreturn", "tab\there", "a--b", "-",
                               "x-",         "&<>\"'",           "--->"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
    DataSetClass* cls = creator.newClass(name);
    cls->addParent(name);
    cls->startNewRow(name);
    cls->setRowParent(name);
    cls->addData("v");
    RWEString error;
    std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(creator.generateData(0), &error));
    ASSERT_NE(root, nullptr) << text(error);
    const ZtXMLElement* object = root->getNamedElement("DATA.OBJECT");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(text(object->getAttribute("Class", 0)), name);
    EXPECT_EQ(text(object->getAttribute("Id", 0)), name);
    EXPECT_EQ(text(object->getAttribute("Parent", 0)), name);
    EXPECT_EQ(text(root->getNamedElement("SCHEMA.CLASS")->getAttribute("Name", 0)), name);
  }
}

// The element form is not the text form as a tree: it has no Version, no comment and no packages,
// though one is recorded here. The result has no parent node and belongs to the caller.
TEST(DataSetDocument, ElementFormOfTheWorkedExample) {
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  fillEmp(creator);
  creator.recordUsedPackage("pkg");
  // Acts on the latest row that fillEmp added, Bob, so just object 2 gets Modified.
  creator.dataSetClass(0)->setObjectChanged();
  std::unique_ptr<ZtXMLElement> dataset(creator.generateElement());
  ASSERT_NE(dataset, nullptr);
  EXPECT_EQ(dataset->getParentNode(), nullptr);
  EXPECT_EQ(text(ZtXMLio::writeToString(dataset.get())),
            "<DATASET Separator=\";\">\n"
            "  <SCHEMA>\n"
            "    <CLASS Name=\"Emp\">\n"
            "      <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
            "      <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
            "    </CLASS>\n"
            "  </SCHEMA>\n"
            "  <DATA>\n"
            "    <OBJECT Class=\"Emp\" Id=\"1\">\n"
            "      <![CDATA[Ann;31]]>\n"
            "    </OBJECT>\n"
            "    <OBJECT Class=\"Emp\" Id=\"2\" Modified=\"true\">\n"
            "      <![CDATA[Bob;]]>\n"
            "    </OBJECT>\n"
            "  </DATA>\n"
            "</DATASET>\n");

  struct Case {
    DataContent::Content content;
    bool specialMembers;
    const char* want;
  };
  const Case cases[] = {
      {DataContent::NONE, true, "<DATASET Separator=\";\"/>\n"},
      {DataContent::SCHEMA, true,
       "<DATASET Separator=\";\">\n  <SCHEMA>\n    <CLASS Name=\"Emp\">\n"
       "      <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
       "      <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
       "    </CLASS>\n  </SCHEMA>\n</DATASET>\n"},
      {DataContent::DATA, false,
       "<DATASET Separator=\";\">\n  <DATA>\n"
       "    <OBJECT Class=\"Emp\">\n      <![CDATA[Ann;31]]>\n    </OBJECT>\n"
       "    <OBJECT Class=\"Emp\">\n      <![CDATA[Bob;]]>\n    </OBJECT>\n"
       "  </DATA>\n</DATASET>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // The settings take effect at the next generateElement and the rows stay, so one creator
    // serves the three cases. With special members off, Modified goes as well as Id.
    creator.setContent(c.content);
    creator.setSpecialMembers(c.specialMembers);
    std::unique_ptr<ZtXMLElement> tree(creator.generateElement());
    EXPECT_EQ(text(ZtXMLio::writeToString(tree.get())), c.want);
  }
}

// A writer that hands out rows in batches, dropping each batch, writes what
// generateData(0) writes, whatever sections are selected.
TEST(DataSetDocument, TheTextInPartsIsTheWholeText) {
  const DataContent::Content contents[] = {DataContent::SCHEMA, DataContent::DATA,
                                           DataContent::SCHEMA_AND_DATA};
  for (const DataContent::Content content : contents) {
    SCOPED_TRACE(static_cast<int>(content));
    const int rows = 5;
    // Adds the rows from "from" to "to", both included. "a;b" holds the separator, so its
    // replacement is compared in both ways of writing.
    const auto fill = [](DataSetClass& cls, int from, int to) {
      for (int r = from; r <= to; ++r) {
        cls.startNewRow(RWEString(r, RWEString::formatInt));
        cls.addData(RWEString(r * 11, RWEString::formatInt));
        cls.addData("a;b");
      }
    };
    DataSetCreator whole(';', content, true);
    // The double hyphen is changed in the row comment, so generateRowComment has to treat the name
    // just as generateData does.
    DataSetClass* all = whole.newClass("T--x");
    all->addAttributeDef("n", DataSetClass::INT);
    all->addAttributeDef("s", DataSetClass::STRING);
    fill(*all, 1, rows);

    DataSetCreator parts(';', content, true);
    DataSetClass* batch = parts.newClass("T--x");
    batch->addAttributeDef("n", DataSetClass::INT);
    batch->addAttributeDef("s", DataSetClass::STRING);
    DataBuffer out(64);
    // The start holds the header and the schema, so the definitions must be complete by now, while
    // the rows may still follow.
    out.append(parts.generateDataStart());
    if ((content & DataContent::DATA) != 0) {
      // The total has to be known in advance: the comment stands before the rows, when the batch
      // holds none of them yet.
      batch->generateRowComment(out, rows);
      // Five rows in steps of two give the batches 1-2, 3-4 and 5; std::min keeps the last one
      // from running on to 6.
      for (int first = 1; first <= rows; first += 2) {
        fill(*batch, first, std::min(first + 1, rows));
        batch->generateObjectStrings(out, 1);
        // Rows already written must go, or the next batch would write them a second time.
        batch->clearRows();
        EXPECT_EQ(batch->rowCount(), 0);
      }
    }
    out.append(parts.generateDataEnd());
    EXPECT_EQ(text(out.toString()), text(whole.generateData(0)));
  }
}

// After clearRows the class is back to the state before its first startNewRow: a field has no row
// to go to, and the call throws.
TEST(DataSetDocument, ClearedRowsLeaveNoCurrentRow) {
  DataSetClass cls("T", '|');
  cls.addAttributeDef("a", DataSetClass::STRING);
  cls.startNewRow("1");
  cls.addData("x");
  cls.clearRows();
  EXPECT_THROW(cls.addData("y"), ZtException);
  cls.startNewRow("2");
  cls.addData("y");
  cls.addData("z");
  ASSERT_EQ(cls.rowCount(), 1);
  // No separator stands before "y": the new row starts its fields afresh, and nothing of "x" is
  // left.
  EXPECT_EQ(text(cls.row(0).data), "y|z");
}
