/*
 * Runs the read of an answer on a thread of its own while take() pulls its batches one at a time.
 * The two threads meet at one slot, ready_: full_ tells whether it holds a batch, and the mutex
 * and changed_ guard the exchange. The read waits while the slot is full, and its end or exception
 * is kept until take() finds the slot empty.
 */
#include "PiecedBatches_p.h"

#include <optional>
#include <string_view>
#include <utility>

namespace ztxml {

namespace {

// Thrown on the reading thread to leave a read the puller gave up.
struct Stopped {};

}  // namespace

// The read's side: hands each batch over, waiting for room.
class PiecedBatches::Handoff final : public DataSetBatchSink {
 public:
  explicit Handoff(PiecedBatches& owner) : owner_(owner) {}

  void batch(DataSetBatch& rows) override {
    // An empty batch must not fill the slot, or take() would return true without rows.
    if (rows.empty()) return;
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    owner_.changed_.wait(lock, [&] { return owner_.stopping_ || !owner_.full_; });
    if (owner_.stopping_) throw Stopped();
    std::swap(owner_.ready_, rows);
    rows.clear();
    owner_.full_ = true;
    owner_.changed_.notify_all();
  }

  void rowsBeforeSchema(DataSetBatch& rows) override {
    batch(rows);
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    // Waits until the puller has taken the last batch and come back to take(), which clears the
    // rows it held. Only then does the read go on to the schema, with the puller blocked and no
    // earlier rows in use.
    owner_.changed_.wait(lock,
                         [&] { return owner_.stopping_ || (!owner_.full_ && owner_.pulling_); });
    if (owner_.stopping_) throw Stopped();
  }

  void classEnded(ZtXMLElement&) override {}

 private:
  PiecedBatches& owner_;
};

// The thread keeps references to source and columns, so both must outlive this object, whose
// destructor joins it.
PiecedBatches::PiecedBatches(AnswerSource& source, ClassSelection selection,
                             DataSetColumnsByClass& columns, unsigned threads)
    : reader_([this, &source, selection, &columns, threads] {
        read(source, selection, columns, threads);
      }) {}

PiecedBatches::~PiecedBatches() {
  {
    // Set under the lock so that a waiting read cannot miss the wake-up; it then leaves by
    // throwing Stopped.
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void PiecedBatches::read(AnswerSource& source, ClassSelection selection,
                         DataSetColumnsByClass& columns, unsigned threads) {
  Handoff handoff(*this);
  DataSetReadEnd end{true, RWEString(), 0, 0};
  std::exception_ptr thrown;
  try {
    if (std::istream* const in = source.stream()) {
      end = readBatchesInPieces(*in, selection, handoff, columns, threads);
    } else {
      end = readBatchesInPieces(source.text().value_or(std::string_view()), selection, handoff,
                                columns, threads, kPieceBytes,
                                [&source](std::size_t offset) { source.passed(offset); });
    }
  } catch (const Stopped&) {
  } catch (...) {
    thrown = std::current_exception();
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  end_ = std::move(end);
  thrown_ = thrown;
  finished_ = true;
  changed_.notify_all();
}

bool PiecedBatches::take(DataSetBatch& into) {
  into.clear();
  std::unique_lock<std::mutex> lock(mutex_);
  pulling_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return full_ || finished_; });
  pulling_ = false;
  // The slot is looked at before the end, so a batch handed over before an exception still comes
  // out first.
  if (full_) {
    std::swap(into, ready_);
    full_ = false;
    changed_.notify_all();
    return true;
  }
  // The exception is given out once; a later call returns false.
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  return false;
}

}  // namespace ztxml
