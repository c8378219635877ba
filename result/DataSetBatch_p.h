// ztxml::DataSetBatch: rows of a DATASET answer, in document order, each
// split once into its fields, with the bytes they refer to held by the batch.
// The answer core fills batches; the cursor and the other readers take rows
// from them, on any thread, one batch after another. A batch is used by one
// thread at a time; views it hands out are valid until it is cleared, added
// to or destroyed.
#ifndef ZTXML_RESULT_DATASETBATCH_P_H
#define ZTXML_RESULT_DATASETBATCH_P_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "DataSetRow.h"

namespace ztxml {

// One row of a batch: views into the batch's bytes.
struct DataSetBatchRow {
  std::string_view className;                 // the OBJECT's Class
  const std::vector<DataSetColumn>* columns;  // its class's columns; owned by the reader
  std::string_view id;                        // the OBJECT's Id, "" when absent
  std::string_view parent;                    // its Parent, "" when absent
  std::string_view modified;                  // its Modified as written, "" when absent
  std::string_view text;                      // the fields joined by the separator
  std::string_view separator;                 // the DATASET's Separator as announced
  std::size_t firstField;                     // its fields: field(firstField + k)
  std::size_t fieldCount;                     // at least 1
};

class ZTXML_EXPORT DataSetBatch {
 public:
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Row i (i < size()); throws nothing.
  DataSetBatchRow row(std::size_t i) const {
    const Entry& e = rows_[i];
    return {view(e.className), e.columns,         view(e.id),   view(e.parent), view(e.modified),
            view(e.text),      view(e.separator), e.firstField, e.fieldCount};
  }
  // Field k of the batch, as DataSetBatchRow::firstField counts.
  std::string_view field(std::size_t k) const {
    return std::string_view(bytes_.data() + fields_[k].begin, fields_[k].size);
  }

  // Copies a row in, splitting text at every occurrence of separator (at none
  // when separator is empty: the row is one field). columns is kept as given.
  // Only std::bad_alloc leaves, with the batch as before the call.
  void add(std::string_view className, const std::vector<DataSetColumn>& columns,
           std::string_view id, std::string_view parent, std::string_view modified,
           std::string_view text, std::string_view separator);
  // Drops every row, keeping the storage for the next ones.
  void clear();

 private:
  struct Span {
    std::size_t begin;
    std::size_t size;
  };
  struct Entry {
    Span className, id, parent, modified, text, separator;
    const std::vector<DataSetColumn>* columns;
    std::size_t firstField, fieldCount;
  };
  std::string_view view(Span span) const { return {bytes_.data() + span.begin, span.size}; }
  // Where bytes lie in bytes_, appended unless they repeat the span last.
  Span keep(std::string_view bytes, Span last);

  std::string bytes_;
  std::vector<Entry> rows_;
  std::vector<Span> fields_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETBATCH_P_H
