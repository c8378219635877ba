// The batches of an answer read in pieces (DataSetPieces_p.h) on a thread of
// their own and taken in order by one puller, as the cursor takes them. The
// read waits while a batch is untaken, and before it adds a schema's columns
// until the puller holds no rows, so that rows the puller holds never change
// under it.
#ifndef ZTXML_RESULT_PIECEDBATCHES_P_H
#define ZTXML_RESULT_PIECEDBATCHES_P_H

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "AnswerSource_p.h"
#include "DataSetBatch_p.h"
#include "DataSetPieces_p.h"

namespace ztxml {

class PiecedBatches {
 public:
  // Starts reading source's text (in place) or the rest of its stream on a
  // thread of its own, with threads workers (1: none but that thread);
  // source and columns (as readBatchesInPieces() says) must outlive this.
  PiecedBatches(AnswerSource& source, ClassSelection selection, DataSetColumnsByClass& columns,
                unsigned threads);
  // Stops the read at its next batch and waits for its thread.
  ~PiecedBatches();
  PiecedBatches(const PiecedBatches&) = delete;
  PiecedBatches& operator=(const PiecedBatches&) = delete;

  // Empties into and puts the next batch there; false after the last. What
  // the read threw comes out here, once.
  bool take(DataSetBatch& into);
  // How the read ended; valid once take() answered false.
  const DataSetReadEnd& end() const { return end_; }

 private:
  class Handoff;
  void read(AnswerSource& source, ClassSelection selection, DataSetColumnsByClass& columns,
            unsigned threads);

  std::mutex mutex_;  // guards what follows but the thread
  std::condition_variable changed_;
  DataSetBatch ready_;
  bool full_ = false;      // ready_ holds a batch not yet taken
  bool pulling_ = false;   // the puller waits in take(), holding no rows
  bool finished_ = false;  // the read has ended
  bool stopping_ = false;
  std::exception_ptr thrown_;
  DataSetReadEnd end_{true, RWEString(), 0, 0};
  std::thread reader_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_PIECEDBATCHES_P_H
