#include "DataSetRowReader.h"

#include <istream>
#include <map>
#include <memory>
#include <string_view>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLio.h"

namespace ztxml {

namespace {

// What an open element is to the reader; everything below an OTHER is OTHER.
// A root DATASET holds its own SCHEMA and DATA and further DATASETs.
enum class Kind : unsigned char { OTHER, ROOT, ROOT_DATASET, DATASET, SCHEMA, DATA, CLASS, OBJECT };

constexpr std::size_t kStreamPiece = 64 * 1024;

// Points values[k] at the value of the attribute called names[k], or at ""
// when there is none, in one pass over the attributes.
template <std::size_t N>
void findAttributes(const ZtNamedValuePairs& attributes, const std::string_view (&names)[N],
                    const RWEString* (&values)[N]) {
  for (const RWEString*& value : values) value = &RWEString::_nullString;
  for (int i = 0; i < attributes.entries(); ++i) {
    const std::string_view name = ztxml::nameView(attributes.name(i));
    for (std::size_t k = 0; k < N; ++k) {
      if (name == names[k]) values[k] = &attributes.value(i);
    }
  }
}

const RWEString& attributeOf(const ZtNamedValuePairs& attributes, std::string_view name) {
  const std::string_view names[] = {name};
  const RWEString* value[1];
  findAttributes(attributes, names, value);
  return *value[0];
}

bool named(const RWEString& name, std::string_view expected) {
  return ztxml::nameView(name) == expected;
}

}  // namespace

// Follows the path of the open elements only as deep as DATASET's classes and
// objects; a row is handed over when it is complete.
class DataSetRowReader::Events : public ZtXMLParserClient {
 public:
  Events(DataSetRowReader& reader, const RowHandler& onRow)
      : reader_(reader), columns_(reader.columns_), onRow_(onRow) {}

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    const Kind parent = kinds_.empty() ? Kind::OTHER : kinds_.back();
    if (parent == Kind::OBJECT) flushRow();
    if (parent == Kind::CLASS && classElement_) {
      ZtXMLElement* member = classElement_->appendElement(name);
      for (int i = 0; i < attributes.entries(); ++i) {
        member->setAttribute(attributes.name(i), attributes.value(i), 0);
      }
    }
    kinds_.push_back(kindOf(parent, name, attributes));
  }

  void endElement(const RWEString&) override {
    switch (kinds_.back()) {
      case Kind::OBJECT:
        flushRow();
        break;
      case Kind::CLASS:
        endClass();
        break;
      case Kind::ROOT_DATASET:
      case Kind::DATASET:
        separators_.pop_back();
        break;
      default:
        break;
    }
    kinds_.pop_back();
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
  bool inObject() const { return !kinds_.empty() && kinds_.back() == Kind::OBJECT; }

  bool wanted(const RWEString& className) const {
    return reader_.className_.length() == 0 || className == reader_.className_;
  }

  Kind kindOf(Kind parent, const RWEString& name, const ZtNamedValuePairs& attributes) {
    switch (parent) {
      case Kind::OTHER:
        if (!kinds_.empty()) return Kind::OTHER;
        if (named(name, "DATASET")) return enterDataSet(attributes, Kind::ROOT_DATASET);
        return Kind::ROOT;
      case Kind::ROOT_DATASET:
        if (named(name, "DATASET")) return enterDataSet(attributes, Kind::DATASET);
        [[fallthrough]];
      case Kind::DATASET:
        return named(name, "SCHEMA") ? Kind::SCHEMA
               : named(name, "DATA") ? Kind::DATA
                                     : Kind::OTHER;
      case Kind::ROOT:
        return named(name, "DATASET") ? enterDataSet(attributes, Kind::DATASET) : Kind::OTHER;
      case Kind::SCHEMA:
        if (!named(name, "CLASS") || !wanted(attributeOf(attributes, "Name"))) return Kind::OTHER;
        classElement_.reset(new ZtXMLElement(nullptr, name));
        for (int i = 0; i < attributes.entries(); ++i) {
          classElement_->setAttribute(attributes.name(i), attributes.value(i), 0);
        }
        return Kind::CLASS;
      case Kind::DATA: {
        if (!named(name, "OBJECT")) return Kind::OTHER;
        static constexpr std::string_view kNames[] = {"Class", "Id", "Parent", "Modified"};
        const RWEString* values[4];
        findAttributes(attributes, kNames, values);
        const RWEString& objectClass = *values[0];
        if (!wanted(objectClass)) return Kind::OTHER;
        // Rows mostly come in runs of one class.
        if (objectColumns_ == nullptr || objectClass != objectClass_) {
          objectClass_ = objectClass;
          objectColumns_ = &columns_[objectClass_];
        }
        id_ = *values[1];
        parentId_ = *values[2];
        modified_ = *values[3];
        return Kind::OBJECT;
      }
      default:
        return Kind::OTHER;
    }
  }

  Kind enterDataSet(const ZtNamedValuePairs& attributes, Kind kind) {
    const RWEString& announced = attributeOf(attributes, "Separator");
    separators_.push_back(announced.length() == 1 ? announced.data()[0] : '\0');
    return kind;
  }

  void endClass() {
    std::vector<DataSetColumn>& columns = columns_[classElement_->getAttribute("Name", 0)];
    int position = 0;
    while (const ZtXMLElement* member = classElement_->getElement(position, nullptr)) {
      const RWEString& kind = member->getName();
      if (kind == "DATAMEMBER" || kind == "RELATIONDEF") {
        columns.push_back({member->getAttribute("Name", 0), member->getAttribute("Type", 0)});
      }
    }
    const std::unique_ptr<ZtXMLElement> done(std::move(classElement_));
    if (reader_.onSchema_) reader_.onSchema_(*done);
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
    onRow_(DataSetRow{objectClass_, *objectColumns_, id_, parentId_, modified_, text,
                      separators_.back()});
  }

  const DataSetRowReader& reader_;
  std::map<RWEString, std::vector<DataSetColumn>>& columns_;  // the reader's, by class name
  const RowHandler& onRow_;
  std::vector<Kind> kinds_;  // one per open element
  std::unique_ptr<ZtXMLElement> classElement_;
  const std::vector<DataSetColumn>* objectColumns_ = nullptr;  // of the open OBJECT's class
  RWEString objectClass_, id_, parentId_, modified_;
  RWEString held_;
  bool holding_ = false;
  std::vector<char> separators_;  // announced by each open DATASET
};

DataSetRowReader::DataSetRowReader(const RWEString& className) : className_(className) {}

template <class Feed>
bool DataSetRowReader::readFeeding(const RowHandler& onRow, Feed&& feed) {
  columns_.clear();
  Events events(*this, onRow);
  ZtXMLParser parser(events, ZtXMLParser::TREE_READING);
  const bool parsed = feed(parser) != 0;
  error_ = parsed ? RWEString() : parser.errorMessage();
  errorLine_ = parser.errorLine();
  errorColumn_ = parser.errorColumn();
  return parsed;
}

bool DataSetRowReader::read(const RWEString& text, const RowHandler& onRow) {
  return readFeeding(onRow, [&text](ZtXMLParser& parser) { return parser.parse(text, 1); });
}

bool DataSetRowReader::read(std::istream& in, const RowHandler& onRow) {
  return readFeeding(onRow, [&in](ZtXMLParser& parser) { return parser.parse(in, kStreamPiece); });
}

const std::vector<DataSetColumn>& DataSetRowReader::columns(const RWEString& className) const {
  static const std::vector<DataSetColumn> kNone;
  const auto found = columns_.find(className);
  return found == columns_.end() ? kNone : found->second;
}

}  // namespace ztxml
