/*
 * Runs jobs over a ring of slots and hands them back in submission order, even when later ones
 * finish first. submit queues a slot, workLoop claims queued slots in turn and runs them unlocked,
 * and waitOldest blocks until the oldest is done. The caller's counters are used outside the
 * mutex, so submit and waitOldest belong to one thread.
 */
#include "OrderedWork_p.h"

#include <sched.h>

namespace ztxml {

unsigned defaultThreadCount() {
  // The cores this process may run on (taskset narrows them), else the hardware's.
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cores));
  }
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

OrderedSlots::OrderedSlots(unsigned threads, std::size_t slots,
                           std::function<void(std::size_t)> work)
    : slotCount_(slots == 0 ? 1 : slots),
      work_(std::move(work)),
      states_(slotCount_, State::FREE),
      thrown_(slotCount_) {
  // Without workers, submit only marks the slot and waitOldest runs the job itself.
  if (threads <= 1) return;
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { workLoop(); });
  } catch (...) {
    // No destructor runs after a throwing constructor, and destroying a joinable thread terminates
    // the program, so the started ones are joined here.
    stop();
    throw;
  }
}

OrderedSlots::~OrderedSlots() { stop(); }

void OrderedSlots::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void OrderedSlots::submit() {
  const std::size_t slot = nextSlot();
  ++submitted_;
  if (workers_.empty()) {
    states_[slot] = State::QUEUED;
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    states_[slot] = State::QUEUED;
    ++queuedCount_;
  }
  queued_.notify_one();
}

std::size_t OrderedSlots::waitOldest() {
  const std::size_t slot = taken_ % slotCount_;
  if (workers_.empty()) {
    states_[slot] = State::FREE;
    try {
      work_(slot);
    } catch (...) {
      release();
      throw;
    }
    return slot;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return states_[slot] == State::DONE; });
  states_[slot] = State::FREE;
  // The exchange empties the entry, so a later job in this slot does not inherit the exception.
  if (std::exception_ptr thrown = std::exchange(thrown_[slot], nullptr)) {
    lock.unlock();
    release();
    std::rethrow_exception(thrown);
  }
  return slot;
}

void OrderedSlots::workLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || nextToWork_ < queuedCount_; });
    // Tested before the queue: jobs still unclaimed at destruction never run.
    if (stopping_) return;
    // With 4 slots, count 5 claims slot 1.
    const std::size_t slot = nextToWork_++ % slotCount_;
    lock.unlock();
    std::exception_ptr thrown;
    try {
      work_(slot);
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    thrown_[slot] = thrown;
    states_[slot] = State::DONE;
    done_.notify_all();
  }
}

}  // namespace ztxml
