/*
 * Exercises two collections that hold raw pointers to heap strings. Lookups take a separate probe
 * object and compare by value, so a hit returns the stored pointer and a miss returns null.
 * Emptying through clearAndDestroy comes last because the pointers obtained from the collection
 * must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/RWBoundsErr.h"
#include "foundation/RWEString.h"
#include "foundation/RWTPtrHashMultiSet.h"
#include "foundation/RWTPtrOrderedVector.h"

namespace {

TEST(RWTPtrOrderedVector, AppendAtFindAndDestroy) {
  RWTPtrOrderedVector<RWEString> v;
  v.append(new RWEString("a"));
  v.append(new RWEString("b"));
  EXPECT_EQ(v.entries(), 2u);
  EXPECT_EQ(v.at(1)->std(), "b");
  const RWEString probe("b");
  EXPECT_EQ(v.find(&probe), v.at(1));
  const RWEString absent("z");
  EXPECT_EQ(v.find(&absent), nullptr);
  const RWTPtrOrderedVector<RWEString>& cv = v;
  // With two entries, 2 is the first index past the end and 100 lies far beyond it.
  for (std::size_t i : {std::size_t{2}, std::size_t{100}}) {
    SCOPED_TRACE(i);
    try {
      cv.at(i);
      ADD_FAILURE() << "no index error";
    } catch (const RWBoundsErr& e) {
      EXPECT_EQ(e.what(), RWBoundsErr::indexMessage(i, 2));
    }
  }
  v.clearAndDestroy();  // leak-checked by the sanitizer build
  EXPECT_TRUE(v.isEmpty());
}

TEST(RWTPtrHashMultiSet, FindsByValueAndHoldsDuplicates) {
  RWTPtrHashMultiSet<RWEString, RWEStringHash, std::equal_to<RWEString>> set(1024);
  RWEString* first = new RWEString("ROW");
  set.insert(first);
  set.insert(new RWEString("ROW"));
  set.insert(new RWEString("OBJECT"));
  EXPECT_EQ(set.entries(), 3u);
  const RWEString probe("ROW");
  RWEString* found = set.find(&probe);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->std(), "ROW");
  const RWEString absent("DATA");
  EXPECT_EQ(set.find(&absent), nullptr);
  set.clearAndDestroy();
  EXPECT_EQ(set.entries(), 0u);
  // The probe is an object of its own on the stack, so it outlives the destroyed elements.
  EXPECT_EQ(set.find(&probe), nullptr);
}

}  // namespace
