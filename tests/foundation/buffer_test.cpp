#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/DataBuffer.h"
#include "foundation/RWTime.h"
#include "foundation/ZtNamedValuePairs.h"
#include "tests/support/sanitizer.h"

namespace {

TEST(DataBuffer, WithoutCapacityGivesEmptyTextAndGrows) {
  DataBuffer none(0);
  EXPECT_EQ(none.toString().std(), "");
  DataBuffer copy(none);
  EXPECT_EQ(copy.release().std(), "");
  none.append("x", 1);
  DataBuffer assigned(8);
  assigned = none;
  EXPECT_EQ(assigned.toString().std(), "x");
  EXPECT_EQ(none.release().std(), "x");
}

TEST(DataBuffer, AppendsGrowAndReleaseHandsOverTheText) {
  DataBuffer buffer(4);
  EXPECT_TRUE(buffer.empty());
  std::string want;
  for (int i = 0; i < 1000; ++i) {
    buffer.append("<tag>", 5);
    buffer.append(' ', static_cast<std::size_t>(i % 7));
    buffer.append("\0", 1);
    want += "<tag>" + std::string(static_cast<std::size_t>(i % 7), ' ') + '\0';
  }
  EXPECT_EQ(buffer.length(), want.size());
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), want);
  EXPECT_EQ(buffer.toString().std(), want);

  const RWCString released = buffer.release();
  EXPECT_EQ(released.std(), want);
  EXPECT_TRUE(buffer.empty());
  buffer.append("again", 5);
  EXPECT_EQ(buffer.toString().std(), "again");
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.toString().std(), "");
}

// Every length of piece and of run, at every offset relative to the free
// space: the short ones take other paths than the long ones.
TEST(DataBuffer, PiecesAndRunsOfEveryShortLengthComeOutExactly) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('A' + i % 26);
  for (std::size_t capacity : {1u, 20u, 4096u}) {
    SCOPED_TRACE(capacity);
    DataBuffer buffer(capacity);
    std::string want;
    for (std::size_t n = 0; n <= 40; ++n) {
      buffer.append(source.data() + n % 7, n);
      want.append(source, n % 7, n);
      buffer.append(static_cast<char>('0' + n % 10), n);
      want.append(n, static_cast<char>('0' + n % 10));
      ASSERT_EQ(std::string(buffer.data(), buffer.length()), want) << "n = " << n;
    }
    EXPECT_EQ(buffer.release().std(), want);
  }
}

// Blocks of several MiB ask for huge pages, whether sized at once or grown to
// it; the text stays exactly what was appended and free() takes the block.
TEST(DataBuffer, LargeBlocksHoldTheirTextExactly) {
  const std::size_t size = (24u << 20) + 77;
  std::string want(size, '\0');
  for (std::size_t i = 0; i < size; ++i) want[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  for (std::size_t capacity : {size, std::size_t{64}}) {
    SCOPED_TRACE(capacity);
    DataBuffer buffer(capacity);
    for (std::size_t at = 0; at < size; at += 1000)
      buffer.append(want.data() + at, std::min<std::size_t>(1000, size - at));
    ASSERT_EQ(buffer.length(), size);
    const DataBuffer copy(buffer);
    EXPECT_TRUE(std::string(copy.data(), copy.length()) == want);
    const RWCString released = buffer.release();
    ASSERT_EQ(released.length(), size);
    EXPECT_TRUE(released.std() == want);
  }
}

// The process's address space in bytes, from /proc/self/statm.
std::size_t addressSpace() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A buffer that grows past 1 MiB reaches for a large mapping at once; with
// too little address space left for it, the buffer still grows as far as
// plain doubling goes.
TEST(DataBuffer, GrowsUnderAnAddressSpaceLimitTooSmallForTheLargeStep) {
  if (underSanitizer()) GTEST_SKIP() << "the sanitizers' reservations need the address space";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{addressSpace() + (std::size_t{40} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    try {
      DataBuffer buffer(0);
      const std::string piece(4096, 'x');
      for (int i = 0; i < 1024; ++i) buffer.append(piece.data(), piece.size());
      const RWCString text = buffer.release();
      _exit(text.length() == 4096u * 1024u && text.data()[text.length() - 1] == 'x' ? 0 : 1);
    } catch (...) {
      _exit(3);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong text, 2: no limit set, 3: growing threw";
}

TEST(ZtNamedValuePairs, ParallelNamesAndOwnedValues) {
  const RWEString name("Id");
  const RWEString other("Class");
  ZtNamedValuePairs pairs;
  for (int round = 0; round < 3; ++round) {  // storage is reused across rounds
    SCOPED_TRACE(round);
    pairs.clear();
    EXPECT_EQ(pairs.entries(), 0);
    pairs.append(&name, "17", 2);
    RWEString& second = pairs.append(&other, "a\0b", 3);
    EXPECT_EQ(&second, &pairs.value(1));  // the stored copy, for the caller to change
    ASSERT_EQ(pairs.entries(), 2);
    EXPECT_EQ(&pairs.name(0), &name);
    EXPECT_EQ(pairs.value(0).std(), "17");
    EXPECT_EQ(&pairs.name(1), &other);
    EXPECT_EQ(pairs.value(1).std(), std::string("a\0b", 3));
  }
}

TEST(RWTime, DefaultIsTheZeroTime) {
  EXPECT_EQ(RWTime().seconds(), 0u);
  EXPECT_EQ(RWTime(), RWTime(0));
  EXPECT_NE(RWTime(60), RWTime());
}

}  // namespace
