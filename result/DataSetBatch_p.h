// ztxml::DataSetBatch: rows of a DATASET answer, in document order, each
// split once into its fields. A row's bytes are views: into bytes that
// outlive the batch (a text read in place), into bytes the batch holds for
// it (a stream's piece), or into the batch's copies of what no input holds
// as such (text with references replaced, runs joined).
// The answer core fills batches; the cursor and the other readers take rows
// from them, on any thread, one batch after another. A batch is used by one
// thread at a time; views it hands out are valid until it is cleared, added
// to or destroyed, and stay valid when it is moved or swapped.
#ifndef ZTXML_RESULT_DATASETBATCH_P_H
#define ZTXML_RESULT_DATASETBATCH_P_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "DataSetRow.h"

namespace ztxml {

// One row of a batch.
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
  DataSetBatch() = default;
  DataSetBatch(DataSetBatch&&) noexcept = default;
  DataSetBatch& operator=(DataSetBatch&&) noexcept = default;
  DataSetBatch(const DataSetBatch&) = delete;
  DataSetBatch& operator=(const DataSetBatch&) = delete;

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Row i (i < size()); throws nothing.
  const DataSetBatchRow& row(std::size_t i) const { return rows_[i]; }
  // Field k of the batch, as DataSetBatchRow::firstField counts.
  // A row's fields lie one after another from its first.
  const std::string_view& field(std::size_t k) const { return fields_[k]; }

  // Adds a row of views that stay valid while the batch holds it: in bytes
  // that outlive the batch, or that keep() returned or hold() holds. Splits
  // text at every occurrence of separator (at none when separator is empty:
  // the row is one field). Only std::bad_alloc leaves, with the rows as
  // before the call.
  void add(std::string_view className, const std::vector<DataSetColumn>& columns,
           std::string_view id, std::string_view parent, std::string_view modified,
           std::string_view text, std::string_view separator);
  // A copy of bytes that the batch keeps until it is cleared or destroyed,
  // for rows added later. Only std::bad_alloc leaves.
  std::string_view keep(std::string_view bytes);
  // Holds bytes (shared, never changed) until the batch is cleared or
  // destroyed, for rows that refer to them.
  void hold(std::shared_ptr<const std::string> bytes);
  // Drops the rows from row rows on (rows <= size()); throws nothing.
  void dropFrom(std::size_t rows);
  // Drops every row and what they refer to, keeping the storage of copies
  // for the next ones.
  void clear();

 private:
  // Copies go to blocks that never move, so that a view of one survives
  // further copies and the batch's moves.
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size;
  };

  std::vector<DataSetBatchRow> rows_;
  std::vector<std::string_view> fields_;
  std::vector<Block> blocks_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // of it
  std::vector<std::shared_ptr<const std::string>> held_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETBATCH_P_H
