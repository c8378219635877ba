#include "XMLQueryResult.h"

#include <cstddef>
#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../foundation/BasicIncrementer.h"
#include "../foundation/ZtException.h"

const RWEString XMLQueryResult::_TABLE1("Table1");

namespace {

const std::size_t kInitialCapacity = 64;

}  // namespace

XMLQueryResult::XMLQueryResult(ZtXMLElement* element, const SmartPtr<ZtXMLElement>& document,
                               const RWEString& className, char separator,
                               RWEStringCollection::StripType strip)
    : RWCollectableString(className),
      document_(document),
      element_(element),
      rows_(kInitialCapacity, &BasicIncrementer::global()),
      columns_(kInitialCapacity, &BasicIncrementer::global()),
      strip_(strip),
      separator_(separator) {
  if (document_.get() != nullptr) parseQuery(document_.get(), className);
}

XMLQueryResult::XMLQueryResult(const XMLQueryResult& other)
    : RWCollectableString(other),
      XMLforeachObject(other),
      document_(other.document_),
      element_(other.element_),
      rows_(other.rows_.entries(), &BasicIncrementer::global()),
      columns_(other.columns_.entries(), &BasicIncrementer::global()),
      strip_(other.strip_),
      separator_(other.separator_) {
  copyTables(other);
}

XMLQueryResult& XMLQueryResult::operator=(const XMLQueryResult& other) {
  if (this == &other) return *this;
  rows_.clearAndDestroy();
  columns_.clearAndDestroy();
  RWCollectableString::operator=(other);
  document_ = other.document_;
  element_ = other.element_;
  strip_ = other.strip_;
  separator_ = other.separator_;
  rows_.freeSpace(other.rows_.entries());
  columns_.freeSpace(other.columns_.entries());
  copyTables(other);
  return *this;
}

XMLQueryResult::~XMLQueryResult() {
  rows_.clearAndDestroy();
  columns_.clearAndDestroy();
}

void XMLQueryResult::copyTables(const XMLQueryResult& other) {
  for (std::size_t i = 0; i < other.rows_.entries(); ++i) {
    std::unique_ptr<RWEStringCollection> copy(
        new RWEStringCollection(*static_cast<const RWEStringCollection*>(other.rows_[i])));
    rows_.append(copy.get());
    copy.release();
  }
  for (std::size_t i = 0; i < other.columns_.entries(); ++i) {
    std::unique_ptr<RWCollectableString> copy(
        new RWCollectableString(*static_cast<const RWCollectableString*>(other.columns_[i])));
    columns_.append(copy.get());
    copy.release();
  }
}

int XMLQueryResult::rowCount() const { return static_cast<int>(rows_.entries()); }

int XMLQueryResult::columnCount() const { return static_cast<int>(columns_.entries()); }

RWEStringCollection& XMLQueryResult::row(int i) {
  return *static_cast<RWEStringCollection*>(rows_.at(static_cast<std::size_t>(i)));
}

RWEString XMLQueryResult::columnName(int i) const {
  return *static_cast<const RWCollectableString*>(columns_.at(static_cast<std::size_t>(i)));
}

int XMLQueryResult::findColumnIndex(const RWEString& name) const {
  for (std::size_t i = 0; i < columns_.entries(); ++i) {
    if (*static_cast<const RWCollectableString*>(columns_[i]) == name) return static_cast<int>(i);
  }
  return -1;
}

void XMLQueryResult::createStringMap(RWEStringMap& map, int rowIndex) {
  if (rowIndex == -1) {
    if (rowCount() > 1) {
      throw ZtException("Query returns more than one row, StringMap is not valid");
    }
    rowIndex = 0;
  }
  if (rowIndex < 0 || rowIndex >= rowCount()) return;
  const RWEStringCollection& fields = row(rowIndex);
  for (int c = 0; c < columnCount(); ++c) map.store(columnName(c), fields.getString(c));
}

int XMLQueryResult::parseCDATA(const RWEString& text) {
  std::unique_ptr<RWEStringCollection> fields(new RWEStringCollection);
  fields->split(text, strip_, separator_);
  rows_.append(fields.get());
  fields.release();
  return 1;
}

int XMLQueryResult::parseSchema(ZtXMLElement* classElement) {
  static const RWEString kDataMember("DATAMEMBER");
  static const RWEString kRelationDef("RELATIONDEF");
  static const RWEString kName("Name");
  int position = 0;
  while (const ZtXMLElement* child = classElement->getElement(position, nullptr)) {
    if (child->getName() == kDataMember || child->getName() == kRelationDef) {
      std::unique_ptr<RWCollectableString> name(
          new RWCollectableString(child->getAttribute(kName, 0)));
      columns_.append(name.get());
      name.release();
    }
  }
  return 1;
}
