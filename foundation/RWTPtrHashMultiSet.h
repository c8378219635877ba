// RWTPtrHashMultiSet<T, H, E>: hashed multiset of T pointers, hashed with H
// and compared with E on the pointed-to values. It does not own them, except
// that clearAndDestroy deletes them. Not copyable. One thread at a time.
#ifndef ZTXML_FOUNDATION_RWTPTRHASHMULTISET_H
#define ZTXML_FOUNDATION_RWTPTRHASHMULTISET_H

#include <cstddef>
#include <unordered_set>
#include <vector>

template <class T, class H, class E>
class RWTPtrHashMultiSet {
 public:
  // Starts with room for buckets buckets (at least 1).
  explicit RWTPtrHashMultiSet(std::size_t buckets) : items_(buckets > 0 ? buckets : 1) {}
  RWTPtrHashMultiSet(const RWTPtrHashMultiSet&) = delete;
  RWTPtrHashMultiSet& operator=(const RWTPtrHashMultiSet&) = delete;

  std::size_t entries() const { return items_.size(); }
  // Adds p (not taken over); equal values may be held more than once.
  void insert(T* p) { items_.insert(p); }
  // An item whose value equals *value, or null.
  T* find(const T* value) const {
    const auto it = items_.find(const_cast<T*>(value));
    return it == items_.end() ? nullptr : *it;
  }
  // Deletes every item (each held once) and empties the set.
  void clearAndDestroy() {
    std::vector<T*> doomed(items_.begin(), items_.end());
    items_.clear();
    for (T* p : doomed) delete p;
  }

 private:
  struct HashValue {
    std::size_t operator()(const T* p) const { return H()(*p); }
  };
  struct EqualValue {
    bool operator()(const T* a, const T* b) const { return E()(*a, *b); }
  };
  std::unordered_multiset<T*, HashValue, EqualValue> items_;
};

#endif  // ZTXML_FOUNDATION_RWTPTRHASHMULTISET_H
