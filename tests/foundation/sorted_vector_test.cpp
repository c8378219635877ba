/*
 * Tests the ordering of collectable strings and the two vectors that rely on it. One vector is
 * filled in arbitrary order and sorted on request; the other finds the right place at each
 * insertion. Both keep equal items in their order of arrival and look up the first of them. The
 * vectors are given addresses of objects owned by the test, so those objects must stay in place
 * while a vector is in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RWBoundsErr.h"
#include "foundation/RWCollectableAssociation.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWESortedVector.h"
#include "foundation/RWSortedVector.h"

namespace {

TEST(RWCollectableString, OrdersByUnsignedBytes) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  const Case cases[] = {
      {"a", "b", -1},
      {"b", "a", 1},
      {"ab", "ab", 0},
      {"ab", "abc", -1},
      {"", "a", -1},
      {"\xe9", "z", 1},  // bytes above 127 sort after ASCII
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    // Passing the size keeps bytes after a NUL, so "a\0b" and "a\0c" differ at their third byte.
    const RWCollectableString a(c.a.data(), c.a.size());
    const RWCollectableString b(c.b.data(), c.b.size());
    const int got = a.compareTo(&b);
    // Reduces the result to -1, 0 or 1, because just the sign of compareTo matters.
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
    EXPECT_EQ(a.isEqual(&b), c.sign == 0);
  }
  const RWCollectableString s("x");
  // An object of another class is unequal rather than an error.
  const RWCollectable other;
  EXPECT_FALSE(s.isEqual(&other));
  // The copy is a new object that the caller must delete, here through the base class pointer.
  RWCollectable* copy = s.copy();
  EXPECT_TRUE(copy->isEqual(&s));
  EXPECT_EQ(copy->hash(), s.hash());
  EXPECT_EQ(copy->isA(), RWCollectableString::myAtom);
  delete copy;
}

// Key strings of the associations in v, comma-separated, each with its value's text.
std::string keysAndValues(const RWOrdered& v) {
  std::string out;
  for (std::size_t i = 0; i < v.entries(); ++i) {
    // The casts are unchecked: v may hold nothing but associations whose key and value are both
    // non-null collectable strings.
    const auto* a = static_cast<const RWCollectableAssociation*>(v[i]);
    if (i != 0) out += ",";
    out += static_cast<const RWCollectableString*>(a->key())->std() + "=" +
           static_cast<const RWCollectableString*>(a->value())->std();
  }
  return out;
}

TEST(RWESortedVector, SortIsStableAndIndexFindsTheFirstEqualItem) {
  std::vector<RWCollectableString> keys = {"m", "b", "m", "a", "b", "m"};
  std::vector<RWCollectableString> values = {"1", "2", "3", "4", "5", "6"};
  std::vector<RWCollectableAssociation> pairs;
  for (std::size_t i = 0; i < keys.size(); ++i) pairs.emplace_back(&keys[i], &values[i]);

  RWESortedVector v(2, nullptr);
  // pairs must be complete before its addresses are taken, since growing the std::vector may move
  // its elements.
  for (RWCollectableAssociation& p : pairs) v.append(&p);
  v.sort(1, nullptr);
  // The m keys arrived with values 1, 3 and 6 and still appear in that order, which an unstable
  // sort would not ensure.
  EXPECT_EQ(keysAndValues(v), "a=4,b=2,b=5,m=1,m=3,m=6");

  struct Case {
    const char* key;
    std::size_t want;
  };
  const Case cases[] = {{"a", 0},       {"b", 1},       {"m", 3},
                        {"0", RW_NPOS}, {"c", RW_NPOS}, {"z", RW_NPOS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    RWCollectableString key(c.key);
    // The null value shows that lookup compares keys alone.
    RWCollectableAssociation probe(&key, nullptr);
    EXPECT_EQ(v.index(&probe), c.want);
  }
  // Six entries make 5 the last valid index.
  EXPECT_THROW(v.at(6), RWBoundsErr);

  // A comparison function of the caller's orders instead of the items' own.
  v.sort(1, [](const RWCollectable* a, const RWCollectable* b) { return b->compareTo(a); });
  // Swapping the operands reverses the keys but not the ties: m=1 still precedes m=3.
  EXPECT_EQ(keysAndValues(v), "m=1,m=3,m=6,b=2,b=5,a=4");
}

TEST(RWSortedVector, InsertKeepsOrderAndPutsEqualItemsLast) {
  std::vector<RWCollectableString> items = {"d", "b", "d", "a", "c"};
  RWSortedVector v;
  for (RWCollectableString& s : items) v.insert(&s);
  std::string order;
  for (std::size_t i = 0; i < v.entries(); ++i)
    order += static_cast<RWCollectableString*>(v[i])->std();
  EXPECT_EQ(order, "abcdd");
  EXPECT_EQ(v[3], &items[0]);  // the first "d" stays ahead of the second
  EXPECT_EQ(v[4], &items[2]);
  const RWCollectableString d("d");
  // The two "d" items sit at 3 and 4, and the lower index is reported.
  EXPECT_EQ(v.index(&d), 3u);
  EXPECT_EQ(v.find(&d), &items[0]);
}

}  // namespace
