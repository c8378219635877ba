// RWSortedVector: an RWOrdered kept in ascending compareTo order by insert;
// index is a binary search. Items are not owned (see clearAndDestroy).
#ifndef ZTXML_FOUNDATION_RWSORTEDVECTOR_H
#define ZTXML_FOUNDATION_RWSORTEDVECTOR_H

#include <cstddef>

#include "RWOrdered.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWSortedVector : public RWOrdered {
 public:
  explicit RWSortedVector(std::size_t capacity = DEFAULT_CAPACITY) : RWOrdered(capacity) {}
  // Inserts item after every item that compares equal to it (so equal items
  // keep their insertion order); returns it.
  RWCollectable* insert(RWCollectable* item) override;
  // Position of the first item that compares equal (compareTo 0) to target,
  // RW_NPOS when none. The vector must be sorted.
  std::size_t index(const RWCollectable* target) const override;

 protected:
  RWSortedVector(std::size_t capacity, const Incrementer* incrementer)
      : RWOrdered(capacity, incrementer) {}
  // The order of the vector: a before b.
  static bool before(const RWCollectable* a, const RWCollectable* b) { return a->compareTo(b) < 0; }
};

#endif  // ZTXML_FOUNDATION_RWSORTEDVECTOR_H
