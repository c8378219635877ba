/*
 * Checks vectors that hold pointers to collectable items without owning them, and the policies
 * that decide how their storage grows. Searching goes by isEqual and not by address, copies share
 * the same items, and clearAndDestroy is the call that deletes them. The fixture's strings are
 * plain members, so they must not reach that call; tests of deletion use heap items that count
 * their own destruction. Many checks turn a vector into comma-separated text through an iterator
 * and compare the result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/BasicIncrementer.h"
#include "foundation/MultiplyingIncrementer.h"
#include "foundation/RWBoundsErr.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWEOrdered.h"
#include "foundation/RWOrdered.h"

namespace {

// The strings of v in order, comma-separated.
std::string contents(const RWOrdered& v) {
  std::string out;
  RWOrderedIterator next(v);
  while (RWCollectable* item = next()) {
    if (!out.empty()) out += ",";
    // The cast is unchecked, so this helper may be used only on vectors whose items are all
    // RWCollectableString.
    out += static_cast<RWCollectableString*>(item)->std();
  }
  return out;
}

// Counts destructions, so tests can tell what clearAndDestroy deleted.
struct Counted : RWCollectable {
  explicit Counted(int* deaths) : deaths_(deaths) {}
  ~Counted() override { ++*deaths_; }
  // Points at the test's own counter, which has to outlive the item because the destructor writes
  // through it.
  int* deaths_;
};

class OrderedTest : public ::testing::Test {
 protected:
  // alsoA equals a in text but has another address, which lets a test tell a search by equality
  // from one by identity.
  RWCollectableString a{"a"}, b{"b"}, c{"c"}, alsoA{"a"};
};

TEST_F(OrderedTest, IndexErrorsAreRaisedForEveryIndexedOperation) {
  RWOrdered v;
  v.append(&a);
  v.append(&b);
  const RWOrdered& cv = v;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  // insertAt accepts an index equal to the number of entries, so its first bad index here is 3,
  // where the others fail at 2. Passing -1 wraps to the largest std::size_t, 18446744073709551615
  // with 64 bits, and is caught by the same upper bound.
  const std::vector<Case> cases = {
      {"operator[]", [&] { v[2]; }, "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
      {"const operator[]", [&] { cv[5]; }, "RWTOOL_INDEXERR: index 5 out of range for 2 entries"},
      {"at", [&] { v.at(2); }, "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
      {"at(-1)", [&] { v.at(static_cast<std::size_t>(-1)); },
       "RWTOOL_INDEXERR: index 18446744073709551615 out of range for 2 entries"},
      {"boundsCheck", [&] { v.boundsCheck(2); },
       "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
      {"removeAt", [&] { v.removeAt(2); }, "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
      {"insertAt", [&] { v.insertAt(3, &c); },
       "RWTOOL_INDEXERR: index 3 out of range for 2 entries"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    try {
      k.call();
      ADD_FAILURE() << "no index error";
    } catch (const RWBoundsErr& e) {
      EXPECT_STREQ(e.what(), k.message);
    }
    EXPECT_EQ(contents(v), "a,b");  // a failed call changes nothing
  }
}

TEST_F(OrderedTest, InsertRemoveAndSearchByEquality) {
  RWEOrdered v(0, nullptr);
  v.append(&a);
  v.append(&c);
  v.insertAt(1, &b);
  // With three entries, index 3 is the end, so this insertion acts as an append.
  v.insertAt(3, &alsoA);
  EXPECT_EQ(contents(v), "a,b,c,a");
  EXPECT_EQ(v.index(&alsoA), 0u);  // by isEqual: the first "a"
  EXPECT_EQ(v.find(&alsoA), &a);
  const RWCollectableString missing("z");
  // A failed search returns an index that becomes -1 when cast to int.
  EXPECT_EQ(static_cast<int>(v.index(&missing)), -1);
  EXPECT_EQ(v.find(&missing), nullptr);
  EXPECT_EQ(v.remove(&missing), nullptr);
  // The stored item comes back, not the key that was passed, and only the first match goes; alsoA
  // itself stays at the end.
  EXPECT_EQ(v.remove(&alsoA), &a);
  EXPECT_EQ(contents(v), "b,c,a");
  EXPECT_EQ(v.removeAt(2), &alsoA);
  EXPECT_EQ(v.removeAt(0), &b);
  EXPECT_EQ(contents(v), "c");
  v[0] = &a;
  EXPECT_EQ(contents(v), "a");
  v.clear();
  EXPECT_TRUE(v.isEmpty());
}

TEST_F(OrderedTest, CopiesAreShallowAndIndependent) {
  RWOrdered v;
  v.append(&a);
  v.append(&b);
  RWOrdered copy(v);
  copy.append(&c);
  EXPECT_EQ(contents(v), "a,b");
  EXPECT_EQ(contents(copy), "a,b,c");
  EXPECT_EQ(copy[0], &a);
  v = copy;
  EXPECT_EQ(contents(v), "a,b,c");
  // After this move nothing reads copy again; only the receiving vector is checked.
  RWOrdered moved(std::move(copy));
  EXPECT_EQ(contents(moved), "a,b,c");
  v = RWOrdered();
  EXPECT_TRUE(v.isEmpty());
}

TEST_F(OrderedTest, GrowsThroughItsPolicyAndReservesOnRequest) {
  static_assert(sizeof(RWEOrdered) <= 32, "an element holds two of these");
  // Declared before the vector that is given its address, so it is destroyed after it.
  const MultiplyingIncrementer policy(2.0f, 4096, 4);
  RWEOrdered v(0, &policy);
  // Built at full size before any address is taken, since growing it later could move the strings
  // and leave v with dangling pointers.
  std::vector<RWCollectableString> items(10000, RWCollectableString("x"));
  for (RWCollectableString& s : items) v.append(&s);
  ASSERT_EQ(v.entries(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(v[i], &items[i]);

  RWEOrdered reserved(0, nullptr);
  reserved.freeSpace(3);
  const RWCollectable* const* before = nullptr;
  for (int i = 0; i < 3; ++i) {
    reserved.append(&a);
    // Taken once storage is in use; an unchanged address after the third append shows that nothing
    // was reallocated in between.
    if (i == 0) before = reserved.data();
  }
  EXPECT_EQ(reserved.data(), before);  // room for 3 was made at once
  reserved.resize(1);                  // never below the entries
  EXPECT_EQ(reserved.entries(), 3u);
}

// A single item lives inside the vector; every operation must carry it across
// the step to allocated storage and back.
TEST_F(OrderedTest, ShortListsKeepTheirItemsThroughEveryOperation) {
  RWCollectableString* const pool[] = {&a, &b, &c};
  struct Case {
    const char* name;
    std::size_t filled;
    std::function<void(RWOrdered&)> change;
    std::string want;
  };
  // Each case starts with the first filled items of the pool and applies one change. In "shrink
  // two to one", a and b are present, removing index 0 leaves b, and resize(1) must keep it while
  // the spare room goes.
  const Case cases[] = {
      {"copy of one", 1, [](RWOrdered& v) { v = RWOrdered(v); }, "a"},
      {"move of one", 1,
       [](RWOrdered& v) {
         RWOrdered m(std::move(v));
         v = std::move(m);
       },
       "a"},
      {"copy-assign two over one", 1,
       [this](RWOrdered& v) {
         RWOrdered two;
         two.append(&b);
         two.append(&c);
         v = two;
       },
       "b,c"},
      {"move-assign one over three", 3,
       [this](RWOrdered& v) {
         RWOrdered one;
         one.append(&c);
         v = std::move(one);
       },
       "c"},
      {"insert before the only", 1, [this](RWOrdered& v) { v.insertAt(0, &c); }, "c,a"},
      {"insert into empty", 0, [this](RWOrdered& v) { v.insertAt(0, &c); }, "c"},
      {"remove the second of two", 2, [](RWOrdered& v) { v.removeAt(1); }, "a"},
      {"remove then append", 1,
       [this](RWOrdered& v) {
         v.removeAt(0);
         v.append(&b);
         v.append(&c);
       },
       "b,c"},
      {"shrink two to one", 2,
       [](RWOrdered& v) {
         v.removeAt(0);
         v.resize(1);
       },
       "b"},
      {"shrink to none, refill", 1,
       [this](RWOrdered& v) {
         v.removeAt(0);
         v.resize(0);
         v.append(&c);
         v.append(&a);
       },
       "c,a"},
      {"found and removed", 2, [this](RWOrdered& v) { v.remove(&alsoA); }, "b"},
      {"room for more", 1, [](RWOrdered& v) { v.resize(6); }, "a"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RWOrdered v(0);
    for (std::size_t i = 0; i < k.filled; ++i) v.append(pool[i]);
    k.change(v);
    EXPECT_EQ(contents(v), k.want);
    // Holds for a single item as well, so callers may read through data() without knowing where
    // the item is kept.
    ASSERT_NE(v.data(), nullptr);
    // The expected text decides the search result: "c,a" holds an a and must be found, "b,c" must
    // not.
    EXPECT_EQ(v.find(&alsoA) != nullptr, k.want.find('a') != std::string::npos);
  }
  int deaths = 0;
  RWOrdered one;
  one.append(new Counted(&deaths));
  one.clearAndDestroy();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(one.data(), nullptr);
}

TEST(Incrementer, EveryPolicyGivesRoomForWhatIsRequired) {
  const MultiplyingIncrementer element(2.0f, 4096, 4);
  struct Case {
    const Incrementer* policy;
    std::size_t capacity;
    std::size_t required;
    std::size_t want;
  };
  // The wanted capacity is the larger of the grown one and what is required. From 8 the factor 2
  // gives 16, enough for 9; from 4 it gives only 8, so 100 is taken as asked.
  const Case cases[] = {
      {&element, 0, 1, 4},              // the least step
      {&element, 8, 9, 16},             // doubled
      {&element, 10000, 10001, 15000},  // half again once large
      {&element, 4, 100, 100},          // what is required wins
      {&BasicIncrementer::global(), 0, 1, 4},
      {&BasicIncrementer::global(), 16, 17, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.capacity) + " -> " + std::to_string(c.required));
    EXPECT_EQ(c.policy->nextCapacity(c.capacity, c.required), c.want);
  }
}

TEST(RWOrdered, ClearAndDestroyDeletesEveryItemOnce) {
  int deaths = 0;
  RWOrdered v;
  for (int i = 0; i < 5; ++i) v.append(new Counted(&deaths));
  v.clearAndDestroy();
  EXPECT_EQ(deaths, 5);
  EXPECT_TRUE(v.isEmpty());
  // The vector is empty by now, so a second call must not touch the items already deleted, and the
  // count stays at 5.
  v.clearAndDestroy();
  EXPECT_EQ(deaths, 5);
}

}  // namespace
