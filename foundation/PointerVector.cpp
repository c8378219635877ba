/*
 * Stores pointers either in one inline slot or in a realloc-managed block, with onHeap_ telling
 * which union member is live. Growth passes through grow, which picks a capacity, and then
 * reallocate, which moves the items. resize calls reallocate directly and can also return to the
 * inline slot.
 */
#include "PointerVector.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

#include "RWBoundsErr.h"

namespace ztxml {

namespace {

// 2147483647, the largest value the 31-bit size_ and capacity_ fields can hold.
constexpr std::size_t kMaxEntries = (std::uint32_t{1} << 31) - 1;

}  // namespace

PointerVector::PointerVector(std::size_t capacity)
    : items_(nullptr),
      size_(0),
      spare_(0),
      capacity_(static_cast<std::uint32_t>(capacity < kMaxEntries ? capacity : kMaxEntries)),
      onHeap_(0) {}

void PointerVector::take(PointerVector& other) noexcept {
  if (this == &other) return;
  freeHeap();
  items_ = other.items_;
  size_ = other.size_;
  capacity_ = other.capacity_;
  onHeap_ = other.onHeap_;
  // Dropping other's claim on the block keeps it from being freed twice.
  other.items_ = nullptr;
  other.size_ = 0;
  other.capacity_ = 0;
  other.onHeap_ = 0;
}

void PointerVector::assign(const PointerVector& other, const Incrementer& growth) {
  if (this == &other) return;
  size_ = 0;
  if (other.size_ == 0) return;
  reserveTotal(other.size_, growth);
  // slots() is asked only after the reserve, which may switch from the inline slot to the heap or
  // move the block.
  std::memcpy(slots(), other.slots(), other.size_ * sizeof(RWCollectable*));
  size_ = other.size_;
}

void PointerVector::freeHeap() noexcept {
  if (onHeap_) std::free(items_);
  items_ = nullptr;
  onHeap_ = 0;
}

void PointerVector::indexError(std::size_t i) const { RWBoundsErr::throwIndex(i, size_); }

void PointerVector::reallocate(std::size_t capacity) {
  // Items are plain pointers, so realloc may move them (and, for large
  // vectors, remap pages instead of copying).
  RWCollectable* const single = onHeap_ ? nullptr : single_;
  void* moved = std::realloc(onHeap_ ? items_ : nullptr, capacity * sizeof(RWCollectable*));
  // A failed realloc leaves the old block valid and no field has changed yet, so the vector stays
  // as it was.
  if (moved == nullptr) throw std::bad_alloc();
  items_ = static_cast<RWCollectable**>(moved);
  // The inline item had to be saved earlier, because storing items_ overwrites the union it shares
  // with single_.
  if (!onHeap_ && size_ != 0) items_[0] = single;
  onHeap_ = 1;
  capacity_ = static_cast<std::uint32_t>(capacity);
}

void PointerVector::grow(std::size_t required, const Incrementer& growth) {
  if (required > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  // On leaving the inline slot, a large enough constructor hint is used as is: hint 10 with
  // required 2 allocates 10 slots. With hint 1 the policy is asked instead, starting from 0.
  std::size_t capacity = capacity_;
  if (onHeap_ || capacity < required) {
    capacity = growth.nextCapacity(onHeap_ ? capacity_ : 0, required);
    if (capacity > kMaxEntries) capacity = kMaxEntries;
    if (capacity < required) capacity = required;
  }
  reallocate(capacity);
}

RWCollectable* PointerVector::insertAt(std::size_t i, RWCollectable* item,
                                       const Incrementer& growth) {
  if (i > size_) RWBoundsErr::throwIndex(i, size_);
  reserveTotal(size_ + std::size_t{1}, growth);
  RWCollectable** items = slots();
  // The ranges overlap, hence memmove: inserting at 1 among 4 items shifts 3 of them up.
  std::memmove(items + i + 1, items + i, (size_ - i) * sizeof(RWCollectable*));
  items[i] = item;
  size_ = size_ + 1;
  return item;
}

RWCollectable* PointerVector::removeAt(std::size_t i) {
  boundsCheck(i);
  RWCollectable** items = slots();
  RWCollectable* item = items[i];
  std::memmove(items + i, items + i + 1, (size_ - i - 1) * sizeof(RWCollectable*));
  size_ = size_ - 1;
  return item;
}

std::size_t PointerVector::index(const RWCollectable* target) const {
  RWCollectable* const* items = slots();
  for (std::size_t i = 0; i < size_; ++i) {
    // The pointer test comes first, so a null target finds a null item, and isEqual is not called
    // on a null item.
    if (items[i] == target || (items[i] != nullptr && items[i]->isEqual(target))) return i;
  }
  return RW_NPOS;
}

void PointerVector::clearAndDestroy() {
  // Emptied first, so an item's destructor that reads this vector sees it
  // empty (it must not add to it).
  RWCollectable** items = slots();
  const std::size_t n = size_;
  size_ = 0;
  for (std::size_t i = 0; i < n; ++i) delete items[i];
}

void PointerVector::resize(std::size_t n) {
  // A request below the item count is raised to it: resize(0) reallocates to 3 when 3 items are
  // held, and goes inline when 1 is.
  if (n < size_) n = size_;
  if (n <= 1) {
    // Back to the inline slot.
    RWCollectable* const single = size_ != 0 ? slots()[0] : nullptr;
    // Nulls the union, so the surviving item is read out before this call and stored back after
    // it.
    freeHeap();
    single_ = single;
    capacity_ = static_cast<std::uint32_t>(n);
    return;
  }
  if (n > kMaxEntries) throw std::length_error("RWOrdered: too many entries");
  reallocate(n);
}

}  // namespace ztxml
