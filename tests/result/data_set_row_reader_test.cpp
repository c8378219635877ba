// Rows handed over one at a time, with their class's columns and the OBJECT's
// Id, Parent and Modified as the document holds them.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "result/DataSetRowReader.h"

namespace {

using ztxml::DataSetRow;
using ztxml::DataSetRowReader;

// Copies by length, so a zero byte inside the string would not cut it short.
std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// class{columns}id/parent/modified:text|separator
std::string describe(const DataSetRow& row) {
  // The row's text, the dividing bar and the separator stand side by side, so bars can pile up.
  // Text "Bob|" with separator '|' ends in "Bob|||": one bar from the text, one from this format
  // and one for the separator. A separator of '\0' is spelled "none", which keeps a zero byte out
  // of the result.
  std::string out = text(row.className) + "{";
  for (const ztxml::DataSetColumn& c : row.columns) out += text(c.name) + ":" + text(c.type) + ",";
  return out + "}" + text(row.id) + "/" + text(row.parent) + "/" + text(row.modified) + ":" +
         text(row.text) + "|" +
         (row.separator == '\0' ? std::string("none") : std::string(1, row.separator));
}

// Each row is turned into a string inside the callback, so nothing in the result refers to the row
// afterwards. The check on read is not fatal: after a failed read the caller still gets the rows
// that came before the failure.
std::vector<std::string> readAll(DataSetRowReader& reader, const std::string& xml) {
  std::vector<std::string> rows;
  std::istringstream in(xml);
  EXPECT_TRUE(reader.read(in, [&](const DataSetRow& row) { rows.push_back(describe(row)); }))
      << text(reader.errorMessage());
  return rows;
}

TEST(DataSetRowReader, RowsOfOneClassCarryTheirColumnsAndSpecialMembers) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* emp = creator.newClass("Emp");
  emp->addAttributeDef("name", "STRING");
  emp->addAttributeDef("age", "INT");
  emp->addParent("Dept");
  emp->startNewRow("7");
  emp->setRowParent("3");
  emp->addData("Ann");
  emp->addData("31");
  emp->setObjectChanged();
  emp->startNewRow("8");
  emp->addData("Bob");
  // The null is the last field, so Bob's text is "Bob|", with nothing after the separator.
  emp->addNull();
  DataSetClass* dept = creator.newClass("Dept");
  dept->addAttributeDef("title", "STRING");
  dept->startNewRow("3");
  dept->addData("Sales");
  const std::string xml = text(creator.generateData(0));

  DataSetRowReader one("Emp");
  const std::vector<std::string> emps = readAll(one, xml);
  ASSERT_EQ(emps.size(), 2u);
  // Neither Parent nor Modified was set on this row, so both places between the slashes and the
  // colon are empty.
  EXPECT_EQ(emps[1], "Emp{name:STRING,age:INT,}8//:Bob|||");
  // The search begins at the closing brace, so this checks Id 7, Parent 3, the Modified value and
  // the fields, but not the columns. "Ann|31" is followed by the format's bar and the separator's
  // bar.
  EXPECT_NE(emps[0].find("}7/3/true:Ann|31||"), std::string::npos) << emps[0];

  DataSetRowReader every("");
  const std::vector<std::string> all = readAll(every, xml);
  // Two Emp rows and one Dept row. The Dept row comes last, as its class was created last, and
  // carries its own column instead of Emp's two.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2], "Dept{title:STRING,}3//:Sales||");
}

TEST(DataSetRowReader, SchemaHandlerSeesEachClassElement) {
  const std::string xml =
      "<DATASET><SCHEMA><CLASS Name='C'><DATAMEMBER Type='INT' Name='n'/><ID Type='INT'/></CLASS>"
      "<CLASS Name='D'/></SCHEMA><DATA><OBJECT Class='C'>1</OBJECT></DATA></DATASET>";
  DataSetRowReader reader("C");
  std::vector<std::string> seen;
  // The handler records the class name and its number of child nodes, which shows that the element
  // already has its children when it is handed over.
  reader.onSchema([&](ZtXMLElement& cls) {
    seen.push_back(text(cls.getAttribute("Name", 0)) + ":" +
                   std::to_string(cls.getChildNodeCount()));
  });
  // The ID element gives no column, only the DATAMEMBER does. The DATASET announces no Separator,
  // hence "none".
  EXPECT_EQ(readAll(reader, xml), std::vector<std::string>{"C{n:INT,}//:1|none"});
  // Class C has two children, DATAMEMBER and ID. Class D is missing because the reader was made
  // for C.
  EXPECT_EQ(seen, std::vector<std::string>{"C:2"});

  DataSetRowReader again("C");
  // A DATASET is found as the root or as a child of the root. One level deeper it is passed over,
  // and the read still succeeds with no rows, since readAll expects success here too.
  EXPECT_EQ(readAll(again, "<A>" + xml + "</A>").size(), 1u);
  EXPECT_TRUE(readAll(again, "<A><B>" + xml + "</B></A>").empty());
}

TEST(DataSetRowReader, ErrorsAndHandlerExceptions) {
  DataSetRowReader reader("C");
  std::vector<std::string> rows;
  const auto keep = [&](const DataSetRow& row) { rows.push_back(text(row.text)); };
  // The text ends inside the second OBJECT. The first one is complete by then, so its row has
  // reached the handler although the read as a whole fails.
  EXPECT_FALSE(reader.read(RWEString("<DATASET><DATA><OBJECT Class='C'>a</OBJECT><OBJECT>"), keep));
  EXPECT_NE(text(reader.errorMessage()), "");
  EXPECT_EQ(rows, std::vector<std::string>{"a"});
  // The same reader is used again: a read that succeeds has to clear the message left by the
  // failed one.
  EXPECT_TRUE(reader.read(RWEString("<DATASET/>"), keep));
  EXPECT_EQ(text(reader.errorMessage()), "");

  // The handler's exception must reach the caller of read with its type unchanged, not be turned
  // into a false result.
  EXPECT_THROW(
      reader.read(RWEString("<DATASET><DATA><OBJECT Class='C'>a</OBJECT></DATA></DATASET>"),
                  [](const DataSetRow&) { throw std::runtime_error("stop"); }),
      std::runtime_error);
}

// A read that a handler ends by throwing has no verdict of its own: it must
// not leave the error of the read before it.
TEST(DataSetRowReader, ReadStoppedByAHandlerKeepsNoEarlierError) {
  const RWEString answer(
      "<DATASET><SCHEMA><CLASS Name='C'><DATAMEMBER Name='a' Type='INT'/></CLASS></SCHEMA>"
      "<DATA><OBJECT Class='C'>1</OBJECT></DATA></DATASET>");
  const auto stop = [](const DataSetRow&) { throw std::runtime_error("stop"); };
  for (const bool inSchema : {false, true}) {
    SCOPED_TRACE(inSchema ? "schema handler" : "row handler");
    DataSetRowReader reader("C");
    // Gives the reader an error to forget. Without this failed read the checks for an empty
    // message and zero positions would prove nothing.
    ASSERT_FALSE(reader.read(RWEString("<a></b>"), [](const DataSetRow&) {}));
    ASSERT_NE(text(reader.errorMessage()), "");
    // SCHEMA comes before DATA in the answer, so this handler throws before the row handler is
    // reached.
    if (inSchema) reader.onSchema([](ZtXMLElement&) { throw std::runtime_error("stop"); });
    EXPECT_THROW(reader.read(answer, stop), std::runtime_error);
    EXPECT_EQ(text(reader.errorMessage()), "");
    EXPECT_EQ(reader.errorLine(), 0u);
    EXPECT_EQ(reader.errorColumn(), 0u);
  }
}

// Rows and schemas come in document order, also when a later DATASET
// defines a class again, and each row has the columns read before it.
TEST(DataSetRowReader, RowsAndSchemasKeepDocumentOrderAcrossDataSets) {
  // The literal is split before the "2" because a hex escape takes in every hex digit that follows
  // it, so "\xac2" would be read as one escape.
  const RWEString answer(
      "<R><DATASET Separator='\xe2\x82\xac'><SCHEMA><CLASS Name='C'><DATAMEMBER Name='a' "
      "Type='INT'/></CLASS></SCHEMA><DATA><OBJECT Class='C'>1\xe2\x82\xac"
      "2</OBJECT></DATA>"
      "</DATASET><DATASET><SCHEMA><CLASS Name='C'><DATAMEMBER Name='b' Type='INT'/></CLASS>"
      "</SCHEMA><DATA><OBJECT Class='C'>3</OBJECT></DATA></DATASET></R>");
  DataSetRowReader reader("");
  std::vector<std::string> events;
  reader.onSchema([&](ZtXMLElement&) { events.push_back("schema"); });
  ASSERT_TRUE(reader.read(answer, [&](const DataSetRow& row) {
    events.push_back(text(row.text) + " with " + std::to_string(row.columns.size()) + " by '" +
                     std::string(row.announcedSeparator) + "' " +
                     (row.separator == '\0' ? "none" : std::string(1, row.separator)));
  }));
  // The first Separator is three bytes long and does not fit the single char, so that reads as
  // none while the announced text is kept whole. The second DATASET announces nothing and does not
  // inherit it. Its definition of C adds column b to a, so the row with text 3 has two columns
  // where the first had one.
  EXPECT_EQ(events, (std::vector<std::string>{"schema",
                                              "1\xe2\x82\xac"
                                              "2 with 1 by '\xe2\x82\xac' none",
                                              "schema", "3 with 2 by '' none"}));
}

}  // namespace

// An answer in an encoding that is converted to UTF-8 before expat reads the
// rows of its UTF-8 form, whole and from a stream.
TEST(DataSetRowReader, AnAnswerConvertedBeforeExpatGivesItsUtf8Rows) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* emp = creator.newClass("Emp");
  emp->addAttributeDef("name", "STRING");
  emp->startNewRow("7");
  emp->addData("Ann \xC3\xA9");
  const std::string utf8 = text(creator.generateData(0));
  const std::size_t declared = utf8.find("?>");
  // The UTF-8 declaration is cut off, with 2 for the length of "?>", because the converted text
  // gets a declaration naming its own encoding.
  const std::string body = declared == std::string::npos ? utf8 : utf8.substr(declared + 2);
  DataSetRowReader plain("Emp");
  const std::vector<std::string> expected = readAll(plain, utf8);
  // Guards the comparisons below, which two empty lists would also pass.
  ASSERT_EQ(expected.size(), 1u);

  // UTF-32LE with a byte order mark: each ASCII character in four bytes.
  std::string utf32 = std::string("\xFF\xFE\0\0", 4);
  const std::u32string wide = U"<?xml version=\"1.0\" encoding=\"UTF-32\"?>";
  // Writes the lowest byte first, to match the byte order mark: '<' (0x3C) becomes 3C 00 00 00.
  auto put = [&](char32_t c) {
    for (int i = 0; i < 4; ++i) utf32 += static_cast<char>((c >> (8 * i)) & 0xFF);
  };
  for (char32_t c : wide) put(c);
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(body[i]);
    if (b == 0xC3) {  // the one two-byte character of the document
      // Joins the two bytes to one code point: C3 gives 3 << 6 = 0xC0, A9 gives 0x29, together
      // 0xE9. The increment consumes the second byte. Test data with other characters beyond ASCII
      // would need more decoding here, since the other branch takes each byte for a character.
      put(((b & 0x1F) << 6) | (static_cast<unsigned char>(body[++i]) & 0x3F));
    } else {
      put(b);
    }
  }
  DataSetRowReader converted("Emp");
  EXPECT_EQ(readAll(converted, utf32), expected);
  std::vector<std::string> whole;
  // The length is passed along because the text is full of zero bytes.
  EXPECT_TRUE(converted.read(RWEString(utf32.data(), utf32.size()), [&](const DataSetRow& row) {
    whole.push_back(describe(row));
  })) << text(converted.errorMessage());
  EXPECT_EQ(whole, expected);
}
