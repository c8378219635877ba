// RWMutexLock: a non-recursive mutex. acquire blocks until the lock is held;
// the holder calls release. LockGuard holds it for a scope. Not copyable.
#ifndef ZTXML_FOUNDATION_RWMUTEXLOCK_H
#define ZTXML_FOUNDATION_RWMUTEXLOCK_H

#include <mutex>

#include "ZtxmlExport.h"

class ZTXML_EXPORT RWMutexLock {
 public:
  constexpr RWMutexLock() noexcept = default;
  RWMutexLock(const RWMutexLock&) = delete;
  RWMutexLock& operator=(const RWMutexLock&) = delete;

  void acquire() { mutex_.lock(); }
  void release() { mutex_.unlock(); }

  // Acquires the lock on construction and releases it on destruction.
  class LockGuard {
   public:
    explicit LockGuard(RWMutexLock& lock) : lock_(lock) { lock_.acquire(); }
    ~LockGuard() { lock_.release(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

   private:
    RWMutexLock& lock_;
  };

 private:
  friend class RWCondition;
  std::mutex mutex_;
};

#endif  // ZTXML_FOUNDATION_RWMUTEXLOCK_H
