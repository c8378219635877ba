// ztxml::TreeList: the attribute and child lists of an element. An ordered
// vector of collectable pointers like RWOrdered (same bounds errors, searches
// and growth), in 16 bytes: no virtual table and, instead of a policy pointer,
// one bit choosing elementGrowth() or BasicIncrementer::global().
// A single item is held inline. Items are not owned, except by
// clearAndDestroy. Holds at most 2^31-1 items; growing past that throws
// std::length_error, running out of memory std::bad_alloc (nothing changes
// then). Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLTREELIST_H
#define ZTXML_DOM_ZTXMLTREELIST_H

#include <cstddef>
#include <cstdint>

#include "../foundation/MultiplyingIncrementer.h"
#include "../foundation/RWCollectable.h"
#include "../foundation/ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT TreeList {
 public:
  enum Growth { ELEMENT_GROWTH, BASIC_GROWTH };
  // capacity is a hint for the first allocation (none before a second item).
  TreeList(std::size_t capacity, Growth growth);
  TreeList(const TreeList&) = delete;
  TreeList& operator=(const TreeList&) = delete;
  // The multiplying policy (factor 2, from 4096 items by half, steps of at
  // least 4) of elements built with a parent and a name; built on first use.
  static const MultiplyingIncrementer& elementGrowth();

  // Takes other's items (and storage) and leaves other empty; keeps its growth.
  TreeList& operator=(TreeList&& other) noexcept;
  // Frees the vector, not the items.
  ~TreeList();

  std::size_t entries() const { return size_; }
  bool isEmpty() const { return size_ == 0; }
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
  // Inserts item before position i (i == entries() appends); throws RWBoundsErr for i > entries().
  RWCollectable* insertAt(std::size_t i, RWCollectable* item);
  // Removes and returns item i; throws RWBoundsErr unless i < entries().
  RWCollectable* removeAt(std::size_t i);
  // Position of the first item isEqual to target, RW_NPOS when none.
  std::size_t index(const RWCollectable* target) const;
  // Empties the list without deleting the items.
  void clear() { size_ = 0; }
  // Deletes every item (each must be held once) and empties the list.
  void clearAndDestroy();
  // Makes room for n more items without further allocation.
  void freeSpace(std::size_t n) {
    const std::size_t total = entries() + n;
    if (onHeap_ ? total > capacity_ : total > 1) grow(total);
  }
  // Sets the capacity to n, but never below entries().
  void resize(std::size_t n);

 private:
  RWCollectable** slots() { return onHeap_ ? items_ : &single_; }
  RWCollectable* const* slots() const { return onHeap_ ? items_ : &single_; }
  void boundsCheck(std::size_t i) const {
    if (i >= size_) indexError(i);
  }
  [[noreturn]] void indexError(std::size_t i) const;
  void grow(std::size_t required);
  void reallocate(std::size_t capacity);
  void freeHeap() noexcept;

  union {
    RWCollectable** items_;  // while onHeap_
    RWCollectable* single_;  // otherwise: the item, when size_ is 1
  };
  std::uint32_t size_ : 31;
  std::uint32_t basicGrowth_ : 1;
  std::uint32_t capacity_ : 31;  // while !onHeap_: the hint for the first allocation
  std::uint32_t onHeap_ : 1;
};

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLTREELIST_H
