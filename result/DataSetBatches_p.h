// ztxml::DataSetBatches: where a cursor takes the rows of an answer from,
// batch after batch in document order: one core reading a source on the
// cursor's thread, or a reader that cuts the answer into pieces and reads
// them on several threads. cursorOverBatches() makes a cursor over any such
// producer, so every way of reading hands out rows the same way.
#ifndef ZTXML_RESULT_DATASETBATCHES_P_H
#define ZTXML_RESULT_DATASETBATCHES_P_H

#include <memory>
#include <string>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "DataSetBatch_p.h"
#include "DataSetCursor.h"
#include "DataSetEvents_p.h"

namespace ztxml {

class AnswerSource;

class DataSetBatches {
 public:
  virtual ~DataSetBatches() = default;
  // Adds the next rows to into (which the cursor has emptied); false once
  // the read is over, into then holding the last rows if any. What the read
  // throws (std::bad_alloc) propagates.
  virtual bool fill(DataSetBatch& into) = 0;
  // How the read ended so far (DataSetCore::end()).
  virtual DataSetReadEnd end() const = 0;
  // The columns of className read so far; none for a class not met.
  virtual const std::vector<DataSetColumn>& columnsOf(const RWEString& className) const = 0;
};

// The rows of className ("" for every class) of source, read by one core on
// the calling thread.
std::unique_ptr<DataSetBatches> readByOneCore(std::unique_ptr<AnswerSource> source,
                                              const RWEString& className);

// A cursor over the rows batches gives, of className ("" for every class:
// what the cursor says of the class before its first row). It finds the
// first row at once.
ZTXML_EXPORT DataSetCursor cursorOverBatches(std::unique_ptr<DataSetBatches> batches,
                                             const std::string& className);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETBATCHES_P_H
