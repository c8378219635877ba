#include "RWOrdered.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "BasicIncrementer.h"
#include "RWBoundsErr.h"

namespace {

constexpr std::size_t kMaxEntries = std::numeric_limits<std::uint32_t>::max();

std::uint32_t hintOf(std::size_t capacity) {
  return static_cast<std::uint32_t>(capacity < kMaxEntries ? capacity : kMaxEntries);
}

}  // namespace

RWOrdered::RWOrdered(std::size_t capacity, const Incrementer* incrementer)
    : capacity_(hintOf(capacity)), incrementer_(incrementer) {}

RWOrdered::RWOrdered(const RWOrdered& other)
    : RWCollection(other), capacity_(other.size_), incrementer_(other.incrementer_) {
  if (other.size_ == 0) return;
  reallocate(other.size_);
  std::memcpy(items_, other.items_, other.size_ * sizeof(RWCollectable*));
  size_ = other.size_;
}

RWOrdered::RWOrdered(RWOrdered&& other) noexcept
    : RWCollection(other),
      items_(std::exchange(other.items_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      incrementer_(other.incrementer_) {}

RWOrdered& RWOrdered::operator=(const RWOrdered& other) {
  if (this == &other) return *this;
  size_ = 0;
  if (other.size_ == 0) return *this;
  reserveTotal(other.size_);
  std::memcpy(items_, other.items_, other.size_ * sizeof(RWCollectable*));
  size_ = other.size_;
  return *this;
}

RWOrdered& RWOrdered::operator=(RWOrdered&& other) noexcept {
  if (this == &other) return *this;
  std::free(items_);
  items_ = std::exchange(other.items_, nullptr);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  incrementer_ = other.incrementer_;
  return *this;
}

RWOrdered::~RWOrdered() { std::free(items_); }

void RWOrdered::indexError(std::size_t i) const { RWBoundsErr::throwIndex(i, size_); }

void RWOrdered::reallocate(std::size_t capacity) {
  // Items are plain pointers, so realloc may move them (and, for large
  // vectors, remap pages instead of copying).
  void* moved = std::realloc(items_, capacity * sizeof(RWCollectable*));
  if (moved == nullptr) throw std::bad_alloc();
  items_ = static_cast<RWCollectable**>(moved);
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void RWOrdered::grow(std::size_t required) {
  if (required > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  std::size_t capacity;
  if (items_ == nullptr && capacity_ >= required) {
    capacity = capacity_;
  } else {
    const Incrementer& policy =
        incrementer_ != nullptr ? *incrementer_ : BasicIncrementer::global();
    capacity = policy.nextCapacity(items_ == nullptr ? 0 : capacity_, required);
    if (capacity > kMaxEntries) capacity = kMaxEntries;
    if (capacity < required) capacity = required;
  }
  reallocate(capacity);
}

RWCollectable* RWOrdered::insertAt(std::size_t i, RWCollectable* item) {
  if (i > size_) RWBoundsErr::throwIndex(i, size_);
  reserveTotal(size_ + std::size_t{1});
  std::memmove(items_ + i + 1, items_ + i, (size_ - i) * sizeof(RWCollectable*));
  items_[i] = item;
  ++size_;
  return item;
}

RWCollectable* RWOrdered::removeAt(std::size_t i) {
  boundsCheck(i);
  RWCollectable* item = items_[i];
  std::memmove(items_ + i, items_ + i + 1, (size_ - i - 1) * sizeof(RWCollectable*));
  --size_;
  return item;
}

std::size_t RWOrdered::index(const RWCollectable* target) const {
  for (std::size_t i = 0; i < size_; ++i) {
    if (items_[i] == target || (items_[i] != nullptr && items_[i]->isEqual(target))) return i;
  }
  return RW_NPOS;
}

RWCollectable* RWOrdered::find(const RWCollectable* target) const {
  const std::size_t i = RWOrdered::index(target);
  return i == RW_NPOS ? nullptr : items_[i];
}

RWCollectable* RWOrdered::remove(const RWCollectable* target) {
  const std::size_t i = index(target);
  return i == RW_NPOS ? nullptr : removeAt(i);
}

void RWOrdered::clearAndDestroy() {
  // Emptied first, so an item's destructor that reads this vector sees it empty
  // (it must not add to it).
  RWCollectable** items = items_;
  const std::size_t n = size_;
  size_ = 0;
  for (std::size_t i = 0; i < n; ++i) delete items[i];
}

void RWOrdered::resize(std::size_t n) {
  if (n < size_) n = size_;
  if (n == 0) {
    std::free(std::exchange(items_, nullptr));
    capacity_ = 0;
    return;
  }
  if (n > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  reallocate(n);
}
