// Pieces worked on several threads come back in the order they were read,
// with no more of them in flight than there are slots, and a reading stopped
// early or by an exception shuts down cleanly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/OrderedWork_p.h"

namespace {

using ztxml::InOrder;

// A result starts at -1, a number no piece carries, so one handed out before any work was done on
// it fails the comparison with the expected number.
struct Result {
  int number = -1;
  std::thread::id worker;
};

// Reads pieces 0 .. count-1, each worked into its number after a pause that
// differs from piece to piece, so that later pieces often finish first.
class Counting {
 public:
  Counting(unsigned threads, std::size_t slots, int count, int throwAt = -1)
      : count_(count),
        slots_(slots),
        inOrder_(
            threads, slots,
            [this](int& piece) {
              // The counters read_ and taken_ are plain ints without a lock. The class therefore
              // relies on this function not running while next() raises taken_ on the caller's
              // thread.
              if (read_ == count_) return false;
              // The check runs before the new piece is counted. With 3 slots and 2 results taken,
              // read_ may stand at 5 at most here, because the held result already counts as
              // taken.
              EXPECT_LE(read_ - taken_, static_cast<int>(slots_)) << "too many in flight";
              piece = read_++;
              return true;
            },
            [throwAt](const int& piece, Result& result) {
              // The product modulo 300 scatters the pauses: pieces 0 to 3 wait 0, 119, 238 and 57
              // microseconds. Piece 3 can thus finish before piece 2 when several threads work,
              // which puts the ordering to the test.
              std::this_thread::sleep_for(std::chrono::microseconds((piece * 7919) % 300));
              if (piece == throwAt) throw std::runtime_error("piece " + std::to_string(piece));
              result.number = piece;
              result.worker = std::this_thread::get_id();
            }) {}

  Result* next() {
    Result* result = inOrder_.next();
    if (result != nullptr) ++taken_;
    return result;
  }
  int read() const { return read_; }

 private:
  const int count_;
  const std::size_t slots_;
  int read_ = 0;
  int taken_ = 0;  // the results taken, the one held included
  // Declared last, so it is built after the counters its callbacks use and destroyed before them.
  // Moved further up, it could call back into members that are not initialised yet or are already
  // gone.
  InOrder<int, Result> inOrder_;
};

TEST(OrderedWork, ResultsComeInTheOrderOfThePieces) {
  struct Case {
    unsigned threads;
    std::size_t slots;
    int count;
  };
  // The cases cover one thread, more slots than threads, fewer slots than threads (3 threads, 1
  // slot), a source with no piece at all and one with a single piece.
  for (const Case c : {Case{1, 1, 50}, Case{2, 3, 200}, Case{4, 8, 500}, Case{3, 1, 40},
                       Case{4, 16, 0}, Case{2, 4, 1}}) {
    Counting counting(c.threads, c.slots, c.count);
    int expected = 0;
    while (Result* result = counting.next()) {
      ASSERT_EQ(result->number, expected++) << c.threads << " threads";
    }
    EXPECT_EQ(expected, c.count);
    EXPECT_EQ(counting.next(), nullptr) << "the end stays the end";
  }
}

TEST(OrderedWork, OneThreadWorksOnTheCallersThreadAndMoreOnOthers) {
  for (unsigned threads : {1u, 3u}) {
    Counting counting(threads, 4, 20);
    while (Result* result = counting.next()) {
      EXPECT_EQ(result->worker == std::this_thread::get_id(), threads == 1) << threads;
    }
  }
}

TEST(OrderedWork, WhatWorkThrowsComesOutAtItsPieceAfterTheResultsBefore) {
  for (unsigned threads : {1u, 2u, 4u}) {
    // Piece 37 throws in the work function. Pieces 0 to 36 must still be handed out first, so
    // exactly 37 results are taken, however early a worker met the exception.
    Counting counting(threads, 6, 100, 37);
    int taken = 0;
    try {
      while (Result* result = counting.next()) {
        ASSERT_EQ(result->number, taken++);
      }
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& thrown) {
      EXPECT_STREQ(thrown.what(), "piece 37");
    }
    EXPECT_EQ(taken, 37) << threads << " threads";
  }
}

TEST(OrderedWork, WhatReadThrowsComesOutOfNext) {
  for (unsigned threads : {1u, 3u}) {
    int read = 0;
    InOrder<int, int> inOrder(
        threads, 4,
        [&read](int& piece) {
          // Nine pieces, 0 to 8, are read before the tenth call throws. How many of their results
          // come out ahead of the exception is left open, so the test asks only for at most 9, in
          // order.
          if (read == 9) throw std::runtime_error("read failed");
          piece = read++;
          return true;
        },
        [](const int& piece, int& result) { result = piece; });
    int taken = 0;
    try {
      while (int* result = inOrder.next()) EXPECT_EQ(*result, taken++);
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& thrown) {
      EXPECT_STREQ(thrown.what(), "read failed");
    }
    EXPECT_LE(taken, 9);
  }
}

TEST(OrderedWork, AReadingStoppedEarlyReadsNoFurtherThanItsSlots) {
  for (unsigned threads : {1u, 2u, 4u}) {
    auto counting = std::make_unique<Counting>(threads, 5, 100000);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(counting->next()->number, i);
    // Three results taken and five slots allow at most 8 reads out of the 100000 pieces.
    EXPECT_LE(counting->read(), 3 + 5);
    counting.reset();  // the workers stop with pieces queued and at work
  }
}

TEST(OrderedWork, PiecesAndResultsKeepTheirStorage) {
  std::vector<const char*> seen;
  int read = 0;
  InOrder<std::string, std::string> inOrder(
      2, 2,
      [&](std::string& piece) {
        if (read == 20) return false;
        // The pointer is noted before assign() fills the piece. The first two reads are skipped
        // because their strings have no earlier buffer to reuse, which leaves 18 pointers from 20
        // reads.
        if (read++ >= 2) seen.push_back(piece.data());  // the storage of a piece two before
        piece.assign(1000, 'x');
        return true;
      },
      [](const std::string& piece, std::string& result) { result = piece; });
  std::size_t bytes = 0;
  while (std::string* result = inOrder.next()) bytes += result->size();
  EXPECT_EQ(bytes, 20u * 1000u);
  ASSERT_EQ(seen.size(), 18u);
  // Two slots mean two piece buffers in turn. A third address would show that a piece string had
  // been replaced or had to allocate again, although 1000 bytes fit the room it already had.
  for (const char* data : seen) EXPECT_TRUE(data == seen[0] || data == seen[1]);
}

TEST(OrderedWork, ThePiecesLeftAreTheHeldOneAndThoseReadAfter) {
  for (unsigned threads : {1u, 3u}) {
    int read = 0;
    InOrder<int, int> inOrder(
        threads, 4,
        [&read](int& piece) {
          if (read == 10) return false;
          piece = read++;
          return true;
        },
        [](const int& piece, int& result) { result = piece; });
    std::vector<int> left;
    // Before the first next() nothing has been read, so there is nothing to visit.
    inOrder.forEachLeft([&](int piece) { left.push_back(piece); });
    EXPECT_TRUE(left.empty());
    ASSERT_EQ(*inOrder.next(), 0);
    ASSERT_EQ(*inOrder.next(), 1);
    inOrder.forEachLeft([&](int piece) { left.push_back(piece); });
    // Piece 0 was given up by the second next(). Piece 1 is held and 2 to 4 are read ahead, which
    // fills the four slots. The same holds with a single thread.
    EXPECT_EQ(left, (std::vector<int>{1, 2, 3, 4})) << threads;
  }
}

TEST(OrderedWork, TheDefaultIsAtLeastOneThread) { EXPECT_GE(ztxml::defaultThreadCount(), 1u); }

}  // namespace
