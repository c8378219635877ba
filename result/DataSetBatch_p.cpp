/*
 * Splits each row's text into views appended to one flat array shared by all rows, and packs
 * copied bytes into reusable blocks. Bytes that need keep() or hold() go through it before add(),
 * which stores only views.
 */
#include "DataSetBatch_p.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ztxml {

namespace {

// Bytes of a block of copies, unless one copy needs more.
constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

void DataSetBatch::add(std::string_view className, const std::vector<DataSetColumn>& columns,
                       std::string_view id, std::string_view parent, std::string_view modified,
                       std::string_view text, std::string_view separator) {
  // Both the new row's firstField and the mark to roll back to.
  const std::size_t first = fields_.size();
  try {
    std::size_t begin = 0;
    if (separator.size() == 1) {
      // The common separator: one byte, found without a search per field.
      const char s = separator[0];
      for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != s) continue;
        fields_.push_back(text.substr(begin, at - begin));
        begin = at + 1;
      }
    } else if (!separator.empty()) {
      for (std::size_t at; (at = text.find(separator, begin)) != std::string_view::npos;
           begin = at + separator.size()) {
        fields_.push_back(text.substr(begin, at - begin));
      }
    }
    // The rest after the last separator is a field even when empty: "a;b;" split at ';' gives "a",
    // "b" and "", and empty text gives one field.
    fields_.push_back(text.substr(begin));
    rows_.push_back({className, &columns, id, parent, modified, text, separator, first,
                     fields_.size() - first});
  } catch (...) {
    fields_.resize(first);
    throw;
  }
}

std::string_view DataSetBatch::keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Skips blocks with too little room left: with 100 bytes free, a 200-byte copy moves on, and
  // those 100 stay unused until clear().
  while (block_ < blocks_.size() && blocks_[block_].size - used_ < bytes.size()) {
    ++block_;
    used_ = 0;
  }
  if (block_ == blocks_.size()) {
    const std::size_t size = std::max(kBlockBytes, bytes.size());
    blocks_.push_back({std::unique_ptr<char[]>(new char[size]), size});
    used_ = 0;
  }
  char* const at = blocks_[block_].bytes.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return {at, bytes.size()};
}

void DataSetBatch::hold(std::shared_ptr<const std::string> bytes) {
  held_.push_back(std::move(bytes));
}

void DataSetBatch::dropFrom(std::size_t rows) {
  if (rows == rows_.size()) return;
  // Fields lie in row order, so cutting at the first dropped row's firstField removes exactly the
  // dropped rows' fields.
  fields_.resize(rows_[rows].firstField);
  rows_.resize(rows);
}

void DataSetBatch::clear() {
  rows_.clear();
  fields_.clear();
  // Later copies overwrite the blocks from the start, so no earlier view may still be in use.
  block_ = 0;
  used_ = 0;
  held_.clear();
}

}  // namespace ztxml
