// RWCondition: a condition variable bound to an RWMutexLock that the caller
// owns and that must outlive it. wait and signal are called with the mutex held.
#ifndef ZTXML_FOUNDATION_RWCONDITION_H
#define ZTXML_FOUNDATION_RWCONDITION_H

#include <condition_variable>

#include "RWMutexLock.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWCondition {
 public:
  explicit RWCondition(RWMutexLock& mutex) : mutex_(mutex) {}
  RWCondition(const RWCondition&) = delete;
  RWCondition& operator=(const RWCondition&) = delete;

  // Releases the mutex (which the caller holds), waits for a signal and takes
  // the mutex again. May wake without a signal: callers wait in a loop on their state.
  void wait() {
    std::unique_lock<std::mutex> held(mutex_.mutex_, std::adopt_lock);
    changed_.wait(held);
    held.release();
  }
  // Wakes every waiter.
  void signalAll() { changed_.notify_all(); }

 private:
  RWMutexLock& mutex_;
  std::condition_variable changed_;
};

#endif  // ZTXML_FOUNDATION_RWCONDITION_H
