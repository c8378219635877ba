// RWESortedVector: an RWSortedVector with a growth policy that may also be
// filled unsorted (append, or resize then append) and sorted once. Items are
// not owned (see clearAndDestroy).
#ifndef ZTXML_FOUNDATION_RWESORTEDVECTOR_H
#define ZTXML_FOUNDATION_RWESORTEDVECTOR_H

#include <cstddef>

#include "Incrementer.h"
#include "RWSortedVector.h"
#include "ZtxmlExport.h"

// Sort mode of RWESortedVector::sort; every mode sorts stably.
typedef int RWESVsortType;
// Order of two items for sort: negative, 0 or positive.
typedef int (*RWESVcompare)(const RWCollectable* a, const RWCollectable* b);

class ZTXML_EXPORT RWESortedVector : public RWSortedVector {
 public:
  // A null incrementer means BasicIncrementer::global(); the policy is not owned.
  explicit RWESortedVector(std::size_t capacity = DEFAULT_CAPACITY,
                           const Incrementer* incrementer = nullptr)
      : RWSortedVector(capacity, incrementer) {}
  // Sorts stably (equal items keep their order) by compare, or by the items'
  // own compareTo when compare is null.
  void sort(RWESVsortType type, RWESVcompare compare);
};

#endif  // ZTXML_FOUNDATION_RWESORTEDVECTOR_H
