/*
 * Builds a query request as an element tree. Settings, SQL statements and transaction marks are
 * appended straight to the root, while an OSQL or procedure statement is opened as the current
 * node and then takes its variables. The statement kind and the current node together decide which
 * variables are accepted, and a separate flag pairs transaction begin with commit. Caller texts
 * are checked before the tree is touched, so a refused call leaves the request as it was.
 */
#include "ZtXMLQuery.h"

#include "../foundation/ZtException.h"
#include "ZtXMLRequestText_p.h"

const RWEString ZtXMLQuery::_FLOAT("FLOAT");
const RWEString ZtXMLQuery::_INT("INT");
const RWEString ZtXMLQuery::_STRING("STRING");
const RWEString ZtXMLQuery::_LONG("LONG");
const RWEString ZtXMLQuery::_DATE("DATE");
const RWEString ZtXMLQuery::_TIME("TIME");
const RWEString ZtXMLQuery::_RELATION("RELATION");
const RWEString ZtXMLQuery::_LIST("LIST");
const RWEString ZtXMLQuery::_INCOMPARABLE("INCOMPARABLE");
const RWEString ZtXMLQuery::_UNKNOWN("UNKNOWN");
const RWEString ZtXMLQuery::_DB("DB");
const RWEString ZtXMLQuery::_EMPTY;
const RWEString ZtXMLQuery::_ARG("ARG");
const RWEString ZtXMLQuery::_BIND("BIND");
const RWEString ZtXMLQuery::_DTFORMAT("%Y/%m/%d %H:%M:%S");

namespace {

const RWEString kSetValue("SET_VALUE");
const RWEString kSql("SQL");
const RWEString kOsql("OSQL");
const RWEString kProcedure("PROCEDURE");
const RWEString kTransaction("TRANSACTION");
const RWEString kName("Name");
const RWEString kValue("Value");
const RWEString kType("Type");
const RWEString kQuery("Query");
const RWEString kClassName("ClassName");
const RWEString kAction("Action");
const RWEString kBegin("begin");
const RWEString kCommit("commit");
const RWEString kDataSeparator("DB.DataSeparator");
const RWEString kDateTimeFormat("DB.DateTimeFormat");
const RWEString kConnectionPolicy("DB.ConnectionPolicy");
const RWEString kVirgin("virgin");

// The root's Type and the separator setting, as the constructor and reset
// write them.
void checkRootTexts(const char* operation, char separator, const RWEString& type) {
  ztxml::checkRequestText(operation, "root Type", type);
  // '\0' stands for no separator and is checked as an empty text, not as a NUL byte; '|' is
  // checked as a text of length one.
  ztxml::checkRequestText(operation, "SET_VALUE Value (the separator)",
                          std::string_view(&separator, separator != '\0' ? 1 : 0));
}

// Checks nothing itself, so callers must have checked their texts. It doesn't look for an earlier
// setting of the same name: two calls with one name append two SET_VALUE elements.
void appendSetting(ZtXMLElement& root, const RWEString& name, const RWEString& value) {
  ZtXMLElement* setting = root.appendElement(kSetValue);
  setting->setAttribute(kName, name, 0);
  setting->setAttribute(kValue, value, 0);
}

}  // namespace

ZtXMLQuery::ZtXMLQuery(char separator, const RWEString& name, const RWEString& type)
    : ZtXMLQueryBuilder(name),
      transactionOpen_(false),
      separator_(separator),
      statementKind_(NO_STATEMENT) {
  checkRootTexts("ZtXMLQuery::ZtXMLQuery", separator, type);
  if (!type.isNull()) setAttribute(kType, type, 0);
  addQuerySeparator();
}

void ZtXMLQuery::reset() { reset('\0', _DB); }

void ZtXMLQuery::reset(char separator, const RWEString& type) {
  // Must come before the base reset, or a refused text would cost the caller the old tree.
  checkRootTexts("ZtXMLQuery::reset", separator, type);
  ZtXMLQueryBuilder::reset();
  // A transaction still open is forgotten along with its tree; no commit is written for it.
  transactionOpen_ = false;
  statementKind_ = NO_STATEMENT;
  if (!type.isNull()) setAttribute(kType, type, 0);
  // '\0' keeps the separator in use. A query built with '|' writes '|' again after reset(), while
  // reset(';', type) switches to ';' for this and later resets.
  if (separator != '\0') separator_ = separator;
  addQuerySeparator();
}

void ZtXMLQuery::addQuerySeparator() {
  // The length is passed because a single char has no terminator after it.
  if (separator_ != '\0') appendSetting(*this, kDataSeparator, RWEString(&separator_, 1));
}

void ZtXMLQuery::addSetValue(const RWEString& name, const RWEString& value) {
  ztxml::checkRequestText("ZtXMLQuery::addSetValue", "SET_VALUE Name", name);
  ztxml::checkRequestText("ZtXMLQuery::addSetValue", "SET_VALUE Value", value);
  appendSetting(*this, name, value);
}

void ZtXMLQuery::addDateTimeFormat(const RWEString& format) {
  ztxml::checkRequestText("ZtXMLQuery::addDateTimeFormat", "SET_VALUE Value", format);
  appendSetting(*this, kDateTimeFormat, format);
}

// Needs no text check, since both strings are constants.
void ZtXMLQuery::addVirginConnectionPolicy() { appendSetting(*this, kConnectionPolicy, kVirgin); }

void ZtXMLQuery::addSql(const RWEString& query, const RWEString& className) {
  ztxml::checkRequestText("ZtXMLQuery::addSql", "SQL Query", query);
  ztxml::checkRequestText("ZtXMLQuery::addSql", "SQL ClassName", className);
  // Appended without becoming the current node, so this works while a statement is open and leaves
  // the statement kind alone.
  ZtXMLElement* sql = appendElement(kSql);
  sql->setAttribute(kQuery, query, 0);
  if (!className.isNull()) sql->setAttribute(kClassName, className, 0);
}

ZtXMLElement& ZtXMLQuery::startOSQL(const RWEString& query, const RWEString& className) {
  if (currentNode() != nullptr) throw ZtException("ZtXMLQuery::startOSQL - node already started");
  ztxml::checkRequestText("ZtXMLQuery::startOSQL", "OSQL Query", query);
  ztxml::checkRequestText("ZtXMLQuery::startOSQL", "OSQL ClassName", className);
  ZtXMLElement& osql = addNode(kOsql);
  osql.setAttribute(kQuery, query, 0);
  if (!className.isNull()) osql.setAttribute(kClassName, className, 0);
  // addBindVariable() relies on this kind to accept variables for the node just opened.
  statementKind_ = OSQL_STATEMENT;
  return osql;
}

ZtXMLElement& ZtXMLQuery::startProcedure(const RWEString& name) {
  if (currentNode() != nullptr) {
    throw ZtException("ZtXMLQuery::startProcedure - node already started");
  }
  ztxml::checkRequestText("ZtXMLQuery::startProcedure", "PROCEDURE Name", name);
  ZtXMLElement& procedure = addNode(kProcedure);
  procedure.setAttribute(kName, name, 0);
  statementKind_ = PROCEDURE_STATEMENT;
  return procedure;
}

void ZtXMLQuery::addBindVariable(const RWEString& type, const RWEString& value,
                                 const RWEString& name) {
  // Both tests are needed: the kind can outlast its node once that is closed, and a current node
  // may belong to another kind of statement.
  if (currentNode() == nullptr || statementKind_ != OSQL_STATEMENT) {
    throw ZtException("ZtXMLQuery::AddBindVariable() - Not OSQL.");
  }
  ztxml::checkRequestVariable("ZtXMLQuery::addBindVariable", _BIND, type, value, name);
  addNodeVariable(_BIND, type, value, name, false);
}

void ZtXMLQuery::addProcedureArg(const RWEString& type, const RWEString& value,
                                 const RWEString& name, bool nullIfEmpty) {
  if (currentNode() == nullptr || statementKind_ != PROCEDURE_STATEMENT) {
    throw ZtException("ZtXMLQuery::AddProcedureArg() - Not a procedure.");
  }
  ztxml::checkRequestVariable("ZtXMLQuery::addProcedureArg", _ARG, type, value, name);
  addNodeVariable(_ARG, type, value, name, nullIfEmpty);
}

// The variable's nullIfEmpty() is not passed on, unlike in the addProcedureArg() counterpart; a
// bind variable is written with false.
void ZtXMLQuery::addBindVariable(const ztxml::Variable& variable) {
  addBindVariable(variable.type(), variable.value(), variable.name());
}

void ZtXMLQuery::addProcedureArg(const ztxml::Variable& argument) {
  addProcedureArg(argument.type(), argument.value(), argument.name(), argument.nullIfEmpty());
}

void ZtXMLQuery::startTransaction() {
  if (transactionOpen_) {
    throw ZtException("ZtXMLQuery::startTransaction - transaction already started");
  }
  // The marks are siblings of the statements, not a parent around them: start, addSql(), end gives
  // TRANSACTION begin, SQL, TRANSACTION commit under the root. The order of calls therefore sets
  // what lies between them.
  appendElement(kTransaction)->setAttribute(kAction, kBegin, 0);
  transactionOpen_ = true;
}

void ZtXMLQuery::endTransaction() {
  if (!transactionOpen_) throw ZtException("ZtXMLQuery::endTransaction - no transaction started");
  appendElement(kTransaction)->setAttribute(kAction, kCommit, 0);
  // Cleared only after the commit is in the tree, which lets the same request start another
  // transaction.
  transactionOpen_ = false;
}
