#include "ZtXMLBulkQuery.h"

#include <memory>

#include "../foundation/ZtException.h"

namespace {

const RWEString kBulkInsert("BULKINSERT");
const RWEString kSchema("SCHEMA");
const RWEString kClass("CLASS");
const RWEString kData("DATA");
const RWEString kDataMember("DATAMEMBER");
const RWEString kObject("OBJECT");
const RWEString kName("Name");
const RWEString kType("Type");
const RWEString kClassAttr("Class");

std::unique_ptr<ZtXMLElement> copyOf(const ZtXMLElement* element) {
  return std::unique_ptr<ZtXMLElement>(element ? new ZtXMLElement(*element) : nullptr);
}

// Takes ownership of child only once it is in parent's list.
void adopt(ZtXMLElement& parent, std::unique_ptr<ZtXMLElement> child) {
  parent.appendChild(child.get());
  child.release();
}

}  // namespace

ZtXMLBulkQuery::ZtXMLBulkQuery()
    : ZtXMLQuery('|', _QUERY, _DB),
      classElement_(nullptr),
      dataElement_(nullptr),
      rowTemplate_(nullptr) {}

// The CLASS and DATA pointers are only followed while a bulk insert is open
// (after reset() they may point into the destroyed tree), so only then are they
// mapped into the copy.
ZtXMLBulkQuery::ZtXMLBulkQuery(const ZtXMLBulkQuery& other)
    : ZtXMLQuery(other), classElement_(nullptr), dataElement_(nullptr), rowTemplate_(nullptr) {
  rowTemplate_ = copyOf(other.rowTemplate_).release();
  if (statementKind() == BULK_INSERT_STATEMENT) {
    classElement_ = counterpart(other, other.classElement_);
    dataElement_ = counterpart(other, other.dataElement_);
  }
}

ZtXMLBulkQuery& ZtXMLBulkQuery::operator=(const ZtXMLBulkQuery& other) {
  if (this == &other) return *this;
  std::unique_ptr<ZtXMLElement> rowTemplate = copyOf(other.rowTemplate_);
  ZtXMLQuery::operator=(other);
  const bool open = statementKind() == BULK_INSERT_STATEMENT;
  classElement_ = open ? counterpart(other, other.classElement_) : nullptr;
  dataElement_ = open ? counterpart(other, other.dataElement_) : nullptr;
  delete rowTemplate_;
  rowTemplate_ = rowTemplate.release();
  return *this;
}

ZtXMLBulkQuery::~ZtXMLBulkQuery() { delete rowTemplate_; }

ZtXMLElement& ZtXMLBulkQuery::startBulkInsert(const RWEString& className) {
  if (currentNode() != nullptr) {
    throw ZtException("ZtXMLBulkQuery::startBulkInsert - node already started");
  }
  std::unique_ptr<ZtXMLElement> rowTemplate(new ZtXMLElement(nullptr, kObject));
  rowTemplate->setAttribute(kClassAttr, className, 0);

  // Pointers left from a tree destroyed by reset() must not survive a throw below.
  classElement_ = nullptr;
  dataElement_ = nullptr;
  setStatementKind(BULK_INSERT_STATEMENT);
  ZtXMLElement& bulkInsert = addNode(kBulkInsert);
  classElement_ = bulkInsert.appendElement(kSchema)->appendElement(kClass);
  classElement_->setAttribute(kName, className, 0);
  dataElement_ = bulkInsert.appendElement(kData);
  delete rowTemplate_;
  rowTemplate_ = rowTemplate.release();
  return bulkInsert;
}

void ZtXMLBulkQuery::addBulkField(const RWEString& type, const RWEString& name) {
  if (statementKind() != BULK_INSERT_STATEMENT || classElement_ == nullptr) {
    throw ZtException("ZtXMLBulkQuery::addBulkField - bulk insert not defined.");
  }
  std::unique_ptr<ZtXMLElement> field(new ZtXMLElement(nullptr, kDataMember));
  field->setAttribute(kName, name, 0);
  field->setAttribute(kType, type, 0);
  adopt(*classElement_, std::move(field));
}

void ZtXMLBulkQuery::addBulkField(const ztxml::Variable& field) {
  addBulkField(field.type(), field.name());
}

void ZtXMLBulkQuery::addRow(const RWEString& row) {
  if (statementKind() != BULK_INSERT_STATEMENT || dataElement_ == nullptr) {
    throw ZtException("ZtXMLQuery::addRow - bulk insert not defined.");
  }
  std::unique_ptr<ZtXMLElement> object = copyOf(rowTemplate_);
  object->appendCharacterData(row);
  adopt(*dataElement_, std::move(object));
}

void ZtXMLBulkQuery::endBulkInsert() {
  if (statementKind() != BULK_INSERT_STATEMENT) {
    throw ZtException("ZtXMLBulkQuery::endBulkInsert - bulk insert not defined. ");
  }
  setStatementKind(NO_STATEMENT);
  classElement_ = nullptr;
  dataElement_ = nullptr;
  endNode();
  delete rowTemplate_;
  rowTemplate_ = nullptr;
}
