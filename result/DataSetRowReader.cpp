/*
 * Reads a DATASET answer row by row by lending the caller's handlers to the read in pieces. Both
 * read() overloads end in readFrom(), which drops the last read's results, wraps the handlers in a
 * sink on the stack and copies the verdict into the members afterwards. The read fills the
 * reader's own column map, so columns() answers for the latest read.
 */
#include "DataSetRowReader.h"

#include "../foundation/OrderedWork_p.h"
#include "DataSetPieces_p.h"
#include "DataSetRowsToSink_p.h"

namespace ztxml {

// The reader's handlers as the sink of a read.
class DataSetRowReader::Handlers final : public DataSetRowSink {
 public:
  // Keeps references only, so both handlers must outlive the read.
  Handlers(const SchemaHandler& onSchema, const RowHandler& onRow)
      : onSchema_(onSchema), onRow_(onRow) {}
  void classEnded(ZtXMLElement& classElement) override {
    // The schema handler is optional, and calling an empty std::function would throw
    // std::bad_function_call.
    if (onSchema_) onSchema_(classElement);
  }
  void row(const DataSetRow& row) override { onRow_(row); }

 private:
  const SchemaHandler& onSchema_;
  const RowHandler& onRow_;
};

const std::size_t DataSetRowReader::kDefaultPieceBytes = kPieceBytes;

DataSetRowReader::DataSetRowReader(const RWEString& className)
    : className_(className), threads_(defaultThreadCount()), pieceBytes_(kPieceBytes) {}

void DataSetRowReader::setThreads(unsigned threads, std::size_t pieceBytes) {
  threads_ = threads == 0 ? defaultThreadCount() : threads;
  pieceBytes_ = pieceBytes == 0 ? 1 : pieceBytes;
}

bool DataSetRowReader::read(const RWEString& text, const RowHandler& onRow) {
  return readFrom(text, onRow);
}

bool DataSetRowReader::read(std::istream& in, const RowHandler& onRow) {
  return readFrom(in, onRow);
}

bool DataSetRowReader::readFrom(const DataSetSource& source, const RowHandler& onRow) {
  // A handler's exception leaves this call before the verdict is kept, so
  // the last read's verdict goes first.
  columns_.clear();
  error_ = RWEString();
  errorLine_ = 0;
  errorColumn_ = 0;
  Handlers handlers(onSchema_, onRow);
  const ClassSelection selection =
      className_.length() == 0 ? ClassSelection::everyClass() : ClassSelection::named(className_);
  const DataSetReadEnd end =
      readDataSetInPieces(source, selection, handlers, columns_, threads_, pieceBytes_);
  error_ = end.error;
  errorLine_ = end.errorLine;
  errorColumn_ = end.errorColumn;
  return end.parsed;
}

const std::vector<DataSetColumn>& DataSetRowReader::columns(const RWEString& className) const {
  // Static, so the reference returned for an unknown class stays valid; one into the map is good
  // only until the next read clears it.
  static const std::vector<DataSetColumn> kNone;
  const auto found = columns_.find(className);
  return found == columns_.end() ? kNone : found->second;
}

}  // namespace ztxml
