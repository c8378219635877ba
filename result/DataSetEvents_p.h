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
#include <string_view>
#include <vector>

#include "../foundation/RWEString.h"
#include "DataSetBatch_p.h"
#include "DataSetParts_p.h"
#include "DataSetRow.h"

class ZtXMLElement;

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

// What a read hands over, in document order, on the reading thread. A sink
// that takes one row at a time is a DataSetRowSink (DataSetRowsToSink_p.h).
class DataSetSink {
 public:
  // A CLASS of a selected class once it has ended, with its child elements
  // (their attributes, none of their content); the element is the read's and
  // is gone after the call.
  virtual void classEnded(ZtXMLElement& classElement) = 0;
  // The next rows of OBJECTs of the selected classes, each split at the
  // separator its DATASET announces; the batch is the read's and is valid
  // during the call.
  virtual void rows(const DataSetBatch& batch) = 0;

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

// The parts of a text that a read on one thread feeds expat at a time, from
// the text's start (rows go to the sink batch by batch). expat words a few
// errors by where a part ends: a read that feeds it otherwise ends its parts
// here too, or where no such error can lie.
constexpr std::size_t kTextPiece = 256 * 1024;

// The columns of each class a read met, by class name.
using DataSetColumnsByClass = std::map<RWEString, std::vector<DataSetColumn>>;

// Reads source, handing sink the CLASS elements and rows of the classes
// selection takes; columns gains each such CLASS's columns as it ends (after
// those of an earlier CLASS of that name). A whole text that the plain scanner
// reads is read by it; everything else by expat (parseDataSet), so that every
// verdict, message, line and column is expat's. An exception thrown by sink
// stops the read and propagates.
DataSetReadEnd readDataSet(const DataSetSource& source, ClassSelection selection, DataSetSink& sink,
                           DataSetColumnsByClass& columns);

// readDataSet through expat alone.
DataSetReadEnd parseDataSet(const DataSetSource& source, ClassSelection selection,
                            DataSetSink& sink, DataSetColumnsByClass& columns);
// The same of a text held elsewhere, which must outlive the read.
DataSetReadEnd parseDataSetText(std::string_view text, ClassSelection selection, DataSetSink& sink,
                                DataSetColumnsByClass& columns);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETEVENTS_P_H
