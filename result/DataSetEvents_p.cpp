#include "DataSetEvents_p.h"

#include <istream>
#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParser_p.h"
#include "../io/ZtXMLio.h"

namespace ztxml {

namespace {

void copyAttributes(ZtXMLElement& element, const ZtNamedValuePairs& attributes) {
  for (int i = 0; i < attributes.entries(); ++i) {
    element.setAttribute(attributes.name(i), attributes.value(i), 0);
  }
}

}  // namespace

DataSetEvents::DataSetEvents(ClassSelection selection, DataSetSink& sink,
                             DataSetColumnsByClass& columns)
    : selection_(selection), sink_(sink), columns_(columns) {}

DataSetEvents::~DataSetEvents() = default;

void DataSetEvents::followPlaces(const ZtXMLParser& parser) { followed_ = &parser; }

void DataSetEvents::startElement(const RWEString& name, const ZtNamedValuePairs& attributes) {
  const DataSetPart parent = parts_.empty() ? DataSetPart::OTHER : parts_.back();
  if (parent == DataSetPart::OBJECT) flushRow();
  if (parent == DataSetPart::CLASS) {
    copyAttributes(*classElement_->appendElement(name), attributes);
  }
  parts_.push_back(partOf(parent, name, attributes));
  if (followed_ != nullptr) followStart(parts_.back());
}

void DataSetEvents::endElement(const RWEString&) {
  const DataSetPart part = parts_.back();
  switch (part) {
    case DataSetPart::OBJECT:
      flushRow();
      break;
    case DataSetPart::CLASS:
      endClass();
      break;
    case DataSetPart::ROOT_DATASET:
    case DataSetPart::DATASET:
      separators_.pop_back();
      break;
    default:
      break;
  }
  parts_.pop_back();
  if (followed_ != nullptr) followEnd();
}

void DataSetEvents::text(const RWEString& data) {
  if (!inObject()) return;
  flushRow();
  holdOrHand(data);
}

void DataSetEvents::CData(const RWEString& data) {
  if (!inObject()) return;
  if (holding_ && ZtXMLio::continuesCDATA(held_, data)) {
    held_.append(data.data(), data.length());
    return;
  }
  flushRow();
  holdOrHand(data);
}

// The open root, DATASET and DATA elements are a run from the root; the
// elements inside them only count, so that the run's end is known again.
void DataSetEvents::followStart(DataSetPart part) {
  objectsEnd_ = kNowhere;
  const bool run = part == DataSetPart::ROOT || part == DataSetPart::ROOT_DATASET ||
                   part == DataSetPart::DATASET || part == DataSetPart::DATA;
  if (otherDepth_ != 0 || !run) {
    ++otherDepth_;
    return;
  }
  const std::string_view markup = currentMarkup(*followed_);
  openTags_.emplace_back(markup);
  const std::uint64_t end = currentMarkupEnd(*followed_);
  if (openTags_.size() == 1) rootStart_ = end - markup.size();
  if (part == DataSetPart::DATA) objectsEnd_ = end;
}

void DataSetEvents::followEnd() {
  objectsEnd_ = kNowhere;
  if (otherDepth_ != 0) {
    --otherDepth_;
    if (otherDepth_ == 0 && !parts_.empty() && parts_.back() == DataSetPart::DATA) {
      objectsEnd_ = currentMarkupEnd(*followed_);
    }
    return;
  }
  if (!openTags_.empty()) openTags_.pop_back();
  leftParts_ = true;
}

DataSetPart DataSetEvents::partOf(DataSetPart parent, const RWEString& name,
                                  const ZtNamedValuePairs& attributes) {
  const DataSetPart part =
      parts_.empty() ? rootPart(nameView(name)) : childPart(parent, nameView(name));
  switch (part) {
    case DataSetPart::ROOT_DATASET:
    case DataSetPart::DATASET:
      separators_.push_back(announcedSeparator(attributes));
      return part;
    case DataSetPart::CLASS:
      return startClass(name, attributes);
    case DataSetPart::OBJECT:
      return startObject(attributes);
    default:
      return part;
  }
}

DataSetPart DataSetEvents::startClass(const RWEString& name, const ZtNamedValuePairs& attributes) {
  if (!selection_.takes(classOf(DataSetPart::CLASS, attributes))) return DataSetPart::OTHER;
  classElement_.reset(new ZtXMLElement(nullptr, name));
  copyAttributes(*classElement_, attributes);
  return DataSetPart::CLASS;
}

DataSetPart DataSetEvents::startObject(const ZtNamedValuePairs& attributes) {
  const ObjectAttributes object = objectAttributes(attributes);
  if (!selection_.takes(*object.className)) return DataSetPart::OTHER;
  // Rows mostly come in runs of one class.
  if (objectColumns_ == nullptr || *object.className != objectClass_) {
    objectClass_ = *object.className;
    objectColumns_ = &columns_[objectClass_];
  }
  id_ = *object.id;
  parentId_ = *object.parent;
  modified_ = *object.modified;
  return DataSetPart::OBJECT;
}

void DataSetEvents::endClass() {
  std::vector<DataSetColumn>& columns = columns_[classOf(DataSetPart::CLASS, *classElement_)];
  for (DataSetColumn& column : columnsOf(*classElement_)) columns.push_back(std::move(column));
  const std::unique_ptr<ZtXMLElement> done(std::move(classElement_));
  sink_.classEnded(*done);
}

// The tree reader joins a CDATA piece to the character data before it when
// the writer cut "]]>" there, and only a piece ending in ']' can be joined
// to: every other piece is a whole row at once.
void DataSetEvents::holdOrHand(const RWEString& data) {
  if (data.length() != 0 && data.data()[data.length() - 1] == ']') {
    held_ = data;
    holding_ = true;
  } else {
    hand(data);
  }
}

void DataSetEvents::flushRow() {
  if (!holding_) return;
  holding_ = false;
  hand(held_);
}

void DataSetEvents::hand(const RWEString& text) {
  sink_.row(DataSetRow{objectClass_, *objectColumns_, id_, parentId_, modified_, text,
                       separators_.back()});
}

DataSetReadEnd readDataSet(const DataSetSource& source, ClassSelection selection, DataSetSink& sink,
                           DataSetColumnsByClass& columns) {
  DataSetEvents events(selection, sink, columns);
  ZtXMLParser parser(events, ZtXMLParser::TREE_READING);
  const bool parsed = (source.text != nullptr ? parser.parse(*source.text, 1)
                                              : parser.parse(*source.in, kStreamPiece)) != 0;
  return {parsed, parsed ? RWEString() : parser.errorMessage(), parser.errorLine(),
          parser.errorColumn()};
}

}  // namespace ztxml
