#include "ZtXMLBulkQuery.h"

#include <memory>

#include "../dataset/DataSetFormat.h"
#include "../foundation/ZtException.h"
#include "ZtXMLRequestText_p.h"

// The schema and the rows of a bulk insert are written in the DATASET vocabulary.
namespace format = ztxml::dataset;

namespace {

const RWEString kBulkInsert("BULKINSERT");

std::unique_ptr<ZtXMLElement> copyOf(const ZtXMLElement* element) {
  return std::unique_ptr<ZtXMLElement>(element ? new ZtXMLElement(*element) : nullptr);
}

// Whether node is one of parent's children; node is compared, never followed.
bool isChildOf(const ZtXMLElement& parent, const ZtXMLNode* node) {
  for (int i = parent.getChildNodeCount() - 1; i >= 0; --i) {
    if (parent.getChildNode(i) == node) return true;
  }
  return false;
}

// Takes ownership of child only once it is in parent's list.
void adopt(ZtXMLElement& parent, std::unique_ptr<ZtXMLElement> child) {
  parent.appendChild(child.get());
  child.release();
}

}  // namespace

ZtXMLBulkQuery::ZtXMLBulkQuery()
    : ZtXMLQuery(format::kDefaultSeparator, _QUERY, _DB),
      bulkInsert_(nullptr),
      classElement_(nullptr),
      dataElement_(nullptr) {}

// The CLASS and DATA pointers are only followed while a bulk insert is open
// (after reset() they may point into the destroyed tree), so only then are they
// mapped into the copy.
ZtXMLBulkQuery::ZtXMLBulkQuery(const ZtXMLBulkQuery& other)
    : ZtXMLQuery(other),
      bulkInsert_(nullptr),
      classElement_(nullptr),
      dataElement_(nullptr),
      rowTemplate_(copyOf(other.rowTemplate_.get())) {
  if (other.bulkInsertOpen()) {
    bulkInsert_ = counterpart(other, other.bulkInsert_);
    classElement_ = counterpart(other, other.classElement_);
    dataElement_ = counterpart(other, other.dataElement_);
  }
}

ZtXMLBulkQuery& ZtXMLBulkQuery::operator=(const ZtXMLBulkQuery& other) {
  if (this == &other) return *this;
  std::unique_ptr<ZtXMLElement> rowTemplate = copyOf(other.rowTemplate_.get());
  const bool open = other.bulkInsertOpen();
  ZtXMLQuery::operator=(other);
  bulkInsert_ = open ? counterpart(other, other.bulkInsert_) : nullptr;
  classElement_ = open ? counterpart(other, other.classElement_) : nullptr;
  dataElement_ = open ? counterpart(other, other.dataElement_) : nullptr;
  rowTemplate_ = std::move(rowTemplate);
  return *this;
}

ZtXMLBulkQuery::~ZtXMLBulkQuery() = default;

// BULKINSERT is a child of the root (the last one, unless the client added
// more), DATA its child and CLASS the child of one of its children (SCHEMA).
// Checked from the root down, so no freed element is followed.
bool ZtXMLBulkQuery::bulkInsertOpen() const {
  const bool live = statementKind() == BULK_INSERT_STATEMENT && bulkInsert_ != nullptr &&
                    isChildOf(*this, bulkInsert_) && isChildOf(*bulkInsert_, dataElement_);
  bool classLive = false;
  for (int i = 0; live && !classLive && i < bulkInsert_->getChildNodeCount(); ++i) {
    const ZtXMLNode* child = bulkInsert_->getChildNode(i);
    classLive = child->getNodeType() == ELEMENT_NODE && child != dataElement_ &&
                isChildOf(*static_cast<const ZtXMLElement*>(child), classElement_);
  }
  if (!classLive) {
    bulkInsert_ = nullptr;
    classElement_ = nullptr;
    dataElement_ = nullptr;
  }
  return classLive;
}

ZtXMLElement& ZtXMLBulkQuery::startBulkInsert(const RWEString& className) {
  if (currentNode() != nullptr) {
    throw ZtException("ZtXMLBulkQuery::startBulkInsert - node already started");
  }
  ztxml::checkRequestText("ZtXMLBulkQuery::startBulkInsert", "CLASS Name", className);
  std::unique_ptr<ZtXMLElement> rowTemplate(new ZtXMLElement(nullptr, format::kObject));
  rowTemplate->setAttribute(format::kClassAttr, className, 0);

  // Pointers left from a tree destroyed by reset() must not survive a throw below.
  bulkInsert_ = nullptr;
  classElement_ = nullptr;
  dataElement_ = nullptr;
  setStatementKind(BULK_INSERT_STATEMENT);
  ZtXMLElement& bulkInsert = addNode(kBulkInsert);
  bulkInsert_ = &bulkInsert;
  classElement_ = bulkInsert.appendElement(format::kSchema)->appendElement(format::kClass);
  classElement_->setAttribute(format::kNameAttr, className, 0);
  dataElement_ = bulkInsert.appendElement(format::kData);
  rowTemplate_ = std::move(rowTemplate);
  return bulkInsert;
}

void ZtXMLBulkQuery::addBulkField(const RWEString& type, const RWEString& name) {
  if (!bulkInsertOpen()) {
    throw ZtException("ZtXMLBulkQuery::addBulkField - bulk insert not defined.");
  }
  ztxml::checkRequestText("ZtXMLBulkQuery::addBulkField", "DATAMEMBER Name", name);
  ztxml::checkRequestText("ZtXMLBulkQuery::addBulkField", "DATAMEMBER Type", type);
  std::unique_ptr<ZtXMLElement> field(new ZtXMLElement(nullptr, format::kDataMember));
  field->setAttribute(format::kNameAttr, name, 0);
  field->setAttribute(format::kTypeAttr, type, 0);
  adopt(*classElement_, std::move(field));
}

void ZtXMLBulkQuery::addBulkField(const ztxml::Variable& field) {
  addBulkField(field.type(), field.name());
}

void ZtXMLBulkQuery::addRow(const RWEString& row) {
  if (!bulkInsertOpen()) {
    throw ZtException("ZtXMLQuery::addRow - bulk insert not defined.");
  }
  ztxml::checkRequestText("ZtXMLBulkQuery::addRow", "OBJECT row text", row);
  std::unique_ptr<ZtXMLElement> object = copyOf(rowTemplate_.get());
  object->appendCharacterData(row);
  adopt(*dataElement_, std::move(object));
}

void ZtXMLBulkQuery::endBulkInsert() {
  if (statementKind() != BULK_INSERT_STATEMENT) {
    throw ZtException("ZtXMLBulkQuery::endBulkInsert - bulk insert not defined. ");
  }
  setStatementKind(NO_STATEMENT);
  bulkInsert_ = nullptr;
  classElement_ = nullptr;
  dataElement_ = nullptr;
  endNode();
  rowTemplate_.reset();
}
