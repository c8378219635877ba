// A service: answers with a DATASET document, reads it back as a typed
// table, then carries a failure to its caller as an ERROR document and reads
// that back as the exception it was.
#include <ztxml/ztxml.h>

#include <iostream>
#include <memory>

#include "example_check.h"

int main() {
  // [answer]
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);  // with Id attributes
  DataSetClass& emp = *creator.newClass("Emp");                     // owned by the creator
  emp.addAttributeDef("name", ztxml::DataType::STRING);
  emp.addAttributeDef("age", ztxml::DataType::INT);
  emp.addAttributeDef("salary", ztxml::DataType::FLOAT);
  emp.startNewRow("1");
  emp.addData("Ann");
  emp.addData("31");
  emp.addData("5200.50");
  emp.startNewRow("2");
  emp.addData("Bob");
  emp.addNull();
  emp.addData("4100");
  emp.setObjectChanged();
  const RWEString answer = creator.generateData(0);
  // [/answer]

  // [read-answer]
  RWEString error;
  std::unique_ptr<ZtXMLElement> tree = ztxml::elementFromString(answer, &error);
  if (!tree) {
    std::cerr << "cannot read the answer: " << error << '\n';
    return 1;
  }
  // The table keeps the tree alive through the shared pointer.
  const XMLQueryResult table(nullptr, SmartPtr<ZtXMLElement>(tree.release()), "Emp", ';',
                             RWEStringCollection::NONE);
  for (int c = 0; c < table.columnCount(); ++c)
    std::cout << table.columnName(c) << ' ' << table.columnTypeName(c) << '\n';
  double payroll = 0;
  for (const ztxml::TableRow row : table.rows()) {
    std::cout << "Id " << row.id() << ": " << row.getString(0);
    if (!row.getString(1).isNull()) std::cout << ", age " << row.getInt("age");
    std::cout << (row.modified() ? " (modified)" : "") << '\n';
    payroll += row.getFloat("salary");
  }
  // [/read-answer]
  expect(table.rowCount() == 2, "two rows");
  expect(table.columnType(1) == ztxml::DataType::INT, "age is an INT column");
  expect(payroll == 9300.5, "salaries add up");
  expect(table.rowModified(1) && !table.rowModified(0), "only Bob is modified");
  // [typed-error]
  // A field that is not what its getter reads is refused, never read as 0;
  // the message names the row by its Id and the column by its name.
  RWEString why;
  try {
    table.getInt(1, table.columnName(1));  // Bob's age is null
  } catch (const ZtException& e) {
    why = e.why();  // XMLQueryResult::getInt - row Id '2', column 'age': '' is not an INT
  }
  // [/typed-error]
  expect(why == "XMLQueryResult::getInt - row Id '2', column 'age': '' is not an INT",
         "a null INT field is refused, by row Id and column name");

  // [stream]
  // The same table read straight from the text, without the tree.
  const std::unique_ptr<XMLQueryResult> streamed =
      XMLQueryResult::fromString(answer, "Emp", ';', RWEStringCollection::NONE, &error);
  // Or row by row, for answers of any size: each row is valid during the call.
  ztxml::DataSetRowReader reader("Emp");  // "" reads every class
  std::size_t rows = 0;
  const bool read = reader.read(answer, [&rows](const ztxml::DataSetRow& row) {
    std::cout << row.className << " Id " << row.id << ": " << row.text << " (" << row.columns.size()
              << " columns)\n";
    ++rows;
  });
  // [/stream]
  expect(streamed != nullptr && streamed->rowCount() == 2 && streamed->rowId(1) == "2",
         "the streamed table holds the rows and their ids");
  expect(read && rows == 2, "the row reader hands over both rows");

  // [error]
  RWEString errorDocument;
  try {
    ZtException failure("account 7 is locked");
    failure.code("E-LOCK");
    throw failure;
  } catch (const ZtException& e) {
    errorDocument = ExceptionError::generateExceptionString(e);
  }

  // The caller's side: the tree stays in its unique_ptr whatever happens.
  const std::unique_ptr<ZtXMLElement> received = ztxml::elementFromString(errorDocument);
  try {
    if (received) ExceptionError::throwExceptionFromXML(*received);
    std::cout << "no error\n";
  } catch (const ZtException& e) {
    std::cout << "error " << e.code() << ": " << e.why() << '\n';
  }
  // [/error]

  bool rethrown = false;
  try {
    ExceptionError::throwExceptionFromXML(RWCString(errorDocument));
  } catch (const ZtException& e) {
    rethrown = e.code() == "E-LOCK" && RWCString(e.why()) == "account 7 is locked";
  }
  expect(rethrown, "the ERROR text throws the same exception");
  expect(received != nullptr && received->getName() == "ERROR", "the tree is still there");
  return exitStatus();
}
