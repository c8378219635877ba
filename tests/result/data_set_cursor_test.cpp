// The cursor: rows pulled one at a time from every kind of source, fields
// split at the announced separator, typed access by position and by name,
// and the refusals that name the row, the column and the field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/RWBoundsErr.h"
#include "foundation/ZtException.h"
#include "result/DataSetCursor.h"
#include "result/DataSetRowReader.h"

namespace {

using ztxml::CursorRow;
using ztxml::DataSetCursor;
using ztxml::Date;
using ztxml::Time;

// Copies by pointer and length, so the text does not stop at a zero byte inside it, and gtest can
// compare and print the result as a plain string.
std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

// Wraps data in a document whose schema gives Emp seven columns and Dept one. separatorAttribute
// is put straight after the tag name, so it must bring its own leading space; an empty one leaves
// the DATASET without an announced separator.
std::string answer(const std::string& separatorAttribute, const std::string& data) {
  return "<DATASET" + separatorAttribute +
         ">\n<SCHEMA>\n<CLASS Name=\"Emp\">\n"
         "  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
         "  <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
         "  <DATAMEMBER Type=\"LONG\" Name=\"big\"/>\n"
         "  <DATAMEMBER Type=\"FLOAT\" Name=\"pay\"/>\n"
         "  <DATAMEMBER Type=\"STRING\" Name=\"active\"/>\n"
         "  <DATAMEMBER Type=\"DATE\" Name=\"born\"/>\n"
         "  <DATAMEMBER Type=\"TIME\" Name=\"seen\"/>\n"
         "</CLASS>\n<CLASS Name=\"Dept\">\n  <DATAMEMBER Type=\"STRING\" Name=\"title\"/>\n"
         "</CLASS>\n</SCHEMA>\n<DATA>\n" +
         data + "</DATA>\n</DATASET>\n";
}

// Counted within Emp, the rows are Ann 0, Bob 1, Cy 2 and Di 3; the Dept row between Ann and Bob
// is there to be skipped. Bob's six separators make seven fields, six of them empty. Cy has no Id,
// and its six fields after the name are malformed for the types they are read as. Di carries eight
// fields, one more than the schema has columns.
const std::string kEmps = answer(
    " Separator=\"|\"",
    "<OBJECT Class=\"Emp\" Id=\"1\" Modified=\"true\"><![CDATA[Ann|31|9000000000|5200.5|true|"
    "2024/02/29|2024/01/31 23:59:59]]></OBJECT>\n"
    "<OBJECT Class=\"Dept\" Id=\"10\"><![CDATA[Sales]]></OBJECT>\n"
    "<OBJECT Class=\"Emp\" Id=\"2\" Parent=\"10\"><![CDATA[Bob||||||]]></OBJECT>\n"
    "<OBJECT Class=\"Emp\"><![CDATA[Cy|3x|1.5|abc|yes|2023/02/29|2024/01/31 24:00:00]]></OBJECT>\n"
    "<OBJECT Class=\"Emp\" Id=\"4\"><![CDATA[Di|-7|+12|-0.25|0|1999/12/31|2000/01/01 "
    "00:00:00|extra]]></OBJECT>\n");

// The n-th row (from 0) of class of text.
template <class Check>
void onRow(const std::string& text, const std::string& className, std::size_t n, Check&& check) {
  // The cursor stands before the first row, so row n takes n + 1 calls of next. When a row is
  // missing, the ASSERT returns from this helper before check runs, but the calling test carries
  // on with its next statement.
  DataSetCursor cursor = DataSetCursor::fromText(text, className);
  for (std::size_t i = 0; i <= n; ++i) ASSERT_TRUE(cursor.next());
  check(cursor.row());
}

// Turns an expected exception into its text so that a test can compare the whole message. If read
// returns normally the marker string comes back, which matches no expected message and shows in
// the failure output what happened.
std::string refusal(const std::function<void()>& read) {
  try {
    read();
  } catch (const ZtException& e) {
    return e.why();
  }
  return "(nothing thrown)";
}

TEST(DataSetCursor, TypedFieldsReadTheirFormsAndNullsAreEmpty) {
  onRow(kEmps, "Emp", 0, [](const CursorRow& row) {
    EXPECT_EQ(row.get<std::string_view>("name"), std::string_view("Ann"));
    EXPECT_EQ(row.get<int>("age"), 31);
    // 9000000000 is above 2147483647, the largest 32-bit signed value, so this holds just when the
    // field is parsed in 64 bits.
    EXPECT_EQ(row.get<std::int64_t>("big"), 9000000000);
    // 5200.5 has an exact binary form, as has -0.25 below, so plain equality is enough and no
    // tolerance is needed.
    EXPECT_EQ(row.get<double>("pay"), 5200.5);
    EXPECT_EQ(row.get<bool>("active"), true);
    EXPECT_EQ(row.get<Date>("born"), (Date{2024, 2, 29}));
    EXPECT_EQ(row.get<Time>("seen"), (Time{Date{2024, 1, 31}, 23, 59, 59}));
    // A position may come as a std::size_t or as a plain int. The literal 0 on the next line is
    // also a null pointer constant, so that call shows as well that it resolves to the position
    // and not to a name.
    EXPECT_EQ(row.get<int>(std::size_t{1}), 31);
    EXPECT_EQ(row.get<std::string_view>(0), std::string_view("Ann"));
    // A negative position is refused as out of bounds. It neither wraps round to a huge index nor
    // reads as null.
    EXPECT_THROW(row.get<int>(-1), RWBoundsErr);
    EXPECT_EQ(row.id<std::int64_t>(), 1);
    EXPECT_EQ(row.parent(), std::nullopt);
    EXPECT_TRUE(row.modified());
  });
  // Empty fields between two separators are null for the numeric, bool, date and time reads, not
  // zero, false or an error. Bob's Id is read as text, while his Parent goes through the same
  // typed conversion as a field.
  onRow(kEmps, "Emp", 1, [](const CursorRow& row) {
    EXPECT_EQ(row.fieldCount(), 7u);
    EXPECT_EQ(row.get<int>("age"), std::nullopt);
    EXPECT_EQ(row.get<std::int64_t>("big"), std::nullopt);
    EXPECT_EQ(row.get<double>("pay"), std::nullopt);
    EXPECT_EQ(row.get<bool>("active"), std::nullopt);
    EXPECT_EQ(row.get<Date>("born"), std::nullopt);
    EXPECT_EQ(row.get<Time>("seen"), std::nullopt);
    EXPECT_EQ(row.id(), std::string_view("2"));
    EXPECT_EQ(row.parent<int>(), 10);
    EXPECT_FALSE(row.modified());
  });
  onRow(kEmps, "Emp", 3, [](const CursorRow& row) {
    EXPECT_EQ(row.get<int>("age"), -7);
    // The source text is +12: a leading plus sign is accepted, just as the minus sign is in the
    // age field.
    EXPECT_EQ(row.get<std::int64_t>("big"), 12);
    EXPECT_EQ(row.get<double>("pay"), -0.25);
    // Both spellings of a bool are covered: the word true in Ann's row and the digit 0 here. The
    // word yes is refused in the next test.
    EXPECT_EQ(row.get<bool>("active"), false);
    EXPECT_EQ(row.get<Date>("born"), (Date{1999, 12, 31}));
    // Midnight is written 00:00:00 and belongs to the day it begins. The form 24:00:00 is refused
    // in the next test.
    EXPECT_EQ(row.get<Time>("seen"), (Time{Date{2000, 1, 1}, 0, 0, 0}));
    // A field past the schema has a column without a name.
    EXPECT_EQ(row.get<std::string_view>(std::size_t{7}), std::string_view("extra"));
  });
}

TEST(DataSetCursor, AFieldNotOfItsTypeIsRefusedWithItsRowColumnAndText) {
  struct Case {
    // Counts Emp rows from 0, as the n of onRow does.
    std::size_t row;
    // The value is dropped: the refusal has to come from the get or id call itself, not from a
    // later use of the result.
    std::function<void(const CursorRow&)> read;
    const char* message;
  };
  // A message names the row by its Id where it has one, else by its number. Cy is the fourth
  // OBJECT of the document but the third Emp, so it is row 2: the number counts the rows this
  // cursor hands out. A column is likewise named by its schema name, or by its position when the
  // field lies past the schema. An unknown column name is reported without a row, since the name
  // is wrong for the whole class.
  const std::vector<Case> cases = {
      {2, [](const CursorRow& r) { r.get<int>("age"); },
       "DataSetCursor::get - row 2 (no Id), column 'age': '3x' is not an INT"},
      {2, [](const CursorRow& r) { r.get<std::int64_t>("big"); },
       "DataSetCursor::get - row 2 (no Id), column 'big': '1.5' is not a LONG"},
      {2, [](const CursorRow& r) { r.get<double>("pay"); },
       "DataSetCursor::get - row 2 (no Id), column 'pay': 'abc' is not a FLOAT"},
      {2, [](const CursorRow& r) { r.get<bool>("active"); },
       "DataSetCursor::get - row 2 (no Id), column 'active': 'yes' is not a bool"},
      {2, [](const CursorRow& r) { r.get<Date>("born"); },
       "DataSetCursor::get - row 2 (no Id), column 'born': '2023/02/29' is not a DATE"},
      {2, [](const CursorRow& r) { r.get<Time>("seen"); },
       "DataSetCursor::get - row 2 (no Id), column 'seen': '2024/01/31 24:00:00' is not a TIME"},
      {0, [](const CursorRow& r) { r.get<int>("name"); },
       "DataSetCursor::get - row Id '1', column 'name': 'Ann' is not an INT"},
      {0, [](const CursorRow& r) { r.get<Date>("seen"); },
       "DataSetCursor::get - row Id '1', column 'seen': '2024/01/31 23:59:59' is not a DATE"},
      {3, [](const CursorRow& r) { r.get<int>(std::size_t{7}); },
       "DataSetCursor::get - row Id '4', column 7 (no name): 'extra' is not an INT"},
      {0, [](const CursorRow& r) { r.get<int>("salary"); },
       "DataSetCursor::get - no column 'salary'"},
      {0, [](const CursorRow& r) { r.id<Date>(); },
       "DataSetCursor::id - row Id '1', column 'Id': '1' is not a DATE"},
  };
  // Opens a fresh cursor for each case, so a refused read cannot affect the case after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    onRow(kEmps, "Emp", c.row,
          [&](const CursorRow& row) { EXPECT_EQ(refusal([&] { c.read(row); }), c.message); });
  }
  // Ann has seven fields, so position 7 is one past the end. The typed get throws there, while
  // field gives an empty view; code that must tell a missing field from an empty one has to look
  // at fieldCount.
  onRow(kEmps, "Emp", 0, [](const CursorRow& row) {
    EXPECT_THROW(row.get<int>(std::size_t{7}), RWBoundsErr);
    EXPECT_EQ(row.field(7), std::string_view());
  });
}

// Takes the rows that are left, from wherever the cursor stands, and uses them up. Sales becomes
// "Dept#10[|]Sales,": a comma follows every field, so trailing empty fields still show. The format
// must stay the same as that of rowReaderRows, since the two are compared as strings.
std::vector<std::string> rowsOf(DataSetCursor& cursor) {
  std::vector<std::string> rows;
  for (const CursorRow& row : cursor) {
    std::string out = std::string(row.className()) + "#" + std::string(row.id().value_or("-")) +
                      "[" + std::string(row.separator()) + "]";
    for (std::size_t i = 0; i < row.fieldCount(); ++i) out += std::string(row.field(i)) + ",";
    rows.push_back(out);
  }
  return rows;
}

// The rows as the row reader hands them over, split at the same separator.
std::vector<std::string> rowReaderRows(const std::string& text, const std::string& className) {
  std::vector<std::string> rows;
  ztxml::DataSetRowReader reader(RWEString(className.c_str()));
  EXPECT_TRUE(reader.read(RWEString(text.c_str()), [&](const ztxml::DataSetRow& row) {
    // The reader gives a missing Id as an empty string where the cursor gives an empty optional;
    // both are written as a dash.
    std::string out = str(row.className) + "#" + (row.id.length() ? str(row.id) : "-") + "[" +
                      std::string(row.announcedSeparator) + "]";
    const std::string fields = str(row.text);
    const std::string sep(row.announcedSeparator);
    std::size_t begin = 0;
    // An empty separator has to be ruled out before the search, because find would match it at
    // begin each time and the loop would not end.
    for (std::size_t at; !sep.empty() && (at = fields.find(sep, begin)) != std::string::npos;
         begin = at + sep.size()) {
      out += fields.substr(begin, at - begin) + ",";
    }
    // What follows the last separator is a field too, even if empty. Without any separator this is
    // the whole text.
    rows.push_back(out + fields.substr(begin) + ",");
  }));
  return rows;
}

class TempFile {
 public:
  explicit TempFile(const std::string& text) {
    // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/ztxml_cursor_XXXXXX";
    const int fd = mkstemp(name);
    // gtest's fatal assertions return from the function and cannot be used in a constructor, hence
    // EXPECT in this one.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    path_ = name;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(DataSetCursor, EverySourceGivesTheRowsOfTheRowReader) {
  // An empty class name selects every class. That gives the four Emp rows and the one Dept row,
  // five in document order, against four for Emp.
  for (const std::string className : {"Emp", ""}) {
    SCOPED_TRACE("class '" + className + "'");
    const std::vector<std::string> expected = rowReaderRows(kEmps, className);
    ASSERT_EQ(expected.size(), className.empty() ? 5u : 4u);

    // Kept in a variable because rowsOf takes a non-const reference, which a temporary cannot bind
    // to.
    DataSetCursor fromText = DataSetCursor::fromText(kEmps, className);
    EXPECT_EQ(rowsOf(fromText), expected);

    std::istringstream in(kEmps);
    DataSetCursor fromStream = DataSetCursor::fromStream(in, className);
    EXPECT_EQ(rowsOf(fromStream), expected);

    const TempFile file(kEmps);
    DataSetCursor fromFile = DataSetCursor::fromFile(file.path(), className);
    EXPECT_EQ(rowsOf(fromFile), expected);

    const int fd = open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    {
      // The inner block destroys the cursor before the descriptor is closed below. That close
      // would fail if the cursor had closed the descriptor itself.
      DataSetCursor fromDescriptor = DataSetCursor::fromDescriptor(fd, className);
      EXPECT_EQ(rowsOf(fromDescriptor), expected);
    }
    EXPECT_EQ(close(fd), 0);  // still the caller's
  }
}

// A later CLASS of a class adds columns to it; a row keeps those it was read
// with, however far each source reads ahead of the rows taken.
TEST(DataSetCursor, ARowKeepsTheColumnsOfTheSchemaReadBeforeIt) {
  std::string rows;
  for (int i = 0; i < 3; ++i)
    rows += "<OBJECT Class=\"Emp\">a|" + std::to_string(i) + "</OBJECT>\n";
  const std::string text =
      "<ROOT>" + answer(" Separator=\"|\"", rows) +
      "<DATASET Separator=\"|\"><SCHEMA><CLASS Name=\"Emp\"><DATAMEMBER Type=\"INT\" "
      "Name=\"extra\"/></CLASS></SCHEMA><DATA>" +
      rows + "</DATA></DATASET></ROOT>";
  std::vector<std::size_t> expected;
  ztxml::DataSetRowReader reader("Emp");
  ASSERT_TRUE(reader.read(RWEString(text.c_str()), [&](const ztxml::DataSetRow& row) {
    expected.push_back(row.columns.size());
  }));
  // The reference is pinned to numbers first, so that reader and cursor cannot agree on a wrong
  // answer: seven columns from the first schema, then eight once the second DATASET has added one.
  ASSERT_EQ(expected, (std::vector<std::size_t>{7, 7, 7, 8, 8, 8}));

  const TempFile file(text);
  for (const unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::istringstream in(text);
    const int fd = open(file.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Each entry opens its cursor when called. The stream and the descriptor are used up by one
    // read, so both are made anew for each thread count.
    const std::function<DataSetCursor()> sources[] = {
        [&] { return DataSetCursor::fromText(text, "Emp", threads); },
        [&] { return DataSetCursor::fromStream(in, "Emp", threads); },
        [&] { return DataSetCursor::fromFile(file.path(), "Emp", threads); },
        [&] { return DataSetCursor::fromDescriptor(fd, "Emp", threads); },
    };
    for (const auto& source : sources) {
      DataSetCursor cursor = source();
      std::vector<std::size_t> columns;
      // The column count is noted as each row is taken, when a source reading ahead may already
      // have met the second schema.
      for (const CursorRow& row : cursor) columns.push_back(row.columns().size());
      EXPECT_EQ(columns, expected);
    }
    EXPECT_EQ(close(fd), 0);
  }
}

TEST(DataSetCursor, ALongAnswerComesThroughInBatches) {
  std::string data;
  for (int i = 0; i < 20000; ++i) {
    data += "<OBJECT Class=\"Emp\" Id=\"" + std::to_string(i) + "\"><![CDATA[n" +
            std::to_string(i) + "|" + std::to_string(i) + "]]></OBJECT>\n";
  }
  const std::string text = answer(" Separator=\"|\"", data);
  DataSetCursor cursor = DataSetCursor::fromText(text, "Emp");
  int expected = 0;
  for (const CursorRow& row : cursor) {
    // ASSERT stops at the first row out of order instead of reporting thousands of followers.
    // These rows have two of the seven fields, which is enough to read age.
    ASSERT_EQ(row.get<int>("age"), expected);
    ASSERT_EQ(row.number(), static_cast<std::size_t>(expected));
    ++expected;
  }
  // If the tail were lost the loop would simply end early, so the total has to be checked as well.
  EXPECT_EQ(expected, 20000);
}

TEST(DataSetCursor, ClassColumnsAndSeparatorAreKnownBeforeTheFirstRow) {
  DataSetCursor cursor = DataSetCursor::fromText(kEmps, "Dept");
  // Class, columns and separator are asked for before any call of next, although the first Dept
  // row comes after an Emp row.
  EXPECT_EQ(cursor.className(), "Dept");
  ASSERT_EQ(cursor.columns().size(), 1u);
  EXPECT_EQ(str(cursor.columns()[0].name), "title");
  EXPECT_EQ(str(cursor.columns()[0].type), "STRING");
  EXPECT_EQ(cursor.separator(), "|");
  ASSERT_TRUE(cursor.next());
  EXPECT_EQ(cursor.row().get<std::string_view>("title"), std::string_view("Sales"));
  EXPECT_FALSE(cursor.next());

  // A class the document does not have is no error: the cursor keeps the name asked for, has no
  // columns and ends at once.
  DataSetCursor none = DataSetCursor::fromText(kEmps, "Nobody");
  EXPECT_EQ(none.className(), "Nobody");
  EXPECT_TRUE(none.columns().empty());
  EXPECT_FALSE(none.next());
}

TEST(DataSetCursor, FieldsAreSplitAtTheAnnouncedSeparatorWhateverItsLength) {
  struct Case {
    const char* attribute;
    const char* row;
    std::vector<std::string> fields;
  };
  // The text "a;b|c;" gives three fields, the last one empty, and the bar is ordinary text there.
  // The character reference in the second case announces a tab. The third separator is a character
  // of three bytes, and the row ends in another that shares its first byte, so the whole sequence
  // must match. In "a:b::c:::d" the leftmost match wins, which leaves ":d" as the last field. With
  // nothing announced, the row stays one field.
  const std::vector<Case> cases = {
      {" Separator=\";\"", "a;b|c;", {"a", "b|c", ""}},
      {" Separator=\"&#9;\"", "a\tb", {"a", "b"}},
      {" Separator=\"\xe2\x82\xac\"",
       "a\xe2\x82\xac\xe2\x82\xac|b\xe2\x80\x9a",
       {"a", "", "|b\xe2\x80\x9a"}},
      {" Separator=\"::\"", "a:b::c:::d", {"a:b", "c", ":d"}},
      {"", "a|b", {"a|b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attribute);
    const std::string text =
        answer(c.attribute,
               std::string("<OBJECT Class=\"Emp\" Id=\"1\"><![CDATA[") + c.row + "]]></OBJECT>\n");
    DataSetCursor cursor = DataSetCursor::fromText(text, "Emp");
    ASSERT_TRUE(cursor.next());
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < cursor.row().fieldCount(); ++i) {
      // Builds strings from the views, because the cursor is moved on below before the test ends.
      fields.emplace_back(cursor.row().field(i));
    }
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(rowsOf(cursor), std::vector<std::string>{});
    EXPECT_EQ(rowReaderRows(text, "Emp").size(), 1u);
  }
}

TEST(DataSetCursor, AnAnswerThatDoesNotReadThrowsAfterItsRows) {
  // Keeps Ann, Sales and Bob, then adds an object closed by the wrong tag. An Emp cursor thus has
  // two good rows before the error.
  const std::string text = kEmps.substr(0, kEmps.find("<OBJECT Class=\"Emp\"><![CDATA[Cy")) +
                           "<OBJECT Class=\"Emp\"></OBJEC>";
  ztxml::DataSetRowReader reader("Emp");
  EXPECT_FALSE(reader.read(RWEString(text.c_str()), [](const ztxml::DataSetRow&) {}));

  DataSetCursor cursor = DataSetCursor::fromText(text, "Emp");
  ASSERT_TRUE(cursor.next());
  ASSERT_TRUE(cursor.next());
  // The error comes from the next call that reaches it, and the position is asked for after that.
  // Message, line and column must be those the row reader reports for the same text.
  EXPECT_EQ(refusal([&] { cursor.next(); }), str(reader.errorMessage()));
  EXPECT_EQ(cursor.errorLine(), reader.errorLine());
  EXPECT_EQ(cursor.errorColumn(), reader.errorColumn());
  EXPECT_THROW(cursor.next(), ZtException);  // again
}

// No text at all, even a view without a pointer, is a document without an
// element, on one thread and on several.
TEST(DataSetCursor, NoTextAtAllHasNoElement) {
  ztxml::DataSetRowReader reader("");
  EXPECT_FALSE(reader.read(RWEString(), [](const ztxml::DataSetRow&) {}));
  for (const unsigned threads : {1u, 2u}) {
    DataSetCursor cursor = DataSetCursor::fromText(std::string_view(), "", threads);
    EXPECT_EQ(refusal([&] { cursor.next(); }), str(reader.errorMessage()));
    EXPECT_EQ(cursor.errorLine(), reader.errorLine());
  }
}

TEST(DataSetCursor, AFileThatCannotBeOpenedOrReadIsNamed) {
  // A failed open is reported by fromFile itself, before there is a cursor.
  EXPECT_EQ(refusal([] { DataSetCursor::fromFile("/nonexistent/answer.xml", ""); }),
            "DataSetCursor - cannot open '/nonexistent/answer.xml': No such file or directory");
  // A directory opens but does not read.
  DataSetCursor cursor = DataSetCursor::fromFile("/tmp", "");
  EXPECT_EQ(refusal([&] { cursor.next(); }), "read error after byte 0: Is a directory");
  // A failure to read has no place in the document, so the line stays 0.
  EXPECT_EQ(cursor.errorLine(), 0u);
}

}  // namespace
