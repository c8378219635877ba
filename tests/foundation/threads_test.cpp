/*
 * Tests the locking primitives with real threads: a condition tied to its monitor's mutex, a plain
 * lock and an atomic reference count. Results are read after the threads are joined, so they are
 * final. The tests wait on state rather than sleep, which keeps them independent of scheduling.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/RWAtomicReferenceCount.h"
#include "foundation/RWCondition.h"
#include "foundation/RWMutexLock.h"
#include "foundation/RWTMonitor.h"

namespace {

// A one-shot latch built the way the library's monitors are.
class Latch : public RWTMonitor<RWMutexLock> {
 public:
  // The base class is constructed before opened_, so its mutex already exists when the condition
  // takes it.
  Latch() : opened_(mutex()) {}
  void open() {
    RWMutexLock::LockGuard hold(mutex());
    // Set under the mutex, so the change cannot fall between a waiter's test of the flag and its
    // wait.
    open_ = true;
    opened_.signalAll();
  }
  void await() {
    // wait has to give the mutex up while blocked, or open could never enter. The loop tests the
    // flag again after a wakeup, which alone proves nothing.
    RWMutexLock::LockGuard hold(mutex());
    while (!open_) opened_.wait();
  }
  int waiting() {
    RWMutexLock::LockGuard hold(mutex());
    return waiting_;
  }
  void arrive() {
    RWMutexLock::LockGuard hold(mutex());
    ++waiting_;
  }

 private:
  RWCondition opened_;
  bool open_ = false;
  int waiting_ = 0;
};

TEST(RWCondition, SignalAllWakesEveryWaiter) {
  Latch latch;
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 8; ++i) {
    waiters.emplace_back([&] {
      // A count of 8 shows that the threads have started, not that they are blocked; a late one
      // finds open_ set and does not wait.
      latch.arrive();
      latch.await();
      ++woken;
    });
  }
  while (latch.waiting() < 8) std::this_thread::yield();
  latch.open();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 8);
  latch.await();  // an open latch returns at once
}

TEST(RWMutexLock, SerialisesUpdates) {
  RWMutexLock lock;
  long counter = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (int k = 0; k < 10000; ++k) {
        lock.acquire();
        // The counter is a plain long, so the lock alone keeps increments from being lost: 4 *
        // 10000 = 40000.
        ++counter;
        lock.release();
      }
    });
  }
  for (std::thread& t : workers) t.join();
  EXPECT_EQ(counter, 40000);
}

TEST(RWAtomicReferenceCount, RemoveReferenceReportsTheLastRelease) {
  RWAtomicReferenceCount count(1);
  std::atomic<int> lastSeen{0};
  std::vector<std::thread> holders;
  for (int i = 0; i < 4; ++i) {
    // Added before the thread starts, so the count cannot fall to the last reference while holders
    // are still being created.
    count.addReference();
    holders.emplace_back([&] {
      // The returned value is the count before the release, so 1 marks the last holder.
      if (count.removeReference() == 1) ++lastSeen;
    });
  }
  for (std::thread& t : holders) t.join();
  EXPECT_EQ(lastSeen.load(), 0);  // the first holder is still there
  EXPECT_EQ(count.removeReference(), 1u);
}

}  // namespace
