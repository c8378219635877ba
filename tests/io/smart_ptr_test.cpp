/*
 * Checks the reference counting of SmartPtr with probe elements that count their own deletion: the
 * last holder deletes the tree, once, also when copies are made on several threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "io/SmartPtr.h"
#include "tests/io/deletion_probe.h"

namespace {

TEST(SmartPtr, LastHolderDeletesTheTreeOnce) {
  int deleted = 0;
  {
    SmartPtr<ZtXMLElement> first(new DeletionProbe(deleted));
    first->appendElement("child");
    {
      SmartPtr<ZtXMLElement> second(first);
      SmartPtr<ZtXMLElement> third;
      third = second;
      EXPECT_EQ(third.get(), first.get());
      // Three holders become two, so nothing is deleted yet. The end of the inner scope releases
      // both, and first, now empty, adds no second deletion.
      first.detachCountedPtr();
      EXPECT_TRUE(first.isNull());
      EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 1);
}

TEST(SmartPtr, AssignmentTakesTheNewReferenceFirst) {
  int deleted = 0;
  SmartPtr<ZtXMLElement> only(new DeletionProbe(deleted));
  SmartPtr<ZtXMLElement>& alias = only;
  // Assigns the pointer to itself. Releasing first would take the count from 1 to 0 and delete the
  // tree still needed.
  only = alias;
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(only->getName(), "probe");

  SmartPtr<ZtXMLElement> other(new DeletionProbe(deleted));
  only = other;  // releases the first tree, the last reference to it
  EXPECT_EQ(deleted, 1);
  only = SmartPtr<ZtXMLElement>();
  EXPECT_EQ(deleted, 1);
  other.attachCountedPtr(nullptr);
  EXPECT_EQ(deleted, 2);
  EXPECT_FALSE(other);
}

TEST(SmartPtr, EmptyPointersDoNothing) {
  SmartPtr<ZtXMLElement> empty;
  empty.detachCountedPtr();
  SmartPtr<ZtXMLElement> copy(empty);
  SmartPtr<ZtXMLElement> null(nullptr);
  EXPECT_TRUE(empty.isNull());
  EXPECT_TRUE(copy.isNull());
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(copy.get(), nullptr);
}

TEST(SmartPtr, CopiesMayComeAndGoOnManyThreads) {
  int deleted = 0;
  std::vector<std::thread> threads;
  {
    SmartPtr<ZtXMLElement> shared(new DeletionProbe(deleted));
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([shared] {
        for (int i = 0; i < 20000; ++i) {
          SmartPtr<ZtXMLElement> copy(shared);
          SmartPtr<ZtXMLElement> assigned;
          assigned = copy;
        }
      });
    }
  }
  // The block above dropped its own reference while threads may still hold theirs, so any of them
  // can be the last. Joining first makes the plain int safe to read.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(deleted, 1);
}

}  // namespace
