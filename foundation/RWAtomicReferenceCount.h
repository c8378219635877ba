// RWAtomicReferenceCount: a reference count changed atomically, so holders in
// several threads may add and remove references at once.
#ifndef ZTXML_FOUNDATION_RWATOMICREFERENCECOUNT_H
#define ZTXML_FOUNDATION_RWATOMICREFERENCECOUNT_H

#include <atomic>

class RWAtomicReferenceCount {
 public:
  explicit RWAtomicReferenceCount(unsigned initial = 0) : count_(initial) {}
  RWAtomicReferenceCount(const RWAtomicReferenceCount&) = delete;
  RWAtomicReferenceCount& operator=(const RWAtomicReferenceCount&) = delete;

  void addReference() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; returns the count as it stood before, so 1 means the
  // last reference went (and everything the other holders wrote is visible).
  unsigned removeReference() { return count_.fetch_sub(1, std::memory_order_acq_rel); }

 private:
  std::atomic<unsigned> count_;
};

#endif  // ZTXML_FOUNDATION_RWATOMICREFERENCECOUNT_H
