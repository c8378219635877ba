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
#include "PointerVector.h"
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

  std::size_t entries() const override { return items_.entries(); }
  // Throws RWBoundsErr unless i < entries().
  void boundsCheck(std::size_t i) const { items_.boundsCheck(i); }
  // Item i; throws RWBoundsErr unless i < entries().
  RWCollectable*& operator[](std::size_t i) { return items_[i]; }
  RWCollectable* operator[](std::size_t i) const { return items_[i]; }
  RWCollectable*& at(std::size_t i) { return items_[i]; }
  RWCollectable* at(std::size_t i) const { return items_[i]; }
  // The items in order (entries() of them); null when empty. Invalidated by any change.
  RWCollectable* const* data() const { return items_.data(); }
  // Adds item at the end; returns it.
  RWCollectable* append(RWCollectable* item) { return items_.append(item, growth()); }
  RWCollectable* insert(RWCollectable* item) override { return append(item); }
  // Inserts item before position i (i == entries() appends); throws RWBoundsErr for i > entries().
  RWCollectable* insertAt(std::size_t i, RWCollectable* item) {
    return items_.insertAt(i, item, growth());
  }
  // Removes and returns item i; throws RWBoundsErr unless i < entries().
  RWCollectable* removeAt(std::size_t i) { return items_.removeAt(i); }
  // Position of the first item isEqual to target, RW_NPOS (-1 as int) when none.
  virtual std::size_t index(const RWCollectable* target) const;
  RWCollectable* find(const RWCollectable* target) const override;
  // Removes the first item isEqual to target and returns it; null when none.
  RWCollectable* remove(const RWCollectable* target);
  void clear() override { items_.clear(); }
  void clearAndDestroy() override { items_.clearAndDestroy(); }
  // Sets the capacity to n, but never below entries().
  void resize(std::size_t n) { items_.resize(n); }

 protected:
  RWOrdered(std::size_t capacity, const Incrementer* incrementer)
      : items_(capacity), incrementer_(incrementer) {}
  // The items for reordering in place (entries() of them).
  RWCollectable** items() { return items_.slots(); }
  // Makes the capacity at least n.
  void reserveTotal(std::size_t n) { items_.reserveTotal(n, growth()); }

 private:
  const Incrementer& growth() const;

  ztxml::PointerVector items_;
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
