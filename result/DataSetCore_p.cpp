#include "DataSetCore_p.h"

#include <istream>
#include <utility>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLParser_p.h"
#include "../io/ZtXMLPlainScanner_p.h"
#include "../io/ZtXMLPlainToClient_p.h"
#include "../io/ZtXMLio.h"

namespace ztxml {

namespace {

constexpr std::size_t kStreamPiece = 64 * 1024;
// Rows that a scanned document hands over at a time.
constexpr std::size_t kRowsToTake = 4096;

// What a piece is read inside: the elements a whole-document read has open
// there, written as the piece's own first line; and what closes them.
constexpr char kPieceOpening[] = "<DATASET><DATA>";
constexpr char kPieceClosing[] = "</DATA></DATASET>";

void copyAttributes(ZtXMLElement& element, const ZtNamedValuePairs& attributes) {
  for (int i = 0; i < attributes.entries(); ++i) {
    element.setAttribute(attributes.name(i), attributes.value(i), 0);
  }
}

std::string_view viewOf(const RWEString& s) { return std::string_view(s.data(), s.length()); }

}  // namespace

// Follows the parts of the open elements only as deep as DATASET's classes
// and objects; a row goes into the batch when it is complete.
class DataSetCore::Events : public ZtXMLParserClient {
 public:
  Events(ClassSelection selection, DataSetColumnsByClass* columns,
         const DataSetColumnsByClass& known, DataSetSchemaSink* schema)
      : selection_(selection), columns_(columns), known_(known), schema_(schema) {}

  // Reads what a whole-document read has read before a piece that start
  // describes.
  void enterPiece(const DataSetPieceStart& start) {
    piece_ = true;
    pieceLine_ = start.line;
    pieceColumn_ = start.column;
    std::string opening;
    if (!start.encoding.empty()) {
      opening = "<?xml version=\"1.0\" encoding=\"" + start.encoding + "\"?>";
    }
    opening += kPieceOpening;
    openingColumns_ = opening.size();
    scansPiece_ = start.encoding.empty() || start.encoding == "UTF-8" || start.encoding == "utf-8";
    parser_.parse(std::string_view(opening), 0);
    separators_.back() = RWEString(start.separator.data(), start.separator.size());
  }

  bool read(std::string_view bytes, bool isFinal, DataSetBatch& into) {
    if (done_) return false;
    fed_ = true;
    return feed(
        into, [&] { return parser_.parse(bytes, isFinal && !piece_ ? 1 : 0); }, isFinal && !piece_);
  }

  bool read(std::istream& in, DataSetBatch& into) {
    if (done_) return false;
    fed_ = true;
    if (!stream_ || streamIn_ != &in) {
      stream_.reset(new StreamFeed(parser_, in, kStreamPiece, streamPieces(in)));
      streamIn_ = &in;
    }
    return feed(
        into, [&] { return stream_->next(); }, false);
  }

  bool scanWhole(std::string_view document, DataSetBatch& into, const TakeRows& takeRows) {
    if (fed_ || piece_ || forcedEncoding() != nullptr) return false;
    // The scanner hands rows over as it reads, and a document it gives up on
    // must reach the batch from expat alone: a first pass only checks.
    PlainUnheard unheard;
    if (scanPlainDocument(document, unheard) != PlainRule::READ) return false;
    fed_ = true;
    // The rows go out as they fill a batch, which so stays small.
    class Handing : public PlainToClient {
     public:
      Handing(Events& events, DataSetBatch& into, const TakeRows& takeRows)
          : PlainToClient(events), into_(into), takeRows_(takeRows) {}
      void endElement(std::string_view name) override {
        PlainToClient::endElement(name);
        if (into_.size() >= kRowsToTake) takeRows_(into_);
      }

     private:
      DataSetBatch& into_;
      const TakeRows& takeRows_;
    } handing(*this, into, takeRows);
    return feed(
        into, [&] { return scanPlainDocument(document, handing) == PlainRule::READ; }, true);
  }

  bool readPiece(std::string_view piece, DataSetBatch& into) {
    PlainUnheard unheard;
    if (!fed_ && scansPiece_ && forcedEncoding() == nullptr &&
        scanPlainPiece(piece, unheard) == PlainRule::READ) {
      fed_ = true;
      // Content that closes all it opens leaves the parser where it was.
      PlainToClient client(*this);
      feed(
          into, [&] { return scanPlainPiece(piece, client) == PlainRule::READ; }, false);
    } else {
      read(piece, false, into);
    }
    return endPiece(into);
  }

  bool endPiece(DataSetBatch& into) {
    if (done_) return false;
    closingPiece_ = true;
    const bool closed = feed(
        into, [&] { return parser_.parse(kPieceClosing, 1); }, true);
    done_ = true;
    return closed;
  }

  bool done() const { return done_ || (stream_ && !stream_->more()); }

  DataSetReadEnd end() const {
    if (!failed_ || closingPiece_) return {true, RWEString(), 0, 0};
    RWEString message = parser_.errorMessage();
    std::uint64_t line = parser_.errorLine();
    std::uint64_t column = parser_.errorColumn();
    if (piece_ && line != 0) {
      if (line == 1) column = pieceColumn_ + column - 1 - openingColumns_;
      line = pieceLine_ + line - 1;
      // The message ends in the line as the piece counts it.
      static constexpr std::string_view kAtLine = " at line ";
      const std::string_view text = viewOf(message);
      const std::size_t at = text.rfind(kAtLine);
      if (at != std::string_view::npos) {
        message = RWEString(text.data(), at + kAtLine.size());
        message.appendFormat("%llu", static_cast<unsigned long long>(line));
      }
    }
    return {false, message, line, column};
  }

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
  // Runs one parse into into; the verdict is kept.
  template <class Parse>
  bool feed(DataSetBatch& into, Parse&& parse, bool last) {
    batch_ = &into;
    struct Leave {
      Events& events;
      ~Leave() { events.batch_ = nullptr; }
    } leave{*this};
    bool parsed;
    try {
      parsed = parse() != 0;
    } catch (...) {
      done_ = true;
      throw;
    }
    if (!parsed) {
      failed_ = true;
      done_ = true;
    } else if (last) {
      done_ = true;
    }
    return parsed;
  }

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
    if (piece_ || !selection_.takes(classOf(DataSetPart::CLASS, attributes))) {
      return DataSetPart::OTHER;
    }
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
      objectColumns_ = &columnsOf(objectClass_);
    }
    id_ = *object.id;
    parentId_ = *object.parent;
    modified_ = *object.modified;
    return DataSetPart::OBJECT;
  }

  // A piece only reads the columns known before it, and shares them.
  const std::vector<DataSetColumn>& columnsOf(const RWEString& className) {
    if (columns_ != nullptr) return (*columns_)[className];
    static const std::vector<DataSetColumn> kNone;
    const auto found = known_.find(className);
    return found == known_.end() ? kNone : found->second;
  }

  void endClass() {
    if (schema_ != nullptr) schema_->rowsBeforeSchema(*batch_);
    std::vector<DataSetColumn>& columns = (*columns_)[classOf(DataSetPart::CLASS, *classElement_)];
    for (DataSetColumn& column : ztxml::columnsOf(*classElement_)) {
      columns.push_back(std::move(column));
    }
    const std::unique_ptr<ZtXMLElement> done(std::move(classElement_));
    if (schema_ != nullptr) schema_->classEnded(*done);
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
    batch_->add(viewOf(objectClass_), *objectColumns_, viewOf(id_), viewOf(parentId_),
                viewOf(modified_), viewOf(text), viewOf(separators_.back()));
  }

  const ClassSelection selection_;
  DataSetColumnsByClass* const columns_;  // null in a piece
  const DataSetColumnsByClass& known_;
  DataSetSchemaSink* const schema_;
  ZtXMLParser parser_{*this, ZtXMLParser::TREE_READING};
  std::unique_ptr<StreamFeed> stream_;
  const std::istream* streamIn_ = nullptr;
  DataSetBatch* batch_ = nullptr;   // during a parse
  std::vector<DataSetPart> parts_;  // one per open element
  std::unique_ptr<ZtXMLElement> classElement_;
  const std::vector<DataSetColumn>* objectColumns_ = nullptr;  // of the open OBJECT's class
  RWEString objectClass_, id_, parentId_, modified_;
  RWEString held_;
  bool holding_ = false;
  std::vector<RWEString> separators_;  // announced by each open DATASET
  bool done_ = false;
  bool failed_ = false;
  // A piece: where it lies in the document, and whether it is being closed.
  bool piece_ = false;
  bool scansPiece_ = false;  // the piece's encoding is the plain scanner's
  bool closingPiece_ = false;
  bool fed_ = false;  // input came, beyond a piece's opening
  std::uint64_t pieceLine_ = 1, pieceColumn_ = 1;
  std::size_t openingColumns_ = 0;
};

DataSetCore::DataSetCore(ClassSelection selection, DataSetColumnsByClass& columns,
                         DataSetSchemaSink* schema)
    : events_(new Events(selection, &columns, columns, schema)) {}

DataSetCore::DataSetCore(ClassSelection selection, const DataSetColumnsByClass& columns,
                         const DataSetPieceStart& start)
    : events_(new Events(selection, nullptr, columns, nullptr)) {
  events_->enterPiece(start);
}

DataSetCore::~DataSetCore() = default;

bool DataSetCore::read(std::string_view bytes, bool isFinal, DataSetBatch& into) {
  return events_->read(bytes, isFinal, into);
}

bool DataSetCore::read(std::istream& in, DataSetBatch& into) { return events_->read(in, into); }

bool DataSetCore::done() const { return events_->done(); }

bool DataSetCore::endPiece(DataSetBatch& into) { return events_->endPiece(into); }

bool DataSetCore::scanWhole(std::string_view document, DataSetBatch& into,
                            const TakeRows& takeRows) {
  return events_->scanWhole(document, into, takeRows);
}

bool DataSetCore::readPiece(std::string_view piece, DataSetBatch& into) {
  return events_->readPiece(piece, into);
}

DataSetReadEnd DataSetCore::end() const { return events_->end(); }

}  // namespace ztxml
