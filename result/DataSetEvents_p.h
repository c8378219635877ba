// Reading a DATASET answer straight from the parser's events, by the rules of
// DataSetParts_p.h, without building its tree: the streamed tables and the
// row reader both read this way. What a read finds goes to a sink as it comes,
// so only the open CLASS element and the row being joined are held.
#ifndef ZTXML_RESULT_DATASETEVENTS_P_H
#define ZTXML_RESULT_DATASETEVENTS_P_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../foundation/RWEString.h"
#include "../io/ZtXMLParserClient.h"
#include "DataSetParts_p.h"
#include "DataSetRow.h"

class ZtXMLElement;
class ZtXMLParser;

namespace ztxml {

// The text a read parses: the whole of a string, or the rest of a stream;
// either passes where a source is taken. Refers to the caller's string or
// stream, which must outlive the read.
struct DataSetSource {
  DataSetSource(const RWEString& whole) : text(&whole) {}
  DataSetSource(std::istream& rest) : in(&rest) {}
  const RWEString* text = nullptr;
  std::istream* in = nullptr;
};

// How many bytes of a stream a read takes at a time.
constexpr std::size_t kStreamPiece = 64 * 1024;

// What a read hands over, in document order, on the reading thread.
class DataSetSink {
 public:
  // A CLASS of a selected class once it has ended, with its child elements
  // (their attributes, none of their content); the element is the read's and
  // is gone after the call.
  virtual void classEnded(ZtXMLElement& classElement) = 0;
  // A row of an OBJECT of a selected class; valid during the call.
  virtual void row(const DataSetRow& row) = 0;

 protected:
  ~DataSetSink() = default;
};

// How a read ended: parsed, or the parser's message and where it stopped
// (line and column from 1; 0 while nothing failed).
struct DataSetReadEnd {
  bool parsed;
  RWEString error;  // "" when parsed
  std::uint64_t errorLine;
  std::uint64_t errorColumn;
};

// The columns of each class a read met, by class name.
using DataSetColumnsByClass = std::map<RWEString, std::vector<DataSetColumn>>;

// Follows a parser's events by the rules of DataSetParts_p.h, handing sink
// the CLASS elements and rows of the classes selection takes; columns gains
// each such CLASS's columns as it ends (after those of an earlier CLASS of
// that name). An exception thrown by sink stops the parse and propagates.
class DataSetEvents : public ZtXMLParserClient {
 public:
  DataSetEvents(ClassSelection selection, DataSetSink& sink, DataSetColumnsByClass& columns);
  ~DataSetEvents() override;
  DataSetEvents(const DataSetEvents&) = delete;
  DataSetEvents& operator=(const DataSetEvents&) = delete;

  // For reading in pieces, where the parser that reports to these stands:
  // from now on the start tags of the open parts are kept, and the end of a
  // DATA element's start tag or of its children's elements.
  void followPlaces(const ZtXMLParser& parser);
  // The start tags of the open root, DATASET and DATA elements as the input
  // spells them, outermost first, while every open element is one of those.
  const std::vector<std::string>& openTags() const { return openTags_; }
  // Where in the parser's input the root's start tag begins.
  std::uint64_t rootStart() const { return rootStart_; }
  // While the innermost open element is a DATA element: where in the parser's
  // input its start tag or its last child element ended; else kNowhere.
  static constexpr std::uint64_t kNowhere = ~std::uint64_t{0};
  std::uint64_t objectsEnd() const { return objectsEnd_; }
  // Whether a root, DATASET or DATA element ended since following began.
  bool leftParts() const { return leftParts_; }

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override;
  void endElement(const RWEString& name) override;
  void text(const RWEString& data) override;
  void CData(const RWEString& data) override;

 private:
  bool inObject() const { return !parts_.empty() && parts_.back() == DataSetPart::OBJECT; }
  DataSetPart partOf(DataSetPart parent, const RWEString& name,
                     const ZtNamedValuePairs& attributes);
  DataSetPart startClass(const RWEString& name, const ZtNamedValuePairs& attributes);
  DataSetPart startObject(const ZtNamedValuePairs& attributes);
  void endClass();
  void holdOrHand(const RWEString& data);
  void flushRow();
  void hand(const RWEString& text);
  // What followPlaces() keeps, at each start and end of an element.
  void followStart(DataSetPart part);
  void followEnd();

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

  const ZtXMLParser* followed_ = nullptr;
  std::vector<std::string> openTags_;
  std::size_t otherDepth_ = 0;  // open elements past openTags_
  std::uint64_t rootStart_ = 0;
  std::uint64_t objectsEnd_ = kNowhere;
  bool leftParts_ = false;
};

// Parses source, handing sink the CLASS elements and rows of the classes
// selection takes; columns gains each such CLASS's columns as it ends (after
// those of an earlier CLASS of that name). An exception thrown by sink stops
// the read and propagates.
DataSetReadEnd readDataSet(const DataSetSource& source, ClassSelection selection, DataSetSink& sink,
                           DataSetColumnsByClass& columns);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETEVENTS_P_H
