// Rows of batches handed to a sink in the one-row form it takes, for the
// readers that read through the answer core and hand rows on one at a time.
#ifndef ZTXML_RESULT_DATASETROWSTOSINK_P_H
#define ZTXML_RESULT_DATASETROWSTOSINK_P_H

#include <string_view>

#include "../foundation/RWEString.h"
#include "DataSetBatch_p.h"
#include "DataSetCore_p.h"
#include "DataSetEvents_p.h"
#include "DataSetPieces_p.h"

namespace ztxml {

// Hands a sink each batch's rows, as the one-row form that it takes.
class RowsToSink final : public DataSetBatchSink {
 public:
  explicit RowsToSink(DataSetSink& sink) : sink_(sink) {}

  void rowsBeforeSchema(DataSetBatch& rows) override { handOver(rows); }
  void classEnded(ZtXMLElement& classElement) override { sink_.classEnded(classElement); }
  void batch(DataSetBatch& rows) override { handOver(rows); }

  void handOver(DataSetBatch& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const DataSetBatchRow& row = rows.row(i);
      assign(className_, row.className);
      assign(id_, row.id);
      assign(parent_, row.parent);
      assign(modified_, row.modified);
      assign(text_, row.text);
      sink_.row(DataSetRow{className_, *row.columns, id_, parent_, modified_, text_,
                           row.separator.size() == 1 ? row.separator[0] : '\0', row.separator});
    }
    rows.clear();
  }

 private:
  static void assign(RWEString& into, std::string_view bytes) {
    into.assign(bytes.data(), bytes.size());
  }

  DataSetSink& sink_;
  RWEString className_, id_, parent_, modified_, text_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETROWSTOSINK_P_H
