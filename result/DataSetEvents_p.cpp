#include "DataSetEvents_p.h"

#include <algorithm>
#include <string_view>

#include "DataSetCore_p.h"

namespace ztxml {

namespace {

// Parts of a string fed at once: rows go to the sink batch by batch.
constexpr std::size_t kTextPiece = 256 * 1024;

// Hands a sink each batch's rows, as the one-row form that it takes.
class RowsToSink : public DataSetSchemaSink {
 public:
  explicit RowsToSink(DataSetSink& sink) : sink_(sink) {}

  void rowsBeforeSchema(DataSetBatch& rows) override { handOver(rows); }
  void classEnded(ZtXMLElement& classElement) override { sink_.classEnded(classElement); }

  void handOver(DataSetBatch& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const DataSetBatchRow row = rows.row(i);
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

}  // namespace

namespace {

DataSetReadEnd readThroughCore(const DataSetSource& source, ClassSelection selection,
                               DataSetSink& sink, DataSetColumnsByClass& columns, bool scanFirst) {
  RowsToSink rows(sink);
  DataSetCore core(selection, columns, &rows);
  DataSetBatch batch;
  if (source.text != nullptr) {
    const std::string_view text(source.text->data(), source.text->length());
    if (scanFirst && core.scanWhole(text, batch, [&rows](DataSetBatch& b) { rows.handOver(b); })) {
      rows.handOver(batch);
      return core.end();
    }
    std::size_t at = 0;
    do {
      const std::size_t n = std::min(kTextPiece, text.size() - at);
      core.read(text.substr(at, n), at + n == text.size(), batch);
      rows.handOver(batch);
      at += n;
    } while (!core.done());
  } else {
    while (!core.done()) {
      core.read(*source.in, batch);
      rows.handOver(batch);
    }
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

}  // namespace ztxml
