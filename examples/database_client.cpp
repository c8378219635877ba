// A database client: builds a request with bind variables, a procedure call
// and a bulk insert, writes it as the text it would send, and reads the text
// back to check what the service will see.
#include <ztxml/ztxml.h>

#include <iostream>
#include <memory>
#include <string_view>

#include "example_check.h"

// Two separate documents are made, one for the query and one for the bulk insert, and each goes
// through text before anything is checked. The checks look only at the trees parsed from that
// text, so they cover writer and reader together. Statements are built in call order: a start call
// opens an element, the add calls fill it, and the matching end call closes it before the next
// begins.
int main() {
  // [request]
  // Statement texts may be kept as views; any string form goes in.
  constexpr std::string_view kEmployees =
      "select name from Emp where id = :id and hired > :since and salary > :floor";
  ZtXMLQuery query('|');  // QUERY Type="DB", separator '|' announced
  query.addDateTimeFormat(ZtXMLQuery::_DTFORMAT);
  query.startOSQL(kEmployees, "Emp");
  // A value keeps its type: 42 as "42", 5200.5 as "5200.5", 'Y' as "Y".
  query.addBindVariable(ztxml::Variable("id").type(ztxml::DataType::INT).value(42));
  query.addBindVariable(
      ztxml::Variable("since").type(ZtXMLQuery::_DATE).value("2024/01/01 00:00:00"));
  query.addBindVariable(ztxml::Variable("floor").type(ztxml::DataType::FLOAT).value(5200.5));
  // Closes OSQL so that PROCEDURE becomes its sibling under the root; the later lookups of
  // "OSQL.BIND" and "PROCEDURE" depend on that nesting.
  query.endNode();
  query.startProcedure("raise_salary");
  query.addProcedureArg(ztxml::Variable("emp").type(ztxml::DataType::INT).value(42));
  // No value is given, so this argument counts as empty and is the single null found in the check
  // below.
  query.addProcedureArg(
      ztxml::Variable("amount").type(ztxml::DataType::FLOAT).nullIfEmpty(true));  // Null="yes"
  query.addProcedureArg(ztxml::Variable("notify").type(ztxml::DataType::STRING).value('Y'));
  query.endNode();
  const RWEString request = ZtXMLio::writeToString(&query);
  // [/request]

  // [bulk]
  ZtXMLBulkQuery bulk;
  bulk.startBulkInsert("Emp");
  bulk.addBulkField(ztxml::Variable("name").type(ztxml::DataType::STRING));
  bulk.addBulkField(ztxml::Variable("age").type(ztxml::DataType::INT));
  bulk.addRow("Ann|31");
  // The text after the separator is empty, so Bob's row has no age but still has both fields.
  bulk.addRow("Bob|");
  bulk.endBulkInsert();
  const RWEString bulkRequest = ZtXMLio::writeToString(&bulk, ZtXMLio::COMPACT);
  // [/bulk]

  // [read-back]
  RWEString error;
  // The returned pointer is null when the text does not parse, so it must be tested before any
  // lookup.
  const std::unique_ptr<ZtXMLElement> sent = ztxml::elementFromString(request, &error);
  if (!sent) {
    std::cerr << "cannot read the request back: " << error << '\n';
    return 1;
  }
  for (const ZtXMLElement& statement : sent->childElements()) {
    std::cout << statement.getName();
    for (const ZtXMLAttr& attribute : statement.attributes())
      std::cout << ' ' << attribute.name << "=\"" << attribute.value << '"';
    std::cout << '\n';
    for (const ZtXMLElement& variable : statement.childElements()) {
      std::cout << "  " << variable.getName() << ' ' << variable.getAttribute("Name", 0) << ": "
                << variable.getAttribute("Type", 0) << ' ' << variable.getAttribute("Value", 0)
                << '\n';
    }
  }
  // [/read-back]

  const ZtXMLElement* id = sent->getNamedElement("OSQL.BIND");
  expect(id != nullptr && id->getAttribute("Name", 0) == "id", "first BIND is id");
  expect(id != nullptr && id->getAttribute("Type", 0) == "INT", "id is an INT");
  expect(id != nullptr && id->getAttribute("Value", 0) == "42", "id is 42");
  RWOrdered binds = sent->getNamedElements("OSQL.BIND");
  // The count is tested first, so index 2 is reached only when three entries exist; it is the
  // "floor" bind, the third one added. The list owns nothing: its elements live in the tree held
  // by sent.
  expect(binds.entries() == 3 &&
             static_cast<ZtXMLElement*>(binds[2])->getAttribute("Value", 0) == "5200.5",
         "a FLOAT keeps its digits");
  const ZtXMLElement* procedure = sent->getNamedElement("PROCEDURE");
  int nulls = 0;
  if (procedure != nullptr) {
    // Passing 0 yields "" for a missing attribute, so arguments without Null add 0 instead of
    // throwing.
    for (const ZtXMLElement& argument : procedure->childElements())
      nulls += argument.getAttribute("Null", 0) == "yes" ? 1 : 0;
  }
  expect(nulls == 1, "one argument is null");

  const std::unique_ptr<ZtXMLElement> bulkSent = ztxml::elementFromString(bulkRequest);
  RWOrdered fields;
  // If the bulk text did not parse, the list stays empty, declared stays "", and the comparison is
  // false.
  if (bulkSent) bulkSent->getNamedElements(fields, "BULKINSERT.SCHEMA.CLASS.DATAMEMBER");
  RWEString declared;
  for (const ZtXMLElement& field : ztxml::elementsIn(fields))
    declared += field.getAttribute("Name", 0) + ":" + field.getAttribute("Type", 0) + " ";
  expect(declared == "name:STRING age:INT ", "bulk fields keep names and types apart");
  RWOrdered rows;
  if (bulkSent) bulkSent->getNamedElements(rows, "BULKINSERT.DATA.OBJECT");
  expect(rows.entries() == 2, "two bulk rows");
  return exitStatus();
}
