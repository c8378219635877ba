// A client reads an answer row by row with the cursor: the class and its
// columns before the first row, typed fields with nulls, the refusal of a
// field that is not of its column's type, and an answer that does not read.
#include <ztxml/ztxml.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "example_check.h"

int main() {
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass& emp = *creator.newClass("Emp");
  emp.addAttributeDef("name", ztxml::DataType::STRING);
  emp.addAttributeDef("age", ztxml::DataType::INT);
  emp.addAttributeDef("hired", ztxml::DataType::DATE);
  emp.startNewRow("1");
  emp.addData("Ann");
  emp.addData("31");
  emp.addData("2019/04/01");
  emp.startNewRow("2");
  emp.addData("Bob");
  emp.addNull();
  emp.addData("2021/11/15");
  const RWEString text = creator.generateData(0);
  const std::string answer(text.data(), text.length());

  // [cursor]
  // The answer is read in place as the rows are pulled; "" would read every class.
  ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromText(answer, "Emp");
  std::cout << cursor.className() << " split at '" << cursor.separator() << "':";
  for (const ztxml::DataSetColumn& column : cursor.columns())
    std::cout << ' ' << column.name << ' ' << column.type;  // known before the first row
  std::cout << '\n';
  int ages = 0;
  for (const ztxml::CursorRow& row : cursor) {     // each row is valid until the next
    std::optional<int> age = row.get<int>("age");  // null for an empty field
    std::optional<ztxml::Date> hired = row.get<ztxml::Date>(2);
    std::cout << "Id " << row.id<std::int64_t>().value() << ": " << row.field(0) << ", "
              << (age ? std::to_string(*age) : "no age") << ", hired " << hired->year << '\n';
    ages += age.value_or(0);
  }
  // [/cursor]
  expect(ages == 31, "one age of 31");

  // [refusal]
  // A field that is not of its column's type is refused, never read as 0.
  std::string why;
  ztxml::DataSetCursor names = ztxml::DataSetCursor::fromText(answer, "Emp");
  try {
    while (names.next()) names.row().get<int>("name");
  } catch (const ZtException& e) {
    why = e.why();  // DataSetCursor::get - row Id '1', column 'name': 'Ann' is not an INT
  }
  // [/refusal]
  expect(why == "DataSetCursor::get - row Id '1', column 'name': 'Ann' is not an INT",
         "the refusal names the row, the column and the field");

  // [broken]
  // A stream (or file, or descriptor) that does not read as an answer throws
  // the parser's message once the rows before the error have been handed out.
  std::istringstream in(answer.substr(0, answer.find("Id=\"2\"")));  // cut in a tag
  ztxml::DataSetCursor broken = ztxml::DataSetCursor::fromStream(in, "Emp");
  std::size_t before = 0;
  try {
    while (broken.next()) ++before;
  } catch (const ZtException& e) {
    std::cout << before << " rows, then: " << e.why() << " (column " << broken.errorColumn()
              << ")\n";
  }
  // [/broken]
  expect(before == 1 && broken.errorLine() != 0, "one row, then the error at its place");
  return exitStatus();
}
