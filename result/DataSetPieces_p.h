// Reading a DATASET answer, held whole or streamed, in pieces. Its runs of
// OBJECT elements are cut into pieces (DataSetCuts_p.h) that workers read at
// once (one thread reads them itself), each with a parser of its own primed
// with the start tags open at its cut, and the rows come out in document
// order on the calling thread. The rest of the document, and from its start
// on every piece that does not read there as whole content (a cut inside a
// comment, a CDATA section, an instruction or an attribute value; an error),
// is read on the calling thread in context: what a read hands out and
// reports is exactly what expat's read of the whole would be; expat's parts
// end where readDataSet()'s do (every kTextPiece bytes) or after markup and
// white space, where it words no error otherwise, and a text that fails is
// judged again as readDataSet() reads it.
// Where a byte search may not find markup (UTF-16, an encoding it does not
// know for one byte per ASCII character, a DOCTYPE), all is read that way.
#ifndef ZTXML_RESULT_DATASETPIECES_P_H
#define ZTXML_RESULT_DATASETPIECES_P_H

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string_view>

#include "DataSetBatch_p.h"
#include "DataSetCore_p.h"
#include "DataSetEvents_p.h"

namespace ztxml {

// About how many bytes a piece holds: its end is the first cut past that.
constexpr std::size_t kPieceBytes = 256 * 1024;

// readDataSet() with threads workers (at least 1), in pieces of about
// pieceBytes (at least 1). On one thread the pieces are read on the calling
// thread, starting no thread (a text of one piece is readDataSet()'s). sink's calls
// and the exceptions it throws stay on the calling thread; an exception that
// a worker meets (std::bad_alloc) comes out there too, all workers stopped.
DataSetReadEnd readDataSetInPieces(const DataSetSource& source, ClassSelection selection,
                                   DataSetSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes = kPieceBytes);

// What a read in pieces hands over on its calling thread: batches of rows
// in document order, and the schema as the answer core tells it.
class DataSetBatchSink : public DataSetSchemaSink {
 public:
  // Rows to take now: rows is left empty (cleared or swapped).
  virtual void batch(DataSetBatch& rows) = 0;

 protected:
  ~DataSetBatchSink() = default;
};

// Told, as a read of a text goes on, that the rows of the text before offset
// have been handed over: a mapped text may give back the pages behind it.
using PassedText = std::function<void(std::size_t offset)>;

// The same read, in batches, of text (read in place; it must outlive the
// read) or of the rest of in; threads at least 1 (1 starts no thread).
DataSetReadEnd readBatchesInPieces(std::string_view text, ClassSelection selection,
                                   DataSetBatchSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes = kPieceBytes,
                                   const PassedText& passed = nullptr);
DataSetReadEnd readBatchesInPieces(std::istream& in, ClassSelection selection,
                                   DataSetBatchSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes = kPieceBytes);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETPIECES_P_H
