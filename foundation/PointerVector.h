// ztxml::PointerVector: the storage of the ordered vectors of collectable
// pointers (RWOrdered, an element's lists) in 16 bytes: bounds-checked access,
// searches by isEqual, a single item held inline (storage is only allocated
// for the second one; the capacity given to the constructor is a hint for
// that), and one spare bit its owner may use. Operations that may grow take
// the growth policy. Items are not owned, except by clearAndDestroy. Holds at
// most 2^31-1 items: growing past that throws std::length_error, running out
// of memory std::bad_alloc, and nothing changes then. Used by one thread at a
// time.
#ifndef ZTXML_FOUNDATION_POINTERVECTOR_H
#define ZTXML_FOUNDATION_POINTERVECTOR_H

#include <cstddef>
#include <cstdint>

#include "Incrementer.h"
#include "RWCollectable.h"
#include "ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT PointerVector {
 public:
  explicit PointerVector(std::size_t capacity);
  PointerVector(const PointerVector&) = delete;
  PointerVector& operator=(const PointerVector&) = delete;
  // Frees the vector, not the items.
  ~PointerVector() { freeHeap(); }

  std::size_t entries() const { return size_; }
  // Throws RWBoundsErr unless i < entries().
  void boundsCheck(std::size_t i) const {
    if (i >= size_) indexError(i);
  }
  // Item i; throws RWBoundsErr unless i < entries().
  RWCollectable*& operator[](std::size_t i) {
    boundsCheck(i);
    return slots()[i];
  }
  RWCollectable* operator[](std::size_t i) const {
    boundsCheck(i);
    return slots()[i];
  }
  // The items in order (entries() of them); null when empty. Invalidated by any change.
  RWCollectable* const* data() const { return size_ != 0 ? slots() : nullptr; }
  // The items for reordering in place (entries() of them).
  RWCollectable** slots() { return onHeap_ ? items_ : &single_; }
  RWCollectable* const* slots() const { return onHeap_ ? items_ : &single_; }
  // Adds item at the end; returns it.
  RWCollectable* append(RWCollectable* item, const Incrementer& growth) {
    if (!onHeap_ && size_ == 0) {
      single_ = item;
      size_ = 1;
      return item;
    }
    if (!onHeap_ || size_ == capacity_) grow(size_ + std::size_t{1}, growth);
    items_[size_] = item;
    size_ = size_ + 1;
    return item;
  }
  // Inserts item before position i (i == entries() appends); throws RWBoundsErr for i > entries().
  RWCollectable* insertAt(std::size_t i, RWCollectable* item, const Incrementer& growth);
  // Removes and returns item i; throws RWBoundsErr unless i < entries().
  RWCollectable* removeAt(std::size_t i);
  // Position of the first item isEqual to target, RW_NPOS when none.
  std::size_t index(const RWCollectable* target) const;
  // Empties the vector without deleting the items; the storage stays.
  void clear() { size_ = 0; }
  // Deletes every item (each must be held once) and empties the vector.
  void clearAndDestroy();
  // Makes the capacity at least n.
  void reserveTotal(std::size_t n, const Incrementer& growth) {
    if (onHeap_ ? n > capacity_ : n > 1) grow(n, growth);
  }
  // Sets the capacity to n, but never below entries().
  void resize(std::size_t n);
  // Replaces the items by other's, making room for them in one step.
  void assign(const PointerVector& other, const Incrementer& growth);
  // Takes other's items and storage, freeing its own; other is left empty,
  // without storage. The spare bits stay where they are.
  void take(PointerVector& other) noexcept;

  bool spareBit() const { return spare_ != 0; }
  void setSpareBit(bool on) { spare_ = on ? 1 : 0; }

 private:
  [[noreturn]] void indexError(std::size_t i) const;
  void grow(std::size_t required, const Incrementer& growth);
  void reallocate(std::size_t capacity);
  void freeHeap() noexcept;

  union {
    RWCollectable** items_;  // while onHeap_
    RWCollectable* single_;  // otherwise: the item, when size_ is 1
  };
  std::uint32_t size_ : 31;
  std::uint32_t spare_ : 1;
  std::uint32_t capacity_ : 31;  // while !onHeap_: the hint for the first allocation
  std::uint32_t onHeap_ : 1;
};

}  // namespace ztxml

#endif  // ZTXML_FOUNDATION_POINTERVECTOR_H
