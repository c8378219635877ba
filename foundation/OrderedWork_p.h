// Work on a run of pieces done on several threads, with the results handed
// back in the order the pieces came: the caller reads each piece, workers
// turn pieces into results, and the caller takes the results one by one.
// Memory is bounded by the slots in flight, each holding a piece and its
// result, whose storage is reused from one piece to the next.
#ifndef ZTXML_FOUNDATION_ORDEREDWORK_P_H
#define ZTXML_FOUNDATION_ORDEREDWORK_P_H

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ztxml {

// The number of cores the process may run on (the hardware's when that
// cannot be told), at least 1.
unsigned defaultThreadCount();

// The slots of pieces in flight and the workers that work them, by slot
// number. A slot is filled and submitted, worked, then taken by the caller
// and released, in order. One thread starts no worker: the caller works each
// piece when it waits for it.
class OrderedSlots {
 public:
  // Starts threads workers (none for 1) that run work(slot). Lets out the
  // system's error when a thread cannot start, with none left running.
  OrderedSlots(unsigned threads, std::size_t slots, std::function<void(std::size_t)> work);
  // Lets the pieces at work finish, drops the others and joins the workers.
  ~OrderedSlots();
  OrderedSlots(const OrderedSlots&) = delete;
  OrderedSlots& operator=(const OrderedSlots&) = delete;

  // The caller's side, on one thread.
  bool hasRoom() const { return submitted_ - taken_ < slotCount_; }
  bool empty() const { return submitted_ == taken_; }
  std::size_t nextSlot() const { return submitted_ % slotCount_; }
  // Hands the slot nextSlot() to the workers.
  void submit();
  // Waits until the oldest submitted piece is worked and answers its slot;
  // what its work threw comes out here instead, the slot released.
  std::size_t waitOldest();
  // Frees the oldest slot for a new piece.
  void release() { ++taken_; }
  // The slots submitted and not yet released, oldest first.
  std::size_t inFlight() const { return submitted_ - taken_; }
  std::size_t slotInFlight(std::size_t i) const { return (taken_ + i) % slotCount_; }

 private:
  enum class State : unsigned char { FREE, QUEUED, DONE };
  void workLoop();
  // Lets the pieces at work finish and joins the workers.
  void stop();

  const std::size_t slotCount_;
  const std::function<void(std::size_t)> work_;
  std::size_t submitted_ = 0;  // on the caller's thread only
  std::size_t taken_ = 0;      // on the caller's thread only
  std::mutex mutex_;           // guards what follows
  std::condition_variable queued_, done_;
  std::vector<State> states_;
  std::vector<std::exception_ptr> thrown_;
  std::size_t nextToWork_ = 0;   // pieces handed to a worker so far
  std::size_t queuedCount_ = 0;  // pieces submitted so far, as the workers see it
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The results of work(piece, result) on each piece that read(piece) gives, in
// order. read runs on the caller's thread, refilling a slot's piece (its
// storage kept from the piece before); work runs on the workers, on a slot's
// piece and result.
template <class Piece, class Result>
class InOrder {
 public:
  using Read = std::function<bool(Piece& piece)>;  // false at the end, piece then unused
  using Work = std::function<void(const Piece& piece, Result& result)>;

  InOrder(unsigned threads, std::size_t slots, Read read, Work work)
      : read_(std::move(read)),
        work_(std::move(work)),
        pieces_(slots),
        results_(slots),
        slots_(threads, slots, [this](std::size_t slot) { work_(pieces_[slot], results_[slot]); }) {
  }

  // The next piece's result, the caller's until the next call; null after the
  // last. What read throws, or what work threw on this piece, comes out here;
  // the reading may then go on no further.
  Result* next() {
    if (holding_) {
      slots_.release();
      holding_ = false;
    }
    while (!readAll_ && slots_.hasRoom()) {
      if (!read_(pieces_[slots_.nextSlot()])) {
        readAll_ = true;
        break;
      }
      slots_.submit();
    }
    if (slots_.empty()) return nullptr;
    const std::size_t slot = slots_.waitOldest();
    holding_ = true;
    return &results_[slot];
  }

  // Visits the pieces read and not yet done with, oldest first: the one whose
  // result the caller holds, and those read after it (workers may be at them).
  template <class Visit>
  void forEachLeft(Visit&& visit) const {
    for (std::size_t i = 0; i < slots_.inFlight(); ++i) visit(pieces_[slots_.slotInFlight(i)]);
  }

 private:
  const Read read_;
  const Work work_;
  std::vector<Piece> pieces_;
  std::vector<Result> results_;
  bool readAll_ = false;
  bool holding_ = false;  // the oldest slot's result is the caller's
  OrderedSlots slots_;    // last: its workers stop before the slots go
};

}  // namespace ztxml

#endif  // ZTXML_FOUNDATION_ORDEREDWORK_P_H
