#include "DataSetCore_p.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>
#include <functional>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/CSpace_p.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLDocumentStart_p.h"
#include "../io/ZtXMLExpatSetup_p.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLParser_p.h"
#include "../io/ZtXMLPieces_p.h"
#include "../io/ZtXMLPlainScanner_p.h"
#include "../io/ZtXMLTextRuns_p.h"
#include "../io/ZtXMLWindows0Fold_p.h"
#include "../io/ZtXMLio.h"

namespace ztxml {

namespace {

// Rows that a scanned document hands over at a time.
constexpr std::size_t kRowsToTake = 4096;

// What a piece is read inside: the elements a whole-document read has open
// there, written as the piece's own first line; and what closes them.
constexpr char kPieceOpening[] = "<DATASET><DATA>";
constexpr char kPieceClosing[] = "</DATA></DATASET>";

void copyAttributes(ZtXMLElement& element, AttributeList attributes) {
  for (std::size_t i = 0; i < attributes.count; ++i) {
    const PlainAttribute& attribute = attributes.items[i];
    element.setAttribute(RWEString(attribute.name), RWEString(attribute.value), 0);
  }
}

std::string_view viewOf(const RWEString& s) { return std::string_view(s.data(), s.length()); }

// The reading rules of DataSetParts_p.h over the events of a document, as
// the tree reader sees them: names and attributes as expat gives them, text
// in the pieces ZtXMLParser reports (trimmed runs), each CDATA section whole.
// Follows the parts of the open elements only as deep as DATASET's classes
// and objects; a row goes into the batch when it is complete.
// Where the markup being reported lies in the input, for following places.
class MarkupPlace {
 public:
  virtual std::string_view markup() const = 0;
  virtual std::uint64_t markupEnd() const = 0;

 protected:
  ~MarkupPlace() = default;
};

class Rows {
 public:
  Rows(ClassSelection selection, DataSetColumnsByClass* columns, const DataSetColumnsByClass& known,
       DataSetSchemaSink* schema)
      : selection_(selection), columns_(columns), known_(known), schema_(schema) {}

  DataSetBatch* batch = nullptr;  // where rows go, during a parse

  // The bytes being read, when they outlive the batches (else empty): the
  // rows refer to them in place wherever their bytes lie there.
  void readInPlace(std::string_view input) { input_ = input; }

  bool inObject() const { return !parts_.empty() && parts_.back() == DataSetPart::OBJECT; }

  // How many elements are open; outside every OBJECT, the rules go back to
  // that place (the elements inside closed unread) with backTo().
  std::size_t depth() const { return parts_.size(); }
  void backTo(std::size_t depth) {
    parts_.resize(depth);
    holding_ = false;
  }

  // A piece: no CLASS inside it is a schema; the DATASET's separator is known.
  void enterPiece(const std::string& separator) {
    piece_ = true;
    separators_.back() = separator;
  }

  void start(std::string_view name, AttributeList attributes) {
    const DataSetPart parent = parts_.empty() ? DataSetPart::OTHER : parts_.back();
    if (parent == DataSetPart::OBJECT) flushRow();
    if (parent == DataSetPart::CLASS) {
      copyAttributes(*classElement_->appendElement(RWEString(name)), attributes);
    }
    parts_.push_back(partOf(parent, name, attributes));
    if (followed_ != nullptr) followStart(parts_.back());
  }

  void end() {
    endPart();
    if (followed_ != nullptr) followEnd();
  }

  void followPlaces(const MarkupPlace& place) { followed_ = &place; }
  std::uint64_t objectsEnd() const { return objectsEnd_; }
  const std::vector<std::string>& openTags() const { return openTags_; }
  std::uint64_t rootStart() const { return rootStart_; }
  std::string_view separator() const {
    return separators_.empty() ? std::string_view() : std::string_view(separators_.back());
  }

  void text(std::string_view data) {
    if (!inObject()) return;
    flushRow();
    holdOrHand(data);
  }

 private:
  void endPart() {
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

  // The open root, DATASET and DATA elements are a run from the root; the
  // elements inside them only count, so that the run's end is known again.
  void followStart(DataSetPart part) {
    objectsEnd_ = DataSetCore::kNowhere;
    const bool run = part == DataSetPart::ROOT || part == DataSetPart::ROOT_DATASET ||
                     part == DataSetPart::DATASET || part == DataSetPart::DATA;
    if (otherDepth_ != 0 || !run) {
      ++otherDepth_;
      return;
    }
    const std::string_view markup = followed_->markup();
    openTags_.emplace_back(markup);
    const std::uint64_t end = followed_->markupEnd();
    if (openTags_.size() == 1) rootStart_ = end - markup.size();
    if (part == DataSetPart::DATA) objectsEnd_ = end;
  }

  void followEnd() {
    objectsEnd_ = DataSetCore::kNowhere;
    if (otherDepth_ != 0) {
      --otherDepth_;
      if (otherDepth_ == 0 && !parts_.empty() && parts_.back() == DataSetPart::DATA) {
        objectsEnd_ = followed_->markupEnd();
      }
      return;
    }
    if (!openTags_.empty()) openTags_.pop_back();
  }

 public:
  void cdata(std::string_view data) {
    if (!inObject()) return;
    if (holding_ && ZtXMLio::continuesCDATA(heldView_, data)) {
      if (heldView_.data() != held_.data()) held_.assign(heldView_.data(), heldView_.size());
      held_.append(data.data(), data.size());
      heldView_ = held_;
      return;
    }
    flushRow();
    holdOrHand(data);
  }

 private:
  DataSetPart partOf(DataSetPart parent, std::string_view name, AttributeList attributes) {
    const DataSetPart part = parts_.empty() ? rootPart(name) : childPart(parent, name);
    switch (part) {
      case DataSetPart::ROOT_DATASET:
      case DataSetPart::DATASET:
        separators_.emplace_back(announcedSeparator(attributes));
        return part;
      case DataSetPart::CLASS:
        return startClass(name, attributes);
      case DataSetPart::OBJECT:
        return startObject(attributes);
      default:
        return part;
    }
  }

  DataSetPart startClass(std::string_view name, AttributeList attributes) {
    if (piece_ || !selection_.takes(classOf(DataSetPart::CLASS, attributes))) {
      return DataSetPart::OTHER;
    }
    classElement_.reset(new ZtXMLElement(nullptr, RWEString(name)));
    copyAttributes(*classElement_, attributes);
    return DataSetPart::CLASS;
  }

  DataSetPart startObject(AttributeList attributes) {
    const ObjectAttributeViews object = objectAttributes(attributes);
    if (!selection_.takes(object.className)) return DataSetPart::OTHER;
    // Rows mostly come in runs of one class.
    if (objectColumns_ == nullptr || object.className != viewOf(objectClass_)) {
      objectClass_ = RWEString(object.className);
      objectColumns_ = &columnsOf(objectClass_);
    }
    className_ = inInput(object.className) ? object.className : viewOf(objectClass_);
    id_ = lasting(object.id, idCopy_);
    parentId_ = lasting(object.parent, parentCopy_);
    modified_ = lasting(object.modified, modifiedCopy_);
    return DataSetPart::OBJECT;
  }

  bool inInput(std::string_view bytes) const {
    return !input_.empty() && std::less_equal<const char*>()(input_.data(), bytes.data()) &&
           std::less_equal<const char*>()(bytes.data() + bytes.size(),
                                          input_.data() + input_.size());
  }

  // bytes as they lie in the input, else copied to copy: valid while the row is read.
  std::string_view lasting(std::string_view bytes, std::string& copy) const {
    if (inInput(bytes)) return bytes;
    copy.assign(bytes.data(), bytes.size());
    return copy;
  }

  // A view for the batch: in the input, else the batch's copy.
  std::string_view forBatch(std::string_view bytes) const {
    return inInput(bytes) ? bytes : batch->keep(bytes);
  }

  // A piece only reads the columns known before it, and shares them.
  const std::vector<DataSetColumn>& columnsOf(const RWEString& className) {
    if (columns_ != nullptr) return (*columns_)[className];
    static const std::vector<DataSetColumn> kNone;
    const auto found = known_.find(className);
    return found == known_.end() ? kNone : found->second;
  }

  void endClass() {
    if (schema_ != nullptr) schema_->rowsBeforeSchema(*batch);
    std::vector<DataSetColumn>& columns = (*columns_)[classOf(DataSetPart::CLASS, *classElement_)];
    for (DataSetColumn& column : ztxml::columnsOf(*classElement_)) {
      columns.push_back(std::move(column));
    }
    const std::unique_ptr<ZtXMLElement> done(std::move(classElement_));
    if (schema_ != nullptr) schema_->classEnded(*done);
  }

  // The tree reader joins a CDATA piece to the character data before it when
  // the writer cut "]]>" there (ZtXMLio::continuesCDATA), and only a piece
  // ending in ']' can be joined to: every other piece is a whole row at once.
  void holdOrHand(std::string_view data) {
    if (!data.empty() && data.back() == ']') {
      heldView_ = lasting(data, held_);
      holding_ = true;
    } else {
      hand(data);
    }
  }

  void flushRow() {
    if (!holding_) return;
    holding_ = false;
    hand(heldView_);
  }

  void hand(std::string_view text) {
    const std::string_view className =
        inInput(className_) ? className_ : asBefore(&DataSetBatchRow::className, className_);
    batch->add(className, *objectColumns_, forBatch(id_), forBatch(parentId_), forBatch(modified_),
               forBatch(text), asBefore(&DataSetBatchRow::separator, separators_.back()));
  }

  // The batch's copy of bytes that mostly repeat the row before's (a class
  // name, a separator): that row's, when they do.
  std::string_view asBefore(std::string_view DataSetBatchRow::*part, std::string_view bytes) {
    if (!batch->empty()) {
      const std::string_view before = batch->row(batch->size() - 1).*part;
      if (before == bytes) return before;
    }
    return batch->keep(bytes);
  }

  const ClassSelection selection_;
  DataSetColumnsByClass* const columns_;  // null in a piece
  const DataSetColumnsByClass& known_;
  DataSetSchemaSink* const schema_;
  bool piece_ = false;
  std::vector<DataSetPart> parts_;  // one per open element
  std::unique_ptr<ZtXMLElement> classElement_;
  const std::vector<DataSetColumn>* objectColumns_ = nullptr;  // of the open OBJECT's class
  RWEString objectClass_;
  // The open OBJECT's attributes, in the input or in the copies.
  std::string_view className_, id_, parentId_, modified_;
  std::string idCopy_, parentCopy_, modifiedCopy_;
  std::string_view heldView_;  // a piece held to be joined, in the input or in held_
  std::string held_;
  bool holding_ = false;
  std::string_view input_;
  std::vector<std::string> separators_;  // announced by each open DATASET

  const MarkupPlace* followed_ = nullptr;
  std::vector<std::string> openTags_;
  std::size_t otherDepth_ = 0;  // open elements past openTags_
  std::uint64_t rootStart_ = 0;
  std::uint64_t objectsEnd_ = DataSetCore::kNowhere;
};

// How a core's bytes reach expat and its events reach the rules.
class Driver : public MarkupPlace {
 public:
  virtual ~Driver() = default;
  // Stops the parse for good: the stream could not be read, as message says.
  virtual void failReading(const std::string& message) = 0;
  // parse()'s result for the bytes; exceptions of the rules propagate.
  virtual int parse(std::string_view bytes, int isFinal) = 0;
  virtual StreamFeed feedFrom(std::istream& in) = 0;
  virtual RWEString errorMessage() const = 0;
  virtual std::uint64_t errorLine() const = 0;
  virtual std::uint64_t errorColumn() const = 0;
};

// While an encoding is forced, strings reach the rules through ZtXMLParser,
// which translates them and refuses the names ISO-8859-1 cannot hold.
class ParserDriver : public Driver, private ZtXMLParserClient {
 public:
  explicit ParserDriver(Rows& rows) : rows_(rows) {}

  int parse(std::string_view bytes, int isFinal) override { return parser_.parse(bytes, isFinal); }
  StreamFeed feedFrom(std::istream& in) override {
    return StreamFeed(parser_, in, kStreamPiece, streamPieces(in));
  }
  RWEString errorMessage() const override { return parser_.errorMessage(); }
  std::uint64_t errorLine() const override { return parser_.errorLine(); }
  std::uint64_t errorColumn() const override { return parser_.errorColumn(); }
  void failReading(const std::string& message) override { ztxml::failReading(parser_, message); }
  std::string_view markup() const override { return currentMarkup(parser_); }
  std::uint64_t markupEnd() const override { return currentMarkupEnd(parser_); }

 private:
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    attributes_.clear();
    for (int i = 0; i < attributes.entries(); ++i) {
      attributes_.push_back({viewOf(attributes.name(i)), viewOf(attributes.value(i))});
    }
    rows_.start(nameView(name), {attributes_.data(), attributes_.size()});
  }
  void endElement(const RWEString&) override { rows_.end(); }
  void text(const RWEString& data) override { rows_.text(viewOf(data)); }
  void CData(const RWEString& data) override { rows_.cdata(viewOf(data)); }

  Rows& rows_;
  std::vector<PlainAttribute> attributes_;
  ZtXMLParser parser_{*this, ZtXMLParser::TREE_READING};
};

// expat driven directly: names and attributes as expat gives them, only the
// text inside OBJECT elements joined into runs, each CDATA section gathered
// once. The events and pieces are those ZtXMLParser reports with
// TREE_READING, read through the same encoding setup and run joining.
class ExpatDriver : public Driver {
 public:
  explicit ExpatDriver(Rows& rows)
      : rows_(rows), handle_(XML_ParserCreate(nullptr)), runs_(reportRunCB, this, false) {
    if (handle_ == nullptr) return;
    readUnknownEncodings(handle_, encoding_);
    XML_SetUserData(handle_, this);
    XML_SetElementHandler(handle_, startCB, endCB);
    XML_SetCharacterDataHandler(handle_, characterDataCB);
    XML_SetCdataSectionHandler(handle_, startCdataCB, endCdataCB);
    XML_SetCommentHandler(handle_, commentCB);
  }
  ~ExpatDriver() override {
    if (handle_ != nullptr) XML_ParserFree(handle_);
  }
  ExpatDriver(const ExpatDriver&) = delete;
  ExpatDriver& operator=(const ExpatDriver&) = delete;

  int parse(std::string_view bytes, int isFinal) override {
    if (!readError_.empty()) return 0;
    if (converted_) return converted_->parse(bytes, isFinal);
    if (handle_ == nullptr) return 0;
    if (start_.holding()) {
      // A document that must be converted to UTF-8 first, or whose encoding
      // is refused, goes through ZtXMLParser, which converts and words the
      // refusal.
      return start_.take(
          bytes.data(), bytes.size(), isFinal != 0,
          [this](const DocumentStart& start) {
            if (start.verdict != DocumentStart::NATIVE) converted_.reset(new ParserDriver(rows_));
            return 1;
          },
          [this](const char* data, std::size_t length, int final) {
            return parse(std::string_view(data, length), final);
          });
    }
    if (done_) {
      // expat refuses the input and keeps its error for the message.
      XML_Parse(handle_, bytes.data(), 0, isFinal);
      return failed();
    }
    if (runs_.units() == MarkupUnits::UNDECIDED) runs_.setUnits(start_.units());
    return feedExpat(bytes, isFinal);
  }

  StreamFeed feedFrom(std::istream& in) override {
    return StreamFeed([this](std::string_view piece, int isFinal) { return parse(piece, isFinal); },
                      [this](const std::string& message) {
                        readError_ = message;
                        done_ = true;
                      },
                      in, kStreamPiece, streamPieces(in));
  }

  RWEString errorMessage() const override {
    if (!readError_.empty()) return RWEString(readError_);
    if (converted_) return converted_->errorMessage();
    if (handle_ == nullptr) return RWEString("Internal - Failed to create parser");
    return expatErrorMessage(handle_, nullptr, encoding_, XML_GetCurrentLineNumber(handle_));
  }
  std::uint64_t errorLine() const override {
    if (!readError_.empty()) return 0;
    return converted_ ? converted_->errorLine() : errorLine_;
  }
  std::uint64_t errorColumn() const override {
    if (!readError_.empty()) return 0;
    return converted_ ? converted_->errorColumn() : errorColumn_;
  }
  void failReading(const std::string& message) override {
    readError_ = message;
    done_ = true;
  }
  std::string_view markup() const override {
    if (converted_) return converted_->markup();
    int offset = 0, size = 0;
    const char* context = XML_GetInputContext(handle_, &offset, &size);
    const int count = XML_GetCurrentByteCount(handle_);
    if (context == nullptr || count <= 0 || count > size - offset) return {};
    return {context + offset, static_cast<std::size_t>(count)};
  }
  std::uint64_t markupEnd() const override {
    if (converted_) return converted_->markupEnd();
    const XML_Index at = XML_GetCurrentByteIndex(handle_);
    return static_cast<std::uint64_t>(at < 0 ? 0 : at) +
           static_cast<std::uint64_t>(XML_GetCurrentByteCount(handle_));
  }

 private:
  int feedExpat(std::string_view bytes, int isFinal) {
    if (isFinal) done_ = true;
    const int fed = feedInPieces(bytes.data(), bytes.size(), isFinal, INT_MAX,
                                 [this](const char* piece, int n, int final) {
                                   return XML_Parse(handle_, piece, n, final) == XML_STATUS_OK;
                                 });
    // Nothing can continue the text joined so far: it goes out.
    if (!fed || isFinal) guarded([] {});
    if (!fed || thrown_) {
      failed();
      done_ = true;
    }
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return fed;
  }

  int failed() {
    errorLine_ = XML_GetCurrentLineNumber(handle_);
    errorColumn_ = XML_GetCurrentColumnNumber(handle_) + 1;
    return 0;
  }

  // Runs one event, after the text joined so far; an exception is kept for
  // parse() and stops expat.
  template <class Body>
  void guarded(Body&& body) {
    if (thrown_) return;  // expat may still report an event or two after a stop
    try {
      runs_.flush();
      body();
    } catch (...) {
      thrown_ = std::current_exception();
      XML_StopParser(handle_, XML_FALSE);
    }
  }

  // A ZT-WINDOWS-0 document's strings reach the rules folded.
  std::string_view folded(const char* data, std::size_t length, RWEString& into) const {
    if (!encoding_.folding) return std::string_view(data, length);
    into = foldStandIns(data, length);
    return viewOf(into);
  }

  // expat's NUL-terminated pairs as views.
  AttributeList foldedAttributes(const char** attributes) {
    foldedStrings_.clear();
    if (encoding_.folding) {
      for (const char** a = attributes; *a != nullptr; ++a) {
        foldedStrings_.push_back(foldStandIns(*a, std::strlen(*a)));
      }
    }
    attributes_.clear();
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
      if (encoding_.folding) {
        attributes_.push_back({viewOf(foldedStrings_[i]), viewOf(foldedStrings_[i + 1])});
      } else {
        attributes_.push_back({attributes[i], attributes[i + 1]});
      }
    }
    return {attributes_.data(), attributes_.size()};
  }

  static void startCB(void* self, const char* name, const char** attributes) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    d.guarded([&] {
      d.rows_.start(d.folded(name, std::strlen(name), d.name_), d.foldedAttributes(attributes));
    });
  }
  static void endCB(void* self, const char*) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    d.guarded([&] { d.rows_.end(); });
  }
  static void characterDataCB(void* self, const char* data, int length) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    if (d.thrown_) return;
    if (d.inCdata_) {
      d.cdata_.append(data, static_cast<std::size_t>(length));
      return;
    }
    // Text outside an OBJECT is no row; markup ends every run, so none
    // reaches into an OBJECT.
    if (!d.rows_.inObject()) return;
    try {
      d.runs_.add(d.handle_, data, length, false);
    } catch (...) {
      d.thrown_ = std::current_exception();
      XML_StopParser(d.handle_, XML_FALSE);
    }
  }
  static void reportRunCB(void* self, const char* data, std::size_t length) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    const std::string_view text = trimmedCSpace(std::string_view(data, length));
    if (!text.empty()) d.rows_.text(d.folded(text.data(), text.size(), d.piece_));
  }
  static void commentCB(void* self, const char*) {
    static_cast<ExpatDriver*>(self)->guarded([] {});
  }
  static void startCdataCB(void* self) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    d.guarded([&] { d.inCdata_ = true; });
  }
  static void endCdataCB(void* self) {
    ExpatDriver& d = *static_cast<ExpatDriver*>(self);
    d.guarded([&] {
      d.inCdata_ = false;
      const std::string_view section = d.folded(d.cdata_.data(), d.cdata_.size(), d.piece_);
      struct Emptied {
        std::string& cdata;
        ~Emptied() { cdata.clear(); }
      } emptied{d.cdata_};
      d.rows_.cdata(section);
    });
  }

  Rows& rows_;
  XML_Parser handle_;
  DeclaredEncoding encoding_;
  TextRuns runs_;
  std::string cdata_;  // the open CDATA section
  bool inCdata_ = false;
  bool done_ = false;
  std::exception_ptr thrown_;
  std::uint64_t errorLine_ = 0, errorColumn_ = 0;
  std::string readError_;
  DocumentStartHold start_;            // the first bytes until they tell how to read them
  std::unique_ptr<Driver> converted_;  // reads a document that is not expat's own
  RWEString name_, piece_;             // folded strings
  std::vector<RWEString> foldedStrings_;
  std::vector<PlainAttribute> attributes_;
};

// The plain scanner's events to the rules, as the scanner's views.
class ScannedEvents : public PlainScanClient {
 public:
  explicit ScannedEvents(Rows& rows) : rows_(rows) {}

  void startElement(std::string_view name, const PlainAttribute* attributes,
                    std::size_t count) override {
    rows_.start(name, {attributes, count});
  }
  void endElement(std::string_view) override { rows_.end(); }
  void text(std::string_view text) override { rows_.text(text); }
  void cdata(std::string_view content) override { rows_.cdata(content); }

 protected:
  Rows& rows_;
};

}  // namespace

// A core: the rules, the driver that feeds them, and the verdict so far.
class DataSetCore::Events {
  // The rows refer to input in place while this lasts.
  struct InPlace {
    InPlace(Rows& rows, std::string_view input) : rows_(rows) { rows.readInPlace(input); }
    ~InPlace() { rows_.readInPlace({}); }
    InPlace(const InPlace&) = delete;
    InPlace& operator=(const InPlace&) = delete;
    Rows& rows_;
  };

 public:
  Events(ClassSelection selection, DataSetColumnsByClass* columns,
         const DataSetColumnsByClass& known, DataSetSchemaSink* schema)
      : rows_(selection, columns, known, schema) {
    if (forcedEncoding() != nullptr) {
      driver_.reset(new ParserDriver(rows_));
    } else {
      driver_.reset(new ExpatDriver(rows_));
    }
  }

  // Reads what a whole-document read has read before a piece that start
  // describes.
  void enterPiece(const DataSetPieceStart& start) {
    piece_ = true;
    std::string opening;
    if (!start.encoding.empty()) {
      opening = "<?xml version=\"1.0\" encoding=\"" + start.encoding + "\"?>";
    }
    opening += kPieceOpening;
    scansPiece_ = start.encoding.empty() || start.encoding == "UTF-8" || start.encoding == "utf-8";
    enterContext(opening, {1, opening.size()}, {start.line, start.column - 1});
    rows_.enterPiece(start.separator);
  }

  // Reads primer, which ends at primerEnd, as what comes before start.
  void enterContext(std::string_view primer, TextPosition primerEnd, TextPosition start) {
    primed_ = true;
    primerEnd_ = primerEnd;
    start_ = start;
    DataSetBatch none;
    feed(
        none, [&] { return driver_->parse(primer, 0); }, false);
  }

  void followPlaces() { rows_.followPlaces(*driver_); }
  const Rows& rows() const { return rows_; }

  void failReading(const std::string& message) {
    driver_->failReading(message);
    failed_ = true;
    done_ = true;
  }

  bool read(std::string_view bytes, bool isFinal, DataSetBatch& into) {
    if (done_) return false;
    fed_ = true;
    const bool last = isFinal && !piece_;
    return feed(
        into, [&] { return driver_->parse(bytes, last ? 1 : 0); }, last);
  }

  bool read(std::istream& in, DataSetBatch& into) {
    if (done_) return false;
    fed_ = true;
    if (!stream_ || streamIn_ != &in) {
      stream_.reset(new StreamFeed(driver_->feedFrom(in)));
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
    class Handing : public ScannedEvents {
     public:
      Handing(Rows& rows, const TakeRows& takeRows) : ScannedEvents(rows), takeRows_(takeRows) {}
      void endElement(std::string_view name) override {
        ScannedEvents::endElement(name);
        if (rows_.batch->size() >= kRowsToTake) takeRows_(*rows_.batch);
      }

     private:
      const TakeRows& takeRows_;
    } handing(rows_, takeRows);
    const InPlace inPlace(rows_, document);
    return feed(
        into, [&] { return scanPlainDocument(document, handing) == PlainRule::READ; }, true);
  }

  bool readPiece(std::string_view piece, DataSetBatch& into) {
    const bool scanned =
        !fed_ && scansPiece_ && forcedEncoding() == nullptr && scanPiece(piece, into);
    if (!scanned) read(piece, false, into);
    return endPiece(into);
  }

  bool endPiece(DataSetBatch& into) {
    if (done_) return false;
    closingPiece_ = true;
    const bool closed = feed(
        into, [&] { return driver_->parse(kPieceClosing, 1); }, true);
    done_ = true;
    return closed;
  }

  bool done() const { return done_ || (stream_ && !stream_->more()); }
  bool pieceScanned() const { return scannedPiece_; }

  DataSetReadEnd end() const {
    if (!failed_ || closingPiece_) return {true, RWEString(), 0, 0};
    RWEString message = driver_->errorMessage();
    std::uint64_t line = driver_->errorLine();
    std::uint64_t column = driver_->errorColumn();
    const TextPosition found{line, column - 1};
    if (primed_ && line != 0 &&
        (line > primerEnd_.line ||
         (line == primerEnd_.line && found.column >= primerEnd_.column))) {
      const TextPosition place = after(start_, since(primerEnd_, found));
      line = place.line;
      column = place.column + 1;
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

 private:
  // Reads a piece through the plain scanner alone, in one pass: false, with
  // into and the rules as they were, when the scanner gives it up. Content
  // that closes all it opens leaves expat where it was.
  bool scanPiece(std::string_view piece, DataSetBatch& into) {
    const std::size_t rows = into.size();
    const std::size_t depth = rows_.depth();
    ScannedEvents scanned(rows_);
    const InPlace inPlace(rows_, piece);
    PlainRule rule = PlainRule::READ;
    // A piece given up is no failure: expat reads it next.
    feed(
        into,
        [&] {
          rule = scanPlainPiece(piece, scanned);
          return true;
        },
        false);
    if (rule == PlainRule::READ) {
      fed_ = true;
      scannedPiece_ = true;
      return true;
    }
    into.dropFrom(rows);
    rows_.backTo(depth);
    return false;
  }

  // Runs one parse into into; the verdict is kept.
  template <class Parse>
  bool feed(DataSetBatch& into, Parse&& parse, bool last) {
    rows_.batch = &into;
    struct Leave {
      Rows& rows;
      ~Leave() { rows.batch = nullptr; }
    } leave{rows_};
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

  Rows rows_;
  std::unique_ptr<Driver> driver_;
  std::unique_ptr<StreamFeed> stream_;
  const std::istream* streamIn_ = nullptr;
  bool done_ = false;
  bool failed_ = false;
  // A piece, and whether it is being closed.
  bool piece_ = false;
  bool scansPiece_ = false;  // the piece's encoding is the plain scanner's
  bool closingPiece_ = false;
  bool fed_ = false;           // input came, beyond a piece's opening
  bool scannedPiece_ = false;  // the plain scanner read the piece
  // Read after a primer: where the primer ends, and where what follows lies.
  bool primed_ = false;
  TextPosition primerEnd_, start_;
};

DataSetCore::DataSetCore(ClassSelection selection, DataSetColumnsByClass& columns,
                         DataSetSchemaSink* schema)
    : events_(new Events(selection, &columns, columns, schema)) {}

DataSetCore::DataSetCore(ClassSelection selection, const DataSetColumnsByClass& columns,
                         const DataSetPieceStart& start)
    : events_(new Events(selection, nullptr, columns, nullptr)) {
  events_->enterPiece(start);
}

DataSetCore::DataSetCore(ClassSelection selection, DataSetColumnsByClass& columns,
                         DataSetSchemaSink* schema, std::string_view primer, TextPosition primerEnd,
                         TextPosition start)
    : events_(new Events(selection, &columns, columns, schema)) {
  events_->followPlaces();
  events_->enterContext(primer, primerEnd, start);
}

DataSetCore::~DataSetCore() = default;

void DataSetCore::failReading(const std::string& message) { events_->failReading(message); }

void DataSetCore::followPlaces() { events_->followPlaces(); }

std::uint64_t DataSetCore::objectsEnd() const { return events_->rows().objectsEnd(); }

const std::vector<std::string>& DataSetCore::openTags() const { return events_->rows().openTags(); }

std::uint64_t DataSetCore::rootStart() const { return events_->rows().rootStart(); }

std::string_view DataSetCore::separator() const { return events_->rows().separator(); }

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

bool DataSetCore::pieceScanned() const { return events_->pieceScanned(); }

DataSetReadEnd DataSetCore::end() const { return events_->end(); }

}  // namespace ztxml
