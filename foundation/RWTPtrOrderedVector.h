// RWTPtrOrderedVector<T>: ordered vector of T pointers. It does not own them,
// except that clearAndDestroy deletes them. Not copyable (copies would share
// the pointers). Used by one thread at a time.
#ifndef ZTXML_FOUNDATION_RWTPTRORDEREDVECTOR_H
#define ZTXML_FOUNDATION_RWTPTRORDEREDVECTOR_H

#include <cstddef>
#include <vector>

#include "RWBoundsErr.h"

template <class T>
class RWTPtrOrderedVector {
 public:
  RWTPtrOrderedVector() = default;
  RWTPtrOrderedVector(const RWTPtrOrderedVector&) = delete;
  RWTPtrOrderedVector& operator=(const RWTPtrOrderedVector&) = delete;

  std::size_t entries() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  // Adds p at the end (not taken over).
  void append(T* p) { items_.push_back(p); }
  // Pointer i; throws RWBoundsErr (RWTOOL_INDEXERR) unless i < entries().
  T*& at(std::size_t i) {
    check(i);
    return items_[i];
  }
  T* const& at(std::size_t i) const {
    check(i);
    return items_[i];
  }
  // The first item equal (T::operator==) to *value, or null.
  T* find(const T* value) const {
    for (T* p : items_) {
      if (*p == *value) return p;
    }
    return nullptr;
  }
  // Deletes every item (each held once) and empties the vector.
  void clearAndDestroy() {
    std::vector<T*> doomed;
    doomed.swap(items_);
    for (T* p : doomed) delete p;
  }

 private:
  void check(std::size_t i) const {
    if (i >= items_.size()) RWBoundsErr::throwIndex(i, items_.size());
  }
  std::vector<T*> items_;
};

#endif  // ZTXML_FOUNDATION_RWTPTRORDEREDVECTOR_H
