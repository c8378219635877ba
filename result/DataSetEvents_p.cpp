#include "DataSetEvents_p.h"

#include <deque>
#include <istream>
#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLio.h"

namespace ztxml {

namespace {

constexpr std::size_t kStreamPiece = 64 * 1024;

void copyAttributes(ZtXMLElement& element, const ZtNamedValuePairs& attributes) {
  for (int i = 0; i < attributes.entries(); ++i) {
    element.setAttribute(attributes.name(i), attributes.value(i), 0);
  }
}

// Follows the parts of the open elements only as deep as DATASET's classes
// and objects; a row is handed over when it is complete.
class Events : public ZtXMLParserClient {
 public:
  Events(ClassSelection selection, DataSetSink& sink, DataSetColumnsByClass& columns)
      : selection_(selection), sink_(sink), columns_(columns) {}

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    const DataSetPart parent = parts_.empty() ? DataSetPart::OTHER : parts_.back();
    if (parent == DataSetPart::OBJECT) flushRow();
    if (parent == DataSetPart::CLASS) {
      copyAttributes(*classElement_->appendElement(name), attributes);
    }
    parts_.push_back(partOf(parent, name, attributes));
  }

  void endElement(const RWEString&) override {
    switch (parts_.back()) {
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
  }

  void text(const RWEString& data) override {
    if (!inObject()) return;
    flushRow();
    holdOrHand(data);
  }

  void CData(const RWEString& data) override {
    if (!inObject()) return;
    if (holding_ && ZtXMLio::continuesCDATA(held_, data)) {
      held_.append(data.data(), data.length());
      return;
    }
    flushRow();
    holdOrHand(data);
  }

 private:
  bool inObject() const { return !parts_.empty() && parts_.back() == DataSetPart::OBJECT; }

  DataSetPart partOf(DataSetPart parent, const RWEString& name,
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

  DataSetPart startClass(const RWEString& name, const ZtNamedValuePairs& attributes) {
    if (!selection_.takes(classOf(DataSetPart::CLASS, attributes))) return DataSetPart::OTHER;
    classElement_.reset(new ZtXMLElement(nullptr, name));
    copyAttributes(*classElement_, attributes);
    return DataSetPart::CLASS;
  }

  DataSetPart startObject(const ZtNamedValuePairs& attributes) {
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

  void endClass() {
    std::vector<DataSetColumn>& columns = columns_[classOf(DataSetPart::CLASS, *classElement_)];
    for (DataSetColumn& column : columnsOf(*classElement_)) columns.push_back(std::move(column));
    const std::unique_ptr<ZtXMLElement> done(std::move(classElement_));
    sink_.classEnded(*done);
  }

  // The tree reader joins a CDATA piece to the character data before it when
  // the writer cut "]]>" there, and only a piece ending in ']' can be joined
  // to: every other piece is a whole row at once.
  void holdOrHand(const RWEString& data) {
    if (data.length() != 0 && data.data()[data.length() - 1] == ']') {
      held_ = data;
      holding_ = true;
    } else {
      hand(data);
    }
  }

  void flushRow() {
    if (!holding_) return;
    holding_ = false;
    hand(held_);
  }

  void hand(const RWEString& text) {
    sink_.row(DataSetRow{objectClass_, *objectColumns_, id_, parentId_, modified_, text,
                         separators_.back()});
  }

  const ClassSelection selection_;
  DataSetSink& sink_;
  DataSetColumnsByClass& columns_;
  std::vector<DataSetPart> parts_;  // one per open element
  std::unique_ptr<ZtXMLElement> classElement_;
  const std::vector<DataSetColumn>* objectColumns_ = nullptr;  // of the open OBJECT's class
  RWEString objectClass_, id_, parentId_, modified_;
  RWEString held_;
  bool holding_ = false;
  std::vector<char> separators_;  // announced by each open DATASET
};

// The scanner's events as the parser's, to the same Events.
class ScannedEvents : public PlainScanClient {
 public:
  explicit ScannedEvents(Events& events) : events_(events) {}

  void startElement(std::string_view name, const PlainAttribute* attributes,
                    std::size_t count) override {
    attributes_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (i == attributeNames_.size()) attributeNames_.emplace_back();
      RWEString& attribute = attributeNames_[i];
      attribute.assign(attributes[i].name.data(), attributes[i].name.size());
      attributes_.append(&attribute, attributes[i].value.data(), attributes[i].value.size());
    }
    events_.startElement(named(name), attributes_);
  }
  void endElement(std::string_view name) override { events_.endElement(named(name)); }
  void text(std::string_view text) override { events_.text(held(text)); }
  void cdata(std::string_view content) override { events_.CData(held(content)); }

 private:
  const RWEString& named(std::string_view name) {
    name_.assign(name.data(), name.size());
    return name_;
  }
  const RWEString& held(std::string_view text) {
    text_.assign(text.data(), text.size());
    return text_;
  }

  Events& events_;
  RWEString name_, text_;
  std::deque<RWEString> attributeNames_;  // by position; grows without moving its strings
  ZtNamedValuePairs attributes_;
};

}  // namespace

PlainRule scanDataSet(std::string_view text, ClassSelection selection, DataSetSink& sink,
                      DataSetColumnsByClass& columns) {
  // The scanner reads the bytes as they are; a forced encoding reads them otherwise.
  if (forcedEncoding() != nullptr) return PlainRule::ENCODING;
  Events events(selection, sink, columns);
  ScannedEvents scanned(events);
  return scanPlainDocument(text, scanned);
}

DataSetReadEnd parseDataSet(const DataSetSource& source, ClassSelection selection,
                            DataSetSink& sink, DataSetColumnsByClass& columns) {
  Events events(selection, sink, columns);
  ZtXMLParser parser(events, ZtXMLParser::TREE_READING);
  const bool parsed = (source.text != nullptr ? parser.parse(*source.text, 1)
                                              : parser.parse(*source.in, kStreamPiece)) != 0;
  return {parsed, parsed ? RWEString() : parser.errorMessage(), parser.errorLine(),
          parser.errorColumn()};
}

DataSetReadEnd readDataSet(const DataSetSource& source, ClassSelection selection, DataSetSink& sink,
                           DataSetColumnsByClass& columns) {
  // The scanner hands rows over as it reads, and a document it gives up on
  // must reach the sink from expat alone: a first pass only checks. Both
  // passes together take about half of raw expat's time (bench_dataset).
  if (source.text != nullptr && forcedEncoding() == nullptr) {
    struct Unheard : PlainScanClient {
      void startElement(std::string_view, const PlainAttribute*, std::size_t) override {}
      void endElement(std::string_view) override {}
      void text(std::string_view) override {}
      void cdata(std::string_view) override {}
    } unheard;
    const std::string_view text = nameView(*source.text);
    if (scanPlainDocument(text, unheard) == PlainRule::READ &&
        scanDataSet(text, selection, sink, columns) == PlainRule::READ) {
      return {true, RWEString(), 0, 0};
    }
  }
  return parseDataSet(source, selection, sink, columns);
}

}  // namespace ztxml
