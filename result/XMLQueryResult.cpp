#include "XMLQueryResult.h"

#include <cstddef>
#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../foundation/BasicIncrementer.h"
#include "../foundation/RWBoundsErr.h"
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
      rows_(other.rows_),
      columns_(other.columns_.entries(), &BasicIncrementer::global()),
      strip_(other.strip_),
      separator_(other.separator_) {
  copyColumns(other);
}

XMLQueryResult& XMLQueryResult::operator=(const XMLQueryResult& other) {
  if (this == &other) return *this;
  columns_.clearAndDestroy();
  RWCollectableString::operator=(other);
  document_ = other.document_;
  element_ = other.element_;
  strip_ = other.strip_;
  separator_ = other.separator_;
  rows_ = other.rows_;
  columns_.freeSpace(other.columns_.entries());
  copyColumns(other);
  return *this;
}

XMLQueryResult::~XMLQueryResult() { columns_.clearAndDestroy(); }

void XMLQueryResult::copyColumns(const XMLQueryResult& other) {
  for (std::size_t i = 0; i < other.columns_.entries(); ++i) {
    std::unique_ptr<RWCollectableString> copy(
        new RWCollectableString(*static_cast<const RWCollectableString*>(other.columns_[i])));
    columns_.append(copy.get());
    copy.release();
  }
}

int XMLQueryResult::rowCount() const { return static_cast<int>(rows_.size()); }

int XMLQueryResult::columnCount() const { return static_cast<int>(columns_.entries()); }

RWEStringCollection& XMLQueryResult::row(int i) {
  const auto at = static_cast<std::size_t>(i);
  if (at >= rows_.size()) RWBoundsErr::throwIndex(at, rows_.size());
  return rows_[at];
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
  rows_.emplace_back();
  try {
    rows_.back().split(text, strip_, separator_);
  } catch (...) {
    rows_.pop_back();
    throw;
  }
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

bool XMLQueryResult::readStreamed(XMLQueryResult& table, const StreamRead& read,
                                  ztxml::DataSetPlace place, RWEString* error) {
  const RWEString& className = table;
  // An empty name selects nothing, as in the tree; the text is still read for its verdict.
  const bool selects = className.length() != 0;
  ztxml::DataSetRowReader reader(className, place);
  reader.onSchema([&](ZtXMLElement& classElement) {
    if (selects) table.parseSchema(&classElement);
  });
  const bool parsed = read(reader, [&](const ztxml::DataSetRow& row) {
    if (selects) table.parseCDATA(row.text);
  });
  if (error != nullptr) *error = reader.errorMessage();
  return parsed;
}

XMLQueryResult::StreamRead XMLQueryResult::readingStream(std::istream& in) {
  return [&in](ztxml::DataSetRowReader& reader, const ztxml::DataSetRowReader::RowHandler& onRow) {
    return reader.read(in, onRow);
  };
}

XMLQueryResult::StreamRead XMLQueryResult::readingString(const RWEString& text) {
  return
      [&text](ztxml::DataSetRowReader& reader, const ztxml::DataSetRowReader::RowHandler& onRow) {
        return reader.read(text, onRow);
      };
}

std::unique_ptr<XMLQueryResult> XMLQueryResult::fromReading(
    const StreamRead& read, const RWEString& className, char separator,
    RWEStringCollection::StripType strip, RWEString* error, ztxml::DataSetPlace place) {
  std::unique_ptr<XMLQueryResult> table(
      new XMLQueryResult(nullptr, SmartPtr<ZtXMLElement>(), className, separator, strip));
  if (!readStreamed(*table, read, place, error)) table.reset();
  return table;
}

std::unique_ptr<XMLQueryResult> XMLQueryResult::fromStream(
    std::istream& in, const RWEString& className, char separator,
    RWEStringCollection::StripType strip, RWEString* error, ztxml::DataSetPlace place) {
  return fromReading(readingStream(in), className, separator, strip, error, place);
}

std::unique_ptr<XMLQueryResult> XMLQueryResult::fromString(
    const RWEString& text, const RWEString& className, char separator,
    RWEStringCollection::StripType strip, RWEString* error, ztxml::DataSetPlace place) {
  return fromReading(readingString(text), className, separator, strip, error, place);
}
