/*
 * Drives one DataSetCore over a source on the calling thread and passes its rows to the sink after
 * each step. A stream is pulled by the core itself; a whole text may first go to the core's scan,
 * and otherwise is fed in fixed parts by readText. The public functions differ only in whether
 * that scan is tried and in how the text is held.
 */
#include "DataSetEvents_p.h"

#include <algorithm>
#include <string_view>

#include "DataSetCore_p.h"
#include "DataSetRowsToSink_p.h"

namespace ztxml {

namespace {

// Feeds the core text in the parts of kTextPiece that a read on one thread
// gives expat, the rows going to rows batch by batch.
DataSetReadEnd readText(DataSetCore& core, RowsToSink& rows, std::string_view text) {
  DataSetBatch batch;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kTextPiece, text.size() - at);
    // The flag marks the last part: 600 KB goes in as 256, 256 and 88 KB, the third flagged. An
    // empty text still gets one flagged, empty part, because the test comes after the body.
    core.read(text.substr(at, n), at + n == text.size(), batch);
    rows.handOver(batch);
    at += n;
  } while (!core.done());
  return core.end();
}

DataSetReadEnd readThroughCore(const DataSetSource& source, ClassSelection selection,
                               DataSetSink& sink, DataSetColumnsByClass& columns, bool scanFirst) {
  RowsToSink rows(sink);
  DataSetCore core(selection, columns, &rows);
  DataSetBatch batch;
  if (source.text != nullptr) {
    const std::string_view text(source.text->data(), source.text->length());
    // The callback hands over batches during the scan; what is left in batch after a successful
    // one is handed over below. On false, readText gives the same core the text from its first
    // byte.
    if (scanFirst && core.scanWhole(text, batch, [&rows](DataSetBatch& b) { rows.handOver(b); })) {
      rows.handOver(batch);
      return core.end();
    }
    return readText(core, rows, text);
  }
  while (!core.done()) {
    core.read(*source.in, batch);
    rows.handOver(batch);
  }
  return core.end();
}

}  // namespace

DataSetReadEnd readDataSet(const DataSetSource& source, ClassSelection selection, DataSetSink& sink,
                           DataSetColumnsByClass& columns) {
  return readThroughCore(source, selection, sink, columns, true);
}

DataSetReadEnd parseDataSet(const DataSetSource& source, ClassSelection selection,
                            DataSetSink& sink, DataSetColumnsByClass& columns) {
  return readThroughCore(source, selection, sink, columns, false);
}

DataSetReadEnd parseDataSetText(std::string_view text, ClassSelection selection, DataSetSink& sink,
                                DataSetColumnsByClass& columns) {
  RowsToSink rows(sink);
  DataSetCore core(selection, columns, &rows);
  return readText(core, rows, text);
}

}  // namespace ztxml
