#include "DataBuffer.h"

#include <stdexcept>

void DataBuffer::grow(std::size_t more) {
  if (more > bytes_.max_size() - length_) throw std::length_error("DataBuffer: text too long");
  std::size_t capacity = bytes_.size() < 64 ? 64 : bytes_.size();
  while (capacity - length_ < more) {
    capacity = capacity > bytes_.max_size() / 2 ? length_ + more : capacity * 2;
  }
  bytes_.resize(capacity);
}
