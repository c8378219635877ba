// RWOrdered: ordered vector of RWCollectable pointers (not owned; see
// clearAndDestroy), with bounds-checked access, searches by isEqual and a
// growth policy (BasicIncrementer::global() unless given). A single item is
// held inside the vector itself; storage is only allocated for the second
// one, and the capacity given to a constructor is a hint for that. Copies are
// shallow (they share the items). Holds at most 2^31-1 items. Used by one
// thread at a time.
#ifndef ZTXML_FOUNDATION_RWORDERED_H
#define ZTXML_FOUNDATION_RWORDERED_H

#include <cstddef>
#include <cstdint>

#include "Incrementer.h"
#include "RWCollection.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWOrdered : public RWCollection {
 public:
  explicit RWOrdered(std::size_t capacity = DEFAULT_CAPACITY) : RWOrdered(capacity, nullptr) {}
  RWOrdered(const RWOrdered& other);
  RWOrdered(RWOrdered&& other) noexcept;
  RWOrdered& operator=(const RWOrdered& other);
  RWOrdered& operator=(RWOrdered&& other) noexcept;
  // Frees the vector, not the items.
  ~RWOrdered() override;

  std::size_t entries() const override { return size_; }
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
  RWCollectable*& at(std::size_t i) { return (*this)[i]; }
  RWCollectable* at(std::size_t i) const { return (*this)[i]; }
  // The items in order (entries() of them); null when empty. Invalidated by any change.
  RWCollectable* const* data() const { return size_ != 0 ? slots() : nullptr; }

  // Adds item at the end; returns it.
  RWCollectable* append(RWCollectable* item) {
    if (!onHeap_ && size_ == 0) {
      single_ = item;
      size_ = 1;
      return item;
    }
    if (!onHeap_ || size_ == capacity_) grow(size_ + std::size_t{1});
    items_[size_++] = item;
    return item;
  }
  RWCollectable* insert(RWCollectable* item) override { return append(item); }
  // Inserts item before position i (i == entries() appends); throws RWBoundsErr for i > entries().
  RWCollectable* insertAt(std::size_t i, RWCollectable* item);
  // Removes and returns item i; throws RWBoundsErr unless i < entries().
  RWCollectable* removeAt(std::size_t i);
  // Position of the first item isEqual to target, RW_NPOS (-1 as int) when none.
  virtual std::size_t index(const RWCollectable* target) const;
  RWCollectable* find(const RWCollectable* target) const override;
  // Removes the first item isEqual to target and returns it; null when none.
  RWCollectable* remove(const RWCollectable* target);
  void clear() override { size_ = 0; }
  void clearAndDestroy() override;
  // Sets the capacity to n, but never below entries().
  void resize(std::size_t n);

 protected:
  RWOrdered(std::size_t capacity, const Incrementer* incrementer);
  // The items for reordering in place (entries() of them).
  RWCollectable** items() { return slots(); }
  // Makes the capacity at least n.
  void reserveTotal(std::size_t n) {
    if (onHeap_ ? n > capacity_ : n > 1) grow(n);
  }

 private:
  RWCollectable** slots() { return onHeap_ ? items_ : &single_; }
  RWCollectable* const* slots() const { return onHeap_ ? items_ : &single_; }
  [[noreturn]] void indexError(std::size_t i) const;
  void grow(std::size_t required);
  void reallocate(std::size_t capacity);
  void takeItemsOf(RWOrdered& other) noexcept;
  void freeHeap() noexcept;

  union {
    RWCollectable** items_;  // while onHeap_
    RWCollectable* single_;  // otherwise: the item, when size_ is 1
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ : 31;  // while !onHeap_: the hint for the first allocation
  std::uint32_t onHeap_ : 1;
  const Incrementer* incrementer_;
};

// Walks an RWOrdered from the start; the vector must not change meanwhile.
class ZTXML_EXPORT RWOrderedIterator {
 public:
  explicit RWOrderedIterator(const RWOrdered& ordered) : ordered_(ordered) {}
  // The next item, or null after the last.
  RWCollectable* operator()() {
    return next_ < ordered_.entries() ? ordered_.data()[next_++] : nullptr;
  }
  void reset() { next_ = 0; }

 private:
  const RWOrdered& ordered_;
  std::size_t next_ = 0;
};

#endif  // ZTXML_FOUNDATION_RWORDERED_H
