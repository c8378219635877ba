// The element's lists: every sequence of operations leaves the items a plain
// vector would hold, and misuse throws what the collection library throws.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLTreeList.h"
#include "foundation/RWBoundsErr.h"

namespace {

using ztxml::TreeList;

// The count is asserted first, so the loop never reads past the list's end. A mismatch returns
// from this helper alone. An empty list must give a null data() whatever its capacity, and at()
// must refuse the index just past the last item.
void expectItems(const TreeList& list, const std::vector<RWCollectable*>& want) {
  ASSERT_EQ(list.entries(), want.size());
  EXPECT_EQ(list.isEmpty(), want.empty());
  if (want.empty()) {
    EXPECT_EQ(list.data(), nullptr);
  }
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(list[i], want[i]) << "item " << i;
    ASSERT_EQ(list.data()[i], want[i]) << "item " << i;
  }
  EXPECT_THROW(list.at(want.size()), RWBoundsErr);
}

TEST(TreeList, OperationsKeepTheOrderOfAPlainVector) {
  struct Case {
    std::size_t capacity;
    TreeList::Growth growth;
  };
  const Case cases[] = {{0, TreeList::ELEMENT_GROWTH},
                        {4, TreeList::ELEMENT_GROWTH},
                        {64, TreeList::BASIC_GROWTH},
                        {1, TreeList::BASIC_GROWTH}};
  // The list holds bare pointers into this vector, so the test may use clear() but not
  // clearAndDestroy(). With 64 addresses over 3000 steps, the same item is often in the list
  // several times.
  std::vector<ZtXMLAttr> pool(64);  // items by address only
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " growth " << c.growth);
    TreeList list(c.capacity, c.growth);
    std::vector<RWCollectable*> model;
    // A fixed seed repeats the same sequence on every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    unsigned state = 7;
    for (int step = 0; step < 3000; ++step) {
      state = state * 1103515245u + 12345u;
      const unsigned r = (state >> 8) % 100;
      RWCollectable* item = &pool[(state >> 16) % pool.size()];
      if (r < 40) {
        EXPECT_EQ(list.append(item), item);
        model.push_back(item);
      } else if (r < 60) {
        // The extra one lets the position equal the size: with 3 items i is 0 to 3, and 3 inserts
        // at the end. Removal below has no such position, and on an empty model its share of r
        // falls through to resize.
        const std::size_t i = (state >> 4) % (model.size() + 1);
        EXPECT_EQ(list.insertAt(i, item), item);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), item);
      } else if (r < 85 && !model.empty()) {
        const std::size_t i = (state >> 4) % model.size();
        EXPECT_EQ(list.removeAt(i), model[i]);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      } else if (r < 90) {
        // The size asked for is 0 to 7, often fewer than the items held. The model stays as it is,
        // so neither resize nor freeSpace may drop an item.
        list.resize((state >> 4) % 8);
      } else if (r < 95) {
        list.freeSpace((state >> 4) % 20);
      } else if (r < 97) {
        list.clear();
        model.clear();
      } else {
        // RW_NPOS means both "not found yet" and "absent", so the search stops at the first of
        // several equal pointers.
        std::size_t want = RW_NPOS;
        for (std::size_t i = 0; i < model.size() && want == RW_NPOS; ++i)
          if (model[i] == item) want = i;
        EXPECT_EQ(list.index(item), want);
      }
      // Without this wrapper a failed assertion in the helper would not end the run at the first
      // bad step.
      ASSERT_NO_FATAL_FAILURE(expectItems(list, model)) << "after step " << step;
    }
  }
}

TEST(TreeList, MisuseThrowsAndChangesNothing) {
  ZtXMLAttr a, b;
  TreeList list(0, TreeList::ELEMENT_GROWTH);
  list.append(&a);
  // With one item held, 1 would still be a valid place to insert, so 2 is the first bad one.
  EXPECT_THROW(list.insertAt(2, &b), RWBoundsErr);
  EXPECT_THROW(list.removeAt(1), RWBoundsErr);
  EXPECT_THROW(list[static_cast<std::size_t>(-1)], RWBoundsErr);
  EXPECT_THROW(list.freeSpace(std::size_t{1} << 31), std::length_error);
  expectItems(list, {&a});
  EXPECT_EQ(list.index(&b), RW_NPOS);
}

TEST(TreeList, MovingTakesTheItemsAndClearAndDestroyDeletesThem) {
  TreeList from(0, TreeList::ELEMENT_GROWTH);
  TreeList to(0, TreeList::BASIC_GROWTH);
  std::vector<RWCollectable*> made;
  for (int i = 0; i < 5; ++i) made.push_back(from.append(new ZtXMLAttr("n", "v")));
  for (int i = 0; i < 3; ++i) to.append(made[0]);  // storage of its own, freed by the move
  // clear() must only forget the pointers: the item is still owned through the other list, and
  // deleting it here would break the move checks below.
  to.clear();
  to = std::move(from);
  expectItems(from, {});
  expectItems(to, made);
  to.clearAndDestroy();  // the sanitizer build sees a leak or a double delete
  expectItems(to, {});
}

}  // namespace
