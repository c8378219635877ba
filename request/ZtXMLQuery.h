// ZtXMLQuery: the request document for the database access service. The root
// holds, in call order, service settings (SET_VALUE), SQL statements, OSQL
// statements with BIND variables, PROCEDURE calls with ARG arguments and
// TRANSACTION markers. One statement (OSQL or PROCEDURE) is open at a time; the
// client closes it with endNode(). The class only builds the tree: write it with
// ZtXMLio::writeToString and send the text.
// Refused calls throw ZtException before anything changes; among them, as
// in the builder base, every text holding a byte that no reader takes (NUL,
// control bytes other than tab, line feed and carriage return), the
// separator included: "ZtXMLQuery::addSql - SQL Query holds byte 0x00 at 6,
// which no XML reader takes". One thread at a time.
#ifndef ZTXML_REQUEST_ZTXMLQUERY_H
#define ZTXML_REQUEST_ZTXMLQUERY_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLQueryBuilder.h"
#include "ZtXMLVariable.h"

class ZTXML_EXPORT ZtXMLQuery : public ZtXMLQueryBuilder {
 public:
  // Root named name, with "Type"=type unless type is empty, then the separator
  // setting "DB.DataSeparator" unless separator is '\0'.
  explicit ZtXMLQuery(char separator, const RWEString& name = _QUERY, const RWEString& type = _DB);
  // Deep copy; an open statement stays open in the copy.
  ZtXMLQuery(const ZtXMLQuery& other) = default;
  ZtXMLQuery& operator=(const ZtXMLQuery& other) = default;

  // reset('\0', _DB): the root keeps its name, gets "Type"="DB" and announces the
  // stored separator again.
  void reset() override;
  // Destroys the whole content; no open statement or transaction. "Type"=type
  // unless type is empty; a separator other than '\0' replaces the stored one,
  // which is then announced (none when '\0' is stored).
  void reset(char separator, const RWEString& type);

  // Appends SET_VALUE "DB.DataSeparator" with the stored separator, unless it is
  // '\0'.
  void addQuerySeparator();
  // Appends SET_VALUE Name=name Value=value.
  void addSetValue(const RWEString& name, const RWEString& value);
  // Appends SET_VALUE "DB.DateTimeFormat" (for example _DTFORMAT).
  void addDateTimeFormat(const RWEString& format);
  // Appends SET_VALUE "DB.ConnectionPolicy"="virgin".
  void addVirginConnectionPolicy();
  // Appends SQL Query=query (and ClassName unless empty); any state.
  void addSql(const RWEString& query, const RWEString& className = _EMPTY);

  // Opens an OSQL statement (Query, then ClassName unless empty) and returns it.
  // Throws "ZtXMLQuery::startOSQL - node already started" while any statement is
  // open.
  ZtXMLElement& startOSQL(const RWEString& query, const RWEString& className = _EMPTY);
  // Opens a PROCEDURE statement Name=name and returns it. Throws
  // "ZtXMLQuery::startProcedure - node already started" while any statement is
  // open.
  ZtXMLElement& startProcedure(const RWEString& name);
  // Adds BIND (Name unless empty, Type, Value) to the open OSQL statement. Throws
  // "ZtXMLQuery::AddBindVariable() - Not OSQL." when no OSQL statement is open.
  void addBindVariable(const RWEString& type, const RWEString& value,
                       const RWEString& name = _EMPTY);
  // Adds ARG (Name unless empty, Type, then Null="yes" when nullIfEmpty and value
  // is empty, else Value) to the open PROCEDURE. Throws
  // "ZtXMLQuery::AddProcedureArg() - Not a procedure." when none is open.
  void addProcedureArg(const RWEString& type, const RWEString& value,
                       const RWEString& name = _EMPTY, bool nullIfEmpty = false);

  // The named-part forms (request/ZtXMLVariable.h): the same elements and
  // failures as addBindVariable(type, value, name) and addProcedureArg(type,
  // value, name, nullIfEmpty) with the variable's parts.
  void addBindVariable(const ztxml::Variable& variable);
  void addProcedureArg(const ztxml::Variable& argument);

  // Appends TRANSACTION Action="begin". Throws "ZtXMLQuery::startTransaction -
  // transaction already started" while one is open (transactions do not nest).
  void startTransaction();
  // Appends TRANSACTION Action="commit". Throws "ZtXMLQuery::endTransaction - no
  // transaction started" when none is open.
  void endTransaction();

  // Type names of variables and arguments (any other text is accepted too).
  static const RWEString _FLOAT;   // "FLOAT"
  static const RWEString _INT;     // "INT"
  static const RWEString _STRING;  // "STRING"
  // The other member types of a DATASET schema (ztxml::DataType).
  static const RWEString _LONG;          // "LONG"
  static const RWEString _DATE;          // "DATE"
  static const RWEString _TIME;          // "TIME"
  static const RWEString _RELATION;      // "RELATION"
  static const RWEString _LIST;          // "LIST"
  static const RWEString _INCOMPARABLE;  // "INCOMPARABLE"
  static const RWEString _UNKNOWN;       // "UNKNOWN"
  static const RWEString _DB;            // "DB": the root type that reset() sets
  static const RWEString _EMPTY;         // ""
  static const RWEString _ARG;           // "ARG"
  static const RWEString _BIND;          // "BIND"
  static const RWEString _DTFORMAT;      // "%Y/%m/%d %H:%M:%S", for addDateTimeFormat

 protected:
  // Kind of the statement most recently opened; meaningful while a node is current.
  enum StatementKind {
    NO_STATEMENT = 0,
    OSQL_STATEMENT = 1,
    PROCEDURE_STATEMENT = 2,
    BULK_INSERT_STATEMENT = 3
  };
  int statementKind() const { return statementKind_; }
  void setStatementKind(int kind) { statementKind_ = kind; }

 private:
  bool transactionOpen_;
  char separator_;
  int statementKind_;
};

#endif  // ZTXML_REQUEST_ZTXMLQUERY_H
