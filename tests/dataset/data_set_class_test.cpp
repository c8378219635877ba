/*
 * Checks how a DataSetClass builds its schema element, collects rows and writes both as XML.
 * Several tests run a table of cases: a lambda fills a fresh object and the resulting text is
 * compared in full, so indentation, attribute order and line ends are part of what is fixed here.
 * Field operations work on the latest row, which is why startNewRow comes before addData in the
 * fills. The string writers append to a DataBuffer, the element writers add children to a given
 * element, and the two differ in what they leave out without ids.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dataset/DataSetClass.h"
#include "foundation/DataBuffer.h"
#include "foundation/DataType.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"
#include "tests/dataset/emp_fill.h"
#include "tests/support/index_errors.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

std::string schemaText(const DataSetClass& c) {
  return text(ZtXMLio::writeToString(&c.classObject()));
}

// Row blocks as text. With withIds 0 the Id and Parent attributes are left out; a negative count
// stands for every row.
std::string rowStrings(const DataSetClass& c, int withIds, int count) {
  DataBuffer out(16);
  c.generateRowStrings(out, withIds, count);
  return text(out.toString());
}

}  // namespace

// Each definition call adds its child at the end of the CLASS element, whatever its kind, so the
// order of the calls is the order of the text. Nothing is sorted, merged or checked for duplicate
// names.
TEST(DataSetClassSchema, DefinitionsAppendChildrenInCallOrder) {
  struct Case {
    const char* name;
    std::function<void(DataSetClass&)> define;
    const char* want;
  };
  const Case cases[] = {
      {"no definitions", [](DataSetClass&) {}, "<CLASS Name=\"Emp\"/>\n"},
      {"members by text and by type",
       [](DataSetClass& c) {
         c.addAttributeDef("name", "STRING");
         c.addAttributeDef("age", DataSetClass::INT);
         // A type given as text is written as it stands: "MyType" does not become UNKNOWN.
         c.addAttributeDef("misc", "MyType");
       },
       "<CLASS Name=\"Emp\">\n"
       "  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
       "  <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
       "  <DATAMEMBER Type=\"MyType\" Name=\"misc\"/>\n"
       "</CLASS>\n"},
      {"relation, id and parent",
       [](DataSetClass& c) {
         c.addRelationDef("dept", "Dept", DataSetClass::RELATION);
         c.addId("LONG");
         c.addParent("Org");
       },
       "<CLASS Name=\"Emp\">\n"
       "  <RELATIONDEF Class=\"Dept\" Type=\"RELATION\" Name=\"dept\"/>\n"
       "  <ID Type=\"LONG\"/>\n"
       "  <PARENT Class=\"Org\"/>\n"
       "</CLASS>\n"},
      {"members and relations by the library's ztxml::DataType, of every type",
       [](DataSetClass& c) {
         // Runs one step past UNKNOWN, which is 9: t = 0 gives member "a" of type INT, t = 9 gives
         // "j" of type UNKNOWN, and t = 10 gives "k", whose value has no name of its own and is
         // written as UNKNOWN too.
         for (int t = 0; t <= 10; ++t) {
           c.addAttributeDef(std::string(1, static_cast<char>('a' + t)),
                             static_cast<ztxml::DataType>(t));
         }
         c.addRelationDef("dept", "Dept", ztxml::DataType::RELATION);
       },
       "<CLASS Name=\"Emp\">\n"
       "  <DATAMEMBER Type=\"INT\" Name=\"a\"/>\n"
       "  <DATAMEMBER Type=\"LONG\" Name=\"b\"/>\n"
       "  <DATAMEMBER Type=\"FLOAT\" Name=\"c\"/>\n"
       "  <DATAMEMBER Type=\"DATE\" Name=\"d\"/>\n"
       "  <DATAMEMBER Type=\"TIME\" Name=\"e\"/>\n"
       "  <DATAMEMBER Type=\"STRING\" Name=\"f\"/>\n"
       "  <DATAMEMBER Type=\"RELATION\" Name=\"g\"/>\n"
       "  <DATAMEMBER Type=\"LIST\" Name=\"h\"/>\n"
       "  <DATAMEMBER Type=\"INCOMPARABLE\" Name=\"i\"/>\n"
       "  <DATAMEMBER Type=\"UNKNOWN\" Name=\"j\"/>\n"
       "  <DATAMEMBER Type=\"UNKNOWN\" Name=\"k\"/>\n"
       "  <RELATIONDEF Class=\"Dept\" Type=\"RELATION\" Name=\"dept\"/>\n"
       "</CLASS>\n"},
      {"a repeated definition is a second child",
       [](DataSetClass& c) {
         c.addAttributeDef("a", DataSetClass::DATE);
         c.addAttributeDef("a", DataSetClass::TIME);
       },
       "<CLASS Name=\"Emp\">\n"
       "  <DATAMEMBER Type=\"DATE\" Name=\"a\"/>\n"
       "  <DATAMEMBER Type=\"TIME\" Name=\"a\"/>\n"
       "</CLASS>\n"},
      {"setXMLAttribute by default acts on the last definition and replaces",
       [](DataSetClass& c) {
         c.addAttributeDef("a", DataSetClass::INT);
         c.addAttributeDef("b", DataSetClass::INT);
         c.setXMLAttribute("Size", "10");
         c.setXMLAttribute("Size", "12");
         // A negative index such as -5 means the last definition, just like the default. An
         // attribute that the definition itself wrote can be replaced too: the Type of "b" goes
         // from INT to LONG and keeps its place.
         c.setXMLAttribute("Type", "LONG", -5);
       },
       "<CLASS Name=\"Emp\">\n"
       "  <DATAMEMBER Type=\"INT\" Name=\"a\"/>\n"
       "  <DATAMEMBER Type=\"LONG\" Name=\"b\" Size=\"12\"/>\n"
       "</CLASS>\n"},
      {"setXMLAttribute by index; past the end does nothing",
       [](DataSetClass& c) {
         c.addAttributeDef("a", DataSetClass::INT);
         c.addAttributeDef("b", DataSetClass::INT);
         c.setXMLAttribute("Key", "yes", 0);
         // Indexes count from 0, so with two definitions 2 is the first one past the end; the call
         // is dropped without an error.
         c.setXMLAttribute("Key", "no", 2);
       },
       "<CLASS Name=\"Emp\">\n"
       "  <DATAMEMBER Type=\"INT\" Name=\"a\" Key=\"yes\"/>\n"
       "  <DATAMEMBER Type=\"INT\" Name=\"b\"/>\n"
       "</CLASS>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetClass cls("Emp", '|');
    c.define(cls);
    EXPECT_EQ(schemaText(cls), c.want);
    EXPECT_EQ(text(cls.className()), "Emp");
  }
}

// A negative index asks for the last definition, and with none there the lookup fails: -1 as an
// unsigned 64-bit number is the 18446744073709551615 of the message. Index 0 is merely past the
// end, so that call returns quietly and adds nothing.
TEST(DataSetClassSchema, SetXMLAttributeWithoutDefinitionsRaisesTheIndexErrorForNegativeIndex) {
  DataSetClass cls("Emp", '|');
  expectIndexErrors(
      {{-1, "RWTOOL_INDEXERR: index 18446744073709551615 out of range for 0 entries"}},
      {[&](int index) { cls.setXMLAttribute("Size", "1", index); }});
  cls.setXMLAttribute("Size", "1", 0);
  EXPECT_EQ(schemaText(cls), "<CLASS Name=\"Emp\"/>\n");
}

TEST(DataSetClassSchema, CopyKeepsSchemaNameParentFlagAndSeparatorButNoRows) {
  DataSetClass model("Emp", ';');
  model.addAttributeDef("name", DataSetClass::STRING);
  model.addParent("Org");
  model.startNewRow("7");
  model.addData("a;b");
  model.addDeletedObject("9");

  DataSetClass copy(model);
  EXPECT_EQ(schemaText(copy), schemaText(model));
  EXPECT_EQ(copy.rowCount(), 0);
  EXPECT_TRUE(copy.deletedObjects().empty());
  // The output of this row proves two settings that the schema text does not show. The separator
  // ';' came over, since the one inside "x;y" turns into the byte 0x7F while the one between the
  // fields stays. The parent flag came over, since Parent is written without a call of addParent
  // on the copy.
  copy.startNewRow("1");
  copy.setRowParent("3");
  copy.addData("x;y");
  copy.addData("z");
  EXPECT_EQ(rowStrings(copy, 1, -1),
            "\n  <!--Emp, 1 objects-->\n\n"
            "  <OBJECT Class=\"Emp\" Id=\"1\" Parent=\"3\">\n"
            "    <![CDATA[x\x7fy;z]]>\n"
            "  </OBJECT>\n");
  EXPECT_EQ(model.rowCount(), 1);
  // The copy has its own schema element.
  model.addId("INT");
  EXPECT_NE(schemaText(copy), schemaText(model));
}

TEST(DataSetClassSchema, EqualityComparesNamesExactly) {
  // The result is an int, 1 or 0. A different separator does not matter, while the case of a
  // letter or a trailing blank in the name does.
  EXPECT_EQ(DataSetClass("Emp", '|') == DataSetClass("Emp", ';'), 1);
  EXPECT_EQ(DataSetClass("Emp", '|') == DataSetClass("emp", '|'), 0);
  EXPECT_EQ(DataSetClass("Emp", '|') == DataSetClass("Emp ", '|'), 0);
  // The caller owns the copy. The temporary class is gone once this statement ends, so the next
  // line also shows that the copy does not depend on it.
  std::unique_ptr<ZtXMLElement> copy(DataSetClass("Emp", '|').classObjectCopy());
  EXPECT_EQ(text(ZtXMLio::writeToString(copy.get())), "<CLASS Name=\"Emp\"/>\n");
}

// Apart from case the whole text must match. A prefix ("IN"), a longer word ("STRINGS"), a leading
// blank and the empty text give 9, UNKNOWN, rather than an error.
TEST(DataSetClassTypes, TypeForStringIgnoresCaseAndMapsTheRestToUnknown) {
  struct Case {
    const char* text;
    int want;
  };
  const Case cases[] = {
      {"INT", 0},    {"long", 1},     {"Float", 2}, {"date", 3},         {"TIME", 4},
      {"string", 5}, {"RELATION", 6}, {"list", 7},  {"Incomparable", 8}, {"UNKNOWN", 9},
      {"", 9},       {"STRINGS", 9},  {"IN", 9},    {" INT", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DataSetClass::typeForString(c.text), c.want);
  }
}

TEST(DataSetClassTypes, StringForTypeGivesTheDeclarationStringOrUnknown) {
  struct Case {
    int type;
    const char* want;
  };
  const Case cases[] = {
      {0, "INT"},          {1, "LONG"},    {2, "FLOAT"},    {3, "DATE"},
      {4, "TIME"},         {5, "STRING"},  {6, "RELATION"}, {7, "LIST"},
      {8, "INCOMPARABLE"}, {9, "UNKNOWN"}, {42, "UNKNOWN"}, {-1, "UNKNOWN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const DataSetClass::DataType type = static_cast<DataSetClass::DataType>(c.type);
    EXPECT_EQ(text(DataSetClass::stringForType(type)), c.want);
  }
  // Compares addresses: the function hands out a reference to the static string itself, not to a
  // copy.
  EXPECT_EQ(&DataSetClass::stringForType(DataSetClass::LIST),
            &DataSetClass::_list_declaration_string);
}

// The fields of a row live in one string, so a separator inside a value has to be replaced or it
// would read as a field boundary. It becomes the byte 0x7F: "||x|" followed by "y" is stored as 7F
// 7F x 7F, then the real separator, then y. A null is an empty field that still takes part in the
// joining.
TEST(DataSetClassRows, FieldsAreJoinedBySeparatorWithSeparatorInsideValuesAs7F) {
  struct Case {
    const char* name;
    std::function<void(DataSetClass&)> fill;
    std::string want;
  };
  const Case cases[] = {
      {"a, null, c",
       [](DataSetClass& c) {
         c.startNewRow("1");
         c.addData("a");
         c.addNull();
         c.addData("c");
       },
       "a||c"},
      {"a field equal to the separator",
       [](DataSetClass& c) {
         c.startNewRow("1");
         c.addData("|");
       },
       "\x7f"},
      {"one null field",
       [](DataSetClass& c) {
         c.startNewRow("1");
         // A single null leaves the text empty, the same as a row without fields; it takes a
         // second field to bring in a separator.
         c.addNull();
       },
       ""},
      {"two null fields",
       [](DataSetClass& c) {
         c.startNewRow("1");
         c.addNull();
         c.addNull();
       },
       "|"},
      {"separators inside values",
       [](DataSetClass& c) {
         c.startNewRow("1");
         c.addData("||x|");
         c.addData("y");
       },
       "\x7f\x7fx\x7f|y"},
      {"started from an object with data",
       [](DataSetClass& c) {
         // The data of a given object counts as a field already present, so the first addData puts
         // a separator before its value.
         DataSetObject object;
         object.data = "x";
         c.startNewRow(object);
         c.addData("y");
       },
       "x|y"},
      {"started from an object with empty data",
       [](DataSetClass& c) {
         // Empty data counts as a first, null field too, which gives "|y". A row started from an
         // id has no field yet, and the same addData would give "y".
         c.startNewRow(DataSetObject());
         c.addData("y");
       },
       "|y"},
      {"fields go to the latest row",
       [](DataSetClass& c) {
         c.startNewRow("1");
         c.addData("first");
         c.startNewRow("2");
         c.addData("second");
       },
       "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetClass cls("Emp", '|');
    c.fill(cls);
    const DataSetObject& last = cls.row(cls.rowCount() - 1);
    EXPECT_EQ(text(last.data), c.want);
  }
}

TEST(DataSetClassRows, RowsKeepIdParentAndModified) {
  DataSetClass cls("Emp", '|');
  cls.startNewRow("7");
  cls.setRowParent("3");
  cls.setObjectChanged();
  DataSetObject object;
  object.data = "d";
  object.id = "8";
  object.parent = "4";
  object.modified = true;
  cls.startNewRow(object);
  cls.startNewRow("9");
  cls.setRowId("10");

  ASSERT_EQ(cls.rowCount(), 3);
  struct Want {
    const char* data;
    const char* id;
    const char* parent;
    bool modified;
  };
  // Row 0 got its values through the setters and row 1 took them whole from the object. Row 2
  // shows that setRowId replaces "9" by "10", and that neither parent nor modified carries over
  // from the rows before it.
  const Want want[] = {{"", "7", "3", true}, {"d", "8", "4", true}, {"", "10", "", false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text(cls.row(i).data), want[i].data);
    EXPECT_EQ(text(cls.row(i).id), want[i].id);
    EXPECT_EQ(text(cls.row(i).parent), want[i].parent);
    EXPECT_EQ(cls.row(i).modified, want[i].modified);
  }
}

// The valid range is 0 to rowCount() - 1. An index outside it raises the error and adds no row;
// the message gives the index as an unsigned number, which is why -1 shows as
// 18446744073709551615.
TEST(DataSetClassRows, RowOutsideTheRowsRaisesTheIndexError) {
  DataSetClass cls("Emp", '|');
  const auto row = [&](int index) { cls.row(index); };
  expectIndexErrors({{0, "RWTOOL_INDEXERR: index 0 out of range for 0 entries"}}, {row});
  cls.startNewRow("1");
  expectIndexErrors(
      {
          {-1, "RWTOOL_INDEXERR: index 18446744073709551615 out of range for 1 entries"},
          {1, "RWTOOL_INDEXERR: index 1 out of range for 1 entries"},
          {1000, "RWTOOL_INDEXERR: index 1000 out of range for 1 entries"},
      },
      {row});
  EXPECT_EQ(cls.rowCount(), 1);
}

TEST(DataSetClassRows, FieldOperationsBeforeTheFirstRowThrow) {
  struct Case {
    std::function<void(DataSetClass&)> call;
    const char* message;
  };
  const Case cases[] = {
      {[](DataSetClass& c) { c.addData("x"); },
       "DataSetClass::addData - no current row, call startNewRow first"},
      {[](DataSetClass& c) { c.addNull(); },
       "DataSetClass::addNull - no current row, call startNewRow first"},
      {[](DataSetClass& c) { c.setRowId("1"); },
       "DataSetClass::setRowId - no current row, call startNewRow first"},
      {[](DataSetClass& c) { c.setRowParent("1"); },
       "DataSetClass::setRowParent - no current row, call startNewRow first"},
      {[](DataSetClass& c) { c.setObjectChanged(); },
       "DataSetClass::setObjectChanged - no current row, call startNewRow first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    DataSetClass cls("Emp", '|');
    try {
      c.call(cls);
      // Without this line a call that throws nothing would pass unnoticed, since the message is
      // checked in the handler.
      ADD_FAILURE() << "no exception";
    } catch (const ZtException& e) {
      EXPECT_STREQ(e.why(), c.message);
    }
    EXPECT_EQ(cls.rowCount(), 0);
  }
}

TEST(DataSetClassRows, DeletedObjectsAreJoinedBySeparatorUnchanged) {
  DataSetClass cls("Emp", '|');
  EXPECT_TRUE(cls.deletedObjects().empty());
  cls.addDeletedObject("1");
  cls.addDeletedObject("2");
  cls.addDeletedObject("3");
  EXPECT_EQ(text(cls.deletedObjects().toString()), "1|2|3");
  cls.clearDeletedObjects();
  EXPECT_TRUE(cls.deletedObjects().empty());
  // Unlike a row field, a deleted id keeps a separator inside it: this single id gives the same
  // text as the two ids "a" and "b" would.
  cls.addDeletedObject("a|b");
  EXPECT_EQ(text(cls.deletedObjects().toString()), "a|b");
}

// XML forbids two adjacent hyphens inside a comment, so the name gets a blank between them there:
// "a--b" becomes "a- -b". That changes the comment alone; the Class attribute is escaped instead,
// so a reader gets the exact name from it.
TEST(DataSetClassWriters, ObjectBlocks) {
  struct Case {
    const char* name;
    const char* className;
    std::function<void(DataSetClass&)> fill;
    // Nonzero writes Id, and Parent too once addParent was called. Modified does not depend on it.
    int withIds;
    // Negative means all rows. Otherwise it is an upper limit on the rows written, and the comment
    // repeats the number as given: 5 with two rows states 5 objects and writes 2.
    int count;
    std::string want;
  };
  const Case cases[] = {
      {"count 0 writes only the comment", "Emp", addEmpRows, 1, 0, "\n  <!--Emp, 0 objects-->\n\n"},
      {"a negative count writes every row", "Emp", addEmpRows, 1, -1,
       "\n  <!--Emp, 2 objects-->\n\n"
       "  <OBJECT Class=\"Emp\" Id=\"1\">\n    <![CDATA[Ann|31]]>\n  </OBJECT>\n"
       "  <OBJECT Class=\"Emp\" Id=\"2\">\n    <![CDATA[Bob|]]>\n  </OBJECT>\n"},
      {"a count below the row count", "Emp", addEmpRows, 0, 1,
       "\n  <!--Emp, 1 objects-->\n\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[Ann|31]]>\n  </OBJECT>\n"},
      {"a count above the row count is stated in the comment", "Emp", addEmpRows, 0, 5,
       "\n  <!--Emp, 5 objects-->\n\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[Ann|31]]>\n  </OBJECT>\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[Bob|]]>\n  </OBJECT>\n"},
      {"parent and modified with ids", "Emp",
       [](DataSetClass& c) {
         c.addParent("Org");
         c.startNewRow("7");
         c.setRowParent("3");
         c.setObjectChanged();
         c.addData("Ann");
         c.addData("31");
       },
       1, -1,
       "\n  <!--Emp, 1 objects-->\n\n"
       "  <OBJECT Class=\"Emp\" Id=\"7\" Parent=\"3\" Modified=\"true\">\n"
       "    <![CDATA[Ann|31]]>\n  </OBJECT>\n"},
      {"modified without ids", "Emp",
       [](DataSetClass& c) {
         c.addParent("Org");
         c.startNewRow("7");
         c.setObjectChanged();
       },
       0, -1,
       "\n  <!--Emp, 1 objects-->\n\n"
       "  <OBJECT Class=\"Emp\" Modified=\"true\">\n    <![CDATA[]]>\n  </OBJECT>\n"},
      {"the name is escaped in the attribute, raw in the comment", "A&B<\"'>",
       [](DataSetClass& c) { c.startNewRow("i&d"); }, 1, -1,
       "\n  <!--A&B<\"'>, 1 objects-->\n\n"
       "  <OBJECT Class=\"A&amp;B&lt;&quot;&apos;&gt;\" Id=\"i&amp;d\">\n"
       "    <![CDATA[]]>\n  </OBJECT>\n"},
      {"line ends and tabs in Class, Id and Parent become references", "a\tb",
       [](DataSetClass& c) {
         c.addParent("P");
         // An XML reader turns a literal tab or line end in an attribute value into a space, so
         // these are written as character references to survive reading.
         c.startNewRow("1\n2");
         c.setRowParent("\r");
       },
       1, -1,
       "\n  <!--a\tb, 1 objects-->\n\n"
       "  <OBJECT Class=\"a&#9;b\" Id=\"1&#10;2\" Parent=\"&#13;\">\n"
       "    <![CDATA[]]>\n  </OBJECT>\n"},
      {"hyphen pairs in the name cannot close the comment", "-a--b---c-", [](DataSetClass&) {}, 1,
       -1, "\n  <!---a- -b- - -c-, 0 objects-->\n\n"},
      {"data holding ]]> is split into two sections", "Emp",
       [](DataSetClass& c) {
         c.startNewRow("1");
         // A CDATA section ends at the first "]]>", so the cut falls after the first bracket: one
         // section holds "x]", the next "]>y", and joined they give the value back.
         c.addData("x]]>y");
       },
       0, -1,
       "\n  <!--Emp, 1 objects-->\n\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[x]]]><![CDATA[]>y]]>\n  </OBJECT>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataSetClass cls(c.className, '|');
    c.fill(cls);
    EXPECT_EQ(rowStrings(cls, c.withIds, c.count), c.want);
  }
}

// The collection form states Class and Count once and gives the rows as bare CDATA, without their
// ids. The block is written for an empty class too, with Count 0.
TEST(DataSetClassWriters, ObjectCollectionBlock) {
  DataSetClass cls("A&B", ';');
  DataBuffer empty(16);
  cls.generateRowObjectCollectionStrings(empty);
  EXPECT_EQ(text(empty.toString()),
            "\n  <!--A&B, 0 objects-->\n\n"
            "  <OBJECTCOLLECTION Class=\"A&amp;B\" Count=\"0\">\n  </OBJECTCOLLECTION>\n");

  cls.startNewRow("1");
  cls.addData("Ann");
  cls.addData("31");
  cls.startNewRow("2");
  // This one value is cut into two sections, "]" and "]>", yet Count stays 2: it counts rows, not
  // sections.
  cls.addData("]]>");
  DataBuffer out(16);
  cls.generateRowObjectCollectionStrings(out);
  EXPECT_EQ(text(out.toString()),
            "\n  <!--A&B, 2 objects-->\n\n"
            "  <OBJECTCOLLECTION Class=\"A&amp;B\" Count=\"2\">\n"
            "   <![CDATA[Ann;31]]>\n"
            "   <![CDATA[]]]><![CDATA[]>]]>\n"
            "  </OBJECTCOLLECTION>\n");
}

// The element forms add children to the given parent and leave the rows in place, which lets the
// three cases write from the same class. Without ids they drop Modified as well, where
// generateRowStrings keeps it.
TEST(DataSetClassWriters, ElementForms) {
  DataSetClass cls("Emp", '|');
  cls.addParent("Org");
  cls.startNewRow("7");
  cls.setRowParent("3");
  cls.setObjectChanged();
  cls.addData("Ann");
  cls.addData("31");
  // This row gets no parent, yet with ids it is written with an empty Parent: addParent decides
  // about the attribute, not the value of the row.
  cls.startNewRow("8");
  cls.addData("Bob");

  struct Case {
    const char* name;
    std::function<void(ZtXMLElement&)> write;
    const char* want;
  };
  const Case cases[] = {
      {"objects with ids", [&](ZtXMLElement& p) { cls.generateRowObjects(p, 1); },
       "<DATA>\n"
       "  <OBJECT Class=\"Emp\" Id=\"7\" Parent=\"3\" Modified=\"true\">\n"
       "    <![CDATA[Ann|31]]>\n"
       "  </OBJECT>\n"
       "  <OBJECT Class=\"Emp\" Id=\"8\" Parent=\"\">\n"
       "    <![CDATA[Bob]]>\n"
       "  </OBJECT>\n"
       "</DATA>\n"},
      {"objects without ids carry no Modified either",
       [&](ZtXMLElement& p) { cls.generateRowObjects(p, 0); },
       "<DATA>\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[Ann|31]]>\n  </OBJECT>\n"
       "  <OBJECT Class=\"Emp\">\n    <![CDATA[Bob]]>\n  </OBJECT>\n"
       "</DATA>\n"},
      {"object collection", [&](ZtXMLElement& p) { cls.generateRowObjectCollection(p); },
       "<DATA>\n"
       "  <OBJECTCOLLECTION Class=\"Emp\" Count=\"2\">\n"
       "    <![CDATA[Ann|31]]>\n"
       "    <![CDATA[Bob]]>\n"
       "  </OBJECTCOLLECTION>\n"
       "</DATA>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZtXMLElement data(nullptr, "DATA");
    c.write(data);
    EXPECT_EQ(text(ZtXMLio::writeToString(&data)), c.want);
  }
}
