#include "DataSetBatch_p.h"

#include <cstring>

namespace ztxml {

DataSetBatch::Span DataSetBatch::keep(std::string_view bytes, Span last) {
  // Class names and separators mostly repeat the row before.
  if (last.size == bytes.size() &&
      std::memcmp(bytes_.data() + last.begin, bytes.data(), bytes.size()) == 0) {
    return last;
  }
  const Span span{bytes_.size(), bytes.size()};
  bytes_.append(bytes.data(), bytes.size());
  return span;
}

void DataSetBatch::add(std::string_view className, const std::vector<DataSetColumn>& columns,
                       std::string_view id, std::string_view parent, std::string_view modified,
                       std::string_view text, std::string_view separator) {
  const std::size_t bytesBefore = bytes_.size();
  const std::size_t fieldsBefore = fields_.size();
  try {
    const Entry* last = rows_.empty() ? nullptr : &rows_.back();
    Entry e;
    e.className = keep(className, last ? last->className : Span{0, 0});
    e.separator = keep(separator, last ? last->separator : Span{0, 0});
    e.id = keep(id, Span{0, 0});
    e.parent = keep(parent, Span{0, 0});
    e.modified = keep(modified, Span{0, 0});
    e.text = keep(text, Span{0, 0});
    e.columns = &columns;
    e.firstField = fields_.size();
    std::size_t begin = 0;
    if (!separator.empty()) {
      for (std::size_t at; (at = text.find(separator, begin)) != std::string_view::npos;
           begin = at + separator.size()) {
        fields_.push_back({e.text.begin + begin, at - begin});
      }
    }
    fields_.push_back({e.text.begin + begin, text.size() - begin});
    e.fieldCount = fields_.size() - e.firstField;
    rows_.push_back(e);
  } catch (...) {
    bytes_.resize(bytesBefore);
    fields_.resize(fieldsBefore);
    throw;
  }
}

void DataSetBatch::clear() {
  bytes_.clear();
  rows_.clear();
  fields_.clear();
}

}  // namespace ztxml
