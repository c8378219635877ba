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

constexpr std::size_t kMaxEntries = (std::uint32_t{1} << 31) - 1;

std::uint32_t hintOf(std::size_t capacity) {
  return static_cast<std::uint32_t>(capacity < kMaxEntries ? capacity : kMaxEntries);
}

}  // namespace

RWOrdered::RWOrdered(std::size_t capacity, const Incrementer* incrementer)
    : items_(nullptr), capacity_(hintOf(capacity)), onHeap_(0), incrementer_(incrementer) {}

RWOrdered::RWOrdered(const RWOrdered& other)
    : RWCollection(other),
      items_(nullptr),
      capacity_(other.size_),
      onHeap_(0),
      incrementer_(other.incrementer_) {
  reserveTotal(other.size_);
  if (other.size_ != 0) {
    std::memcpy(slots(), other.slots(), other.size_ * sizeof(RWCollectable*));
  }
  size_ = other.size_;
}

RWOrdered::RWOrdered(RWOrdered&& other) noexcept
    : RWCollection(other),
      items_(nullptr),
      capacity_(0),
      onHeap_(0),
      incrementer_(other.incrementer_) {
  takeItemsOf(other);
}

RWOrdered& RWOrdered::operator=(const RWOrdered& other) {
  if (this == &other) return *this;
  size_ = 0;
  if (other.size_ == 0) return *this;
  reserveTotal(other.size_);
  std::memcpy(slots(), other.slots(), other.size_ * sizeof(RWCollectable*));
  size_ = other.size_;
  return *this;
}

RWOrdered& RWOrdered::operator=(RWOrdered&& other) noexcept {
  if (this == &other) return *this;
  freeHeap();
  incrementer_ = other.incrementer_;
  takeItemsOf(other);
  return *this;
}

RWOrdered::~RWOrdered() { freeHeap(); }

void RWOrdered::takeItemsOf(RWOrdered& other) noexcept {
  // The storage (or the single item) moves over; other is left empty, without storage.
  items_ = other.items_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  onHeap_ = other.onHeap_;
  other.items_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
  other.onHeap_ = 0;
}

void RWOrdered::freeHeap() noexcept {
  if (onHeap_) std::free(items_);
  items_ = nullptr;
  onHeap_ = 0;
}

void RWOrdered::indexError(std::size_t i) const { RWBoundsErr::throwIndex(i, size_); }

void RWOrdered::reallocate(std::size_t capacity) {
  // Items are plain pointers, so realloc may move them (and, for large
  // vectors, remap pages instead of copying).
  RWCollectable* const single = onHeap_ ? nullptr : single_;
  void* moved = std::realloc(onHeap_ ? items_ : nullptr, capacity * sizeof(RWCollectable*));
  if (moved == nullptr) throw std::bad_alloc();
  items_ = static_cast<RWCollectable**>(moved);
  if (!onHeap_ && size_ != 0) items_[0] = single;
  onHeap_ = 1;
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void RWOrdered::grow(std::size_t required) {
  if (required > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  std::size_t capacity;
  if (!onHeap_ && capacity_ >= required) {
    capacity = capacity_;
  } else {
    const Incrementer& policy =
        incrementer_ != nullptr ? *incrementer_ : BasicIncrementer::global();
    capacity = policy.nextCapacity(onHeap_ ? capacity_ : 0, required);
    if (capacity > kMaxEntries) capacity = kMaxEntries;
    if (capacity < required) capacity = required;
  }
  reallocate(capacity);
}

RWCollectable* RWOrdered::insertAt(std::size_t i, RWCollectable* item) {
  if (i > size_) RWBoundsErr::throwIndex(i, size_);
  reserveTotal(size_ + std::size_t{1});
  RWCollectable** items = slots();
  std::memmove(items + i + 1, items + i, (size_ - i) * sizeof(RWCollectable*));
  items[i] = item;
  ++size_;
  return item;
}

RWCollectable* RWOrdered::removeAt(std::size_t i) {
  boundsCheck(i);
  RWCollectable** items = slots();
  RWCollectable* item = items[i];
  if (i + 1 < size_)
    std::memmove(items + i, items + i + 1, (size_ - i - 1) * sizeof(RWCollectable*));
  --size_;
  return item;
}

std::size_t RWOrdered::index(const RWCollectable* target) const {
  RWCollectable* const* items = slots();
  for (std::size_t i = 0; i < size_; ++i) {
    if (items[i] == target || (items[i] != nullptr && items[i]->isEqual(target))) return i;
  }
  return RW_NPOS;
}

RWCollectable* RWOrdered::find(const RWCollectable* target) const {
  const std::size_t i = RWOrdered::index(target);
  return i == RW_NPOS ? nullptr : slots()[i];
}

RWCollectable* RWOrdered::remove(const RWCollectable* target) {
  const std::size_t i = index(target);
  return i == RW_NPOS ? nullptr : removeAt(i);
}

void RWOrdered::clearAndDestroy() {
  // Emptied first, so an item's destructor that reads this vector sees it empty
  // (it must not add to it).
  RWCollectable** items = slots();
  const std::size_t n = size_;
  size_ = 0;
  for (std::size_t i = 0; i < n; ++i) delete items[i];
}

void RWOrdered::resize(std::size_t n) {
  if (n < size_) n = size_;
  if (n <= 1) {
    // Back to the inline slot.
    RWCollectable* const single = size_ != 0 ? slots()[0] : nullptr;
    freeHeap();
    single_ = single;
    capacity_ = static_cast<std::uint32_t>(n);
    return;
  }
  if (n > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  reallocate(n);
}
