// ZtXMLBulkQuery: a query request (root QUERY, Type="DB", separator '|') that
// carries bulk inserts. Each BULKINSERT declares a class in SCHEMA/CLASS with one
// DATAMEMBER per field and lists its rows in DATA, one OBJECT per row with the
// row text as character data (opaque to this class).
// The CLASS and DATA elements belong to the tree; the row template (an OBJECT
// outside the tree) belongs to the bulk query. Once the element operations took
// the open BULKINSERT, its CLASS or its DATA out of the tree, the bulk insert
// counts as not defined. Refused calls throw ZtException before anything
// changes, texts holding a byte that no reader takes among them (as in
// ZtXMLQuery; a row's "OBJECT row text"). One thread at a time.
#ifndef ZTXML_REQUEST_ZTXMLBULKQUERY_H
#define ZTXML_REQUEST_ZTXMLBULKQUERY_H

#include <memory>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLQuery.h"

class ZTXML_EXPORT ZtXMLBulkQuery : public ZtXMLQuery {
 public:
  // QUERY with "Type"="DB" and the setting "DB.DataSeparator"="|".
  ZtXMLBulkQuery();
  // Deep copy; an open bulk insert goes on in the copy's own tree.
  ZtXMLBulkQuery(const ZtXMLBulkQuery& other);
  ZtXMLBulkQuery& operator=(const ZtXMLBulkQuery& other);
  // Destroys the row template, then the tree.
  ~ZtXMLBulkQuery() override;

  // Opens BULKINSERT/SCHEMA/CLASS Name=className and BULKINSERT/DATA, and
  // returns BULKINSERT, the current node. Throws "ZtXMLBulkQuery::startBulkInsert
  // - node already started" while any statement is open.
  ZtXMLElement& startBulkInsert(const RWEString& className);
  // Appends DATAMEMBER Name=name Type=type to the CLASS. Throws
  // "ZtXMLBulkQuery::addBulkField - bulk insert not defined." when no bulk insert
  // is open.
  void addBulkField(const RWEString& type, const RWEString& name);
  // addBulkField(field.type(), field.name()); the field's value is not used.
  void addBulkField(const ztxml::Variable& field);
  // Appends OBJECT Class=<class name> holding row as character data to DATA.
  // Throws "ZtXMLQuery::addRow - bulk insert not defined." when no bulk insert is
  // open.
  void addRow(const RWEString& row);
  // Closes the bulk insert (its BULKINSERT stays in the tree). Throws
  // "ZtXMLBulkQuery::endBulkInsert - bulk insert not defined. " when none is open.
  // After the client's own endNode() the close still succeeds, with the assertion
  // "Node does not exist." reported.
  void endBulkInsert();

 private:
  // Whether a bulk insert is open with its BULKINSERT, CLASS and DATA still
  // in the tree; when not, the pointers are cleared.
  bool bulkInsertOpen() const;

  // Not owned; followed only while bulkInsertOpen() finds them in the tree.
  mutable ZtXMLElement* bulkInsert_;
  mutable ZtXMLElement* classElement_;
  mutable ZtXMLElement* dataElement_;
  std::unique_ptr<ZtXMLElement> rowTemplate_;
};

#endif  // ZTXML_REQUEST_ZTXMLBULKQUERY_H
