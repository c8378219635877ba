// ztxml::DataSetRowReader: the rows of a DATASET answer handed over one at a
// time while the text is parsed, without building its tree, so an answer of any
// size passes through in the memory of one row (plus its class schemas).
// It finds the same CLASS and OBJECT elements and the same rows, in the same
// order, as XMLQueryResult finds in the tree that ZtXMLio reads from that
// text: the DATASET elements among the root's children, or a root DATASET
// with the DATASET elements among its own children; each character data or
// text child of an OBJECT, as the tree reader would make it, is a row.
// A reader is used by one thread at a time; its callbacks run on that thread.
#ifndef ZTXML_RESULT_DATASETROWREADER_H
#define ZTXML_RESULT_DATASETROWREADER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <vector>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "DataSetRow.h"

class ZtXMLElement;

namespace ztxml {

struct DataSetSource;

class ZTXML_EXPORT DataSetRowReader {
 public:
  using RowHandler = std::function<void(const DataSetRow&)>;
  // Gets each CLASS element of a wanted class with its child elements (their
  // attributes, none of their content) once it has ended; the element is the
  // reader's and is gone after the call.
  using SchemaHandler = std::function<void(ZtXMLElement& classElement)>;

  // Reads the rows of className; an empty className reads every class.
  explicit DataSetRowReader(const RWEString& className);

  // Called for every CLASS element of a wanted class; none by default.
  void onSchema(SchemaHandler handler) { onSchema_ = std::move(handler); }
  // Reads a text on threads threads at once (0, the default: as many as the
  // process may run on), in pieces of about pieceBytes (at least 1): the
  // rows, the verdict and the error are those of reading it on one thread,
  // which starts no other thread (for a stream, those of its bytes read as
  // one text); the handlers run on the calling thread.
  void setThreads(unsigned threads, std::size_t pieceBytes = kDefaultPieceBytes);
  static const std::size_t kDefaultPieceBytes;

  // Parses the rest of in (the whole of text), calling onRow for each row in
  // document order. True when the document reads; false with errorMessage()
  // set to the parser's message (rows before the error have been handed over).
  // An exception thrown by a handler stops the read and propagates; the
  // error of an earlier read is cleared first. A stream that cannot be read
  // gives false with in.bad() and the parser's read error at line 0
  // (ZtXMLParser::readFailed()); a parse error leaves in not bad.
  bool read(std::istream& in, const RowHandler& onRow);
  bool read(const RWEString& text, const RowHandler& onRow);

  // The parser's message after a failed read, else "".
  const RWEString& errorMessage() const { return error_; }
  // Where that error lies: line and column from 1, as ZtXMLParser gives them; 0 without one.
  std::uint64_t errorLine() const { return errorLine_; }
  std::uint64_t errorColumn() const { return errorColumn_; }

  // The columns of className that the last read met, in schema order; none
  // for a class it did not meet.
  const std::vector<DataSetColumn>& columns(const RWEString& className) const;

 private:
  class Handlers;

  bool readFrom(const DataSetSource& source, const RowHandler& onRow);

  RWEString className_;
  SchemaHandler onSchema_;
  unsigned threads_;
  std::size_t pieceBytes_;
  std::map<RWEString, std::vector<DataSetColumn>> columns_;  // by class name
  RWEString error_;
  std::uint64_t errorLine_ = 0;
  std::uint64_t errorColumn_ = 0;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETROWREADER_H
