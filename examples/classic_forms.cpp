// The documentation's examples of the original forms (positional arguments,
// raw owning pointers), compiled and run so that the docs stay true.
#include <ztxml/ztxml.h>

#include <iostream>
#include <memory>

#include "example_check.h"

namespace {

RWEString sent;  // what the stand-in transport carried last

void send_to_service(const RWEString& text) { sent = text; }
void reply(const RWEString& text) { sent = text; }
RWEString receive_answer() { return sent; }
void run_statement() { throw ZtException("table ACCOUNT does not exist"); }
RWCString reported;
void report(const ZtException& e) { reported = e.why(); }

void requests() {
  // clang-format off
  // [request]
  ZtXMLQuery q('|', "QUERY", "DB");            // separator, root name, root type
  q.startTransaction();
  q.addDateTimeFormat(ZtXMLQuery::_DTFORMAT);   // "%Y/%m/%d %H:%M:%S"
  q.startOSQL("select * from ACCOUNT where ID = :id", "Account");
  q.addBindVariable(ZtXMLQuery::_INT, "42", "id");   // type, value, name
  q.endNode();                                  // close the statement
  q.startProcedure("adjust_balance");
  q.addProcedureArg(ZtXMLQuery::_FLOAT, "", "amount", true);  // empty value -> Null="yes"
  q.addProcedureArg(ZtXMLQuery::_INT, "7", "count");
  q.endNode();
  q.addSql("delete from AUDIT");
  q.endTransaction();

  RWEString text = ZtXMLio::writeToString(&q);  // indented; or pass ZtXMLio::COMPACT
  send_to_service(text);                        // your transport
  // [/request]
  // clang-format on
  expect(sent.std().find("<BIND Name=\"id\" Type=\"INT\" Value=\"42\"/>") != std::string::npos,
         "request");
}

void bulkInsert() {
  // clang-format off
  // [bulk]
  ZtXMLBulkQuery q;                 // QUERY, Type="DB", separator '|'
  q.startBulkInsert("Account");
  q.addBulkField("INT", "id");      // type, name
  q.addBulkField("STRING", "owner");
  q.addRow("1|Smith");              // row texts are passed through unchanged
  q.addRow("2|Jones");
  q.endBulkInsert();
  // [/bulk]
  // clang-format on
  expect(q.getNamedElement("BULKINSERT.DATA") != nullptr, "bulk insert");
}

void dataset() {
  // clang-format off
  // [create]
  DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* emp = creator.newClass("Emp");      // owned by the creator
  emp->addAttributeDef("name", DataSetClass::STRING);
  emp->addAttributeDef("age", DataSetClass::INT);
  emp->startNewRow("1");  emp->addData("Ann");  emp->addData("31");
  emp->startNewRow("2");  emp->addData("Bob");  emp->addNull();
  RWEString text = creator.generateData(0);
  // [/create]
  // clang-format on

  // clang-format off
  // [read]
  RWEString error;
  SmartPtr<ZtXMLElement> tree(ZtXMLio::elementFromString(text, &error));  // empty on error

  XMLQueryResult table(nullptr, tree, "Emp", ';', RWEStringCollection::NONE);
  for (int r = 0; r < table.rowCount(); ++r)
    for (int c = 0; c < table.columnCount(); ++c)
      std::cout << table.columnName(c) << '=' << table.row(r).getString(c) << '\n';
  int age = table.findColumnIndex("age");        // 1; -1 when there is none

  RWEStringMap map;
  table.createStringMap(map, -1);                // the only row; throws with several
  // [/read]
  // clang-format on
  expect(age == 1 && table.rowCount() == 2, "table");
}

void errors() {
  // clang-format off
  // [send]
  try {
    run_statement();
  } catch (ZtException& e) {
    reply(ExceptionError::generateExceptionString(e));   // the document as text
  }
  // [/send]
  // clang-format on

  bool thrown = false;
  // clang-format off
  // [throw]
  RWEString answer = receive_answer();
  try {
    ExceptionError::throwExceptionFromXML(answer);      // never returns
  } catch (const ZtException& e) {
    report(e);  // e.why(), e.context(), e.originator(), e.code(), e.vendorMessage()
  }
  // [/throw]
  // clang-format on
  thrown = reported == "table ACCOUNT does not exist";
  expect(thrown, "error thrown again");
}

}  // namespace

int main() {
  requests();
  bulkInsert();
  try {
    dataset();
  } catch (const ZtException& e) {
    // The map of a two-row table is refused, as the comment says.
    expect(RWCString(e.why()) == "Query returns more than one row, StringMap is not valid",
           "string map");
  }
  errors();
  return exitStatus();
}
