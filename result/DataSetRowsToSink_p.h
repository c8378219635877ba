// The answer core's batches handed to the sink of a read, and the one-row
// form of that sink, for the readers that hand rows on one at a time.
#ifndef ZTXML_RESULT_DATASETROWSTOSINK_P_H
#define ZTXML_RESULT_DATASETROWSTOSINK_P_H

#include <string_view>

#include "../foundation/RWEString.h"
#include "DataSetBatch_p.h"
#include "DataSetCore_p.h"
#include "DataSetEvents_p.h"
#include "DataSetPieces_p.h"

namespace ztxml {

// Hands a sink each batch of the core's, then empties it.
class RowsToSink final : public DataSetBatchSink {
 public:
  explicit RowsToSink(DataSetSink& sink) : sink_(sink) {}

  void rowsBeforeSchema(DataSetBatch& rows) override { handOver(rows); }
  void classEnded(ZtXMLElement& classElement) override { sink_.classEnded(classElement); }
  void batch(DataSetBatch& rows) override { handOver(rows); }

  void handOver(DataSetBatch& rows) {
    if (!rows.empty()) sink_.rows(rows);
    rows.clear();
  }

 private:
  DataSetSink& sink_;
};

// A sink that takes each row on its own, as a DataSetRow of strings of its own.
class DataSetRowSink : public DataSetSink {
 public:
  // A row of an OBJECT of a selected class; valid during the call.
  virtual void row(const DataSetRow& row) = 0;

  void rows(const DataSetBatch& batch) final {
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const DataSetBatchRow& row = batch.row(i);
      assign(className_, row.className);
      assign(id_, row.id);
      assign(parent_, row.parent);
      assign(modified_, row.modified);
      assign(text_, row.text);
      this->row(DataSetRow{className_, *row.columns, id_, parent_, modified_, text_,
                           row.separator.size() == 1 ? row.separator[0] : '\0', row.separator});
    }
  }

 protected:
  ~DataSetRowSink() = default;

 private:
  static void assign(RWEString& into, std::string_view bytes) {
    into.assign(bytes.data(), bytes.size());
  }

  RWEString className_, id_, parent_, modified_, text_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETROWSTOSINK_P_H
