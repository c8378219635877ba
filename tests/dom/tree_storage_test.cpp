// Tree objects come from the library's own storage: every node and attribute
// keeps its content until it is deleted, whatever else is deleted around it,
// whichever thread deletes it, and whatever class derived from an element
// (larger, or more strictly aligned) is allocated; and nodes kept out of freed
// trees cost about what they hold.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "tests/support/sanitizer.h"

namespace {

// A root with n rows: "row" elements with two attributes and a CDATA child
// (long enough to live outside its string), every third also a text child.
std::unique_ptr<ZtXMLElement> rows(int n, const std::string& tag) {
  auto root = std::make_unique<ZtXMLElement>(nullptr, "root");
  for (int i = 0; i < n; ++i) {
    ZtXMLElement* row = root->appendElement("row");
    row->setAttribute("id", std::to_string(i).c_str(), 0);
    row->setAttribute("tag", tag.c_str(), 0);
    row->appendCharacterData((tag + " cdata of row " + std::to_string(i)).c_str());
    if (i % 3 == 0) row->appendText(("text " + std::to_string(i)).c_str());
  }
  return root;
}

// Checks that child i of root is still row id with tag's content.
void expectRow(const ZtXMLElement& root, int i, int id, const std::string& tag) {
  const auto* row = static_cast<const ZtXMLElement*>(root.getChildNode(i));
  ASSERT_EQ(row->getName(), "row");
  ASSERT_EQ(row->getAttribute("id", 1), std::to_string(id).c_str());
  ASSERT_EQ(row->getAttribute("tag", 1), tag.c_str());
  ASSERT_EQ(row->getCharacterDataString(), (tag + " cdata of row " + std::to_string(id)).c_str());
  ASSERT_EQ(row->getChildNodeCount(), id % 3 == 0 ? 2 : 1);
  ASSERT_EQ(row->getChildNode(0)->getParentNode(), row);
}

TEST(TreeStorage, SurvivorsKeepTheirContentWhileOthersAreDeleted) {
  struct Case {
    const char* what;
    int keepEvery;  // row i survives when i % keepEvery == 0
    bool fromTheEnd;
  };
  const Case cases[] = {
      {"every other row deleted, from the start", 2, false},
      {"all but one row in 100 deleted, from the end", 100, true},
      {"all but one row in 5000 deleted", 5000, false},
  };
  constexpr int kRows = 20000;  // objects over many storage chunks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ZtXMLElement> root = rows(kRows, "first");
    for (int k = 0; k < kRows; ++k) {
      const int i = c.fromTheEnd ? kRows - 1 - k : k;
      if (i % c.keepEvery == 0) continue;
      // Child i counted among those still there: rows before i, minus those removed.
      const int before = c.fromTheEnd ? i : i / c.keepEvery + 1;
      delete root->removeChild(root->getChildNode(before));
    }
    // Fresh objects take what was freed, not what is still in use.
    std::unique_ptr<ZtXMLElement> other = rows(kRows, "second");
    const std::unique_ptr<ZtXMLElement> copy(static_cast<ZtXMLElement*>(root->copy()));
    ASSERT_EQ(root->getChildNodeCount(), (kRows + c.keepEvery - 1) / c.keepEvery);
    for (int i = 0; i < root->getChildNodeCount(); ++i) {
      expectRow(*root, i, i * c.keepEvery, "first");
      expectRow(*copy, i, i * c.keepEvery, "first");
    }
    for (int i = 0; i < kRows; i += 997) expectRow(*other, i, i, "second");
  }
}

// What malloc holds, the storage's chunks included.
std::size_t heldByMalloc() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A DATASET answer's rows as the reader makes them: OBJECT elements with
// three attributes and a CDATA child (objects of 64, 40 and 32 bytes, which
// leave 8-byte gaps for alignment between them).
std::unique_ptr<ZtXMLElement> objects(int n) {
  auto data = std::make_unique<ZtXMLElement>(nullptr, "DATA");
  for (int i = 0; i < n; ++i) {
    ZtXMLElement* row = data->appendElement("OBJECT");
    row->setAttribute("Class", "Order", 0);
    row->setAttribute("Id", std::to_string(i).c_str(), 0);
    row->setAttribute("Parent", "17", 0);
    row->appendCharacterData("the fields of the row, longer than fits in place");
  }
  return data;
}

// Rows kept out of freed trees hold no chunk each: a chunk that they leave
// less than half full is filled again by the trees read after them.
TEST(TreeStorage, RowsKeptFromFreedTreesCostAboutWhatTheyHold) {
  if (underSanitizer()) GTEST_SKIP() << "sanitizer builds give every object a block of its own";
  // The thread's current chunk and one waiting for reuse, as malloc counts
  // them: a chunk that it maps takes twice its size for the alignment.
  constexpr std::size_t kAllowance = std::size_t{1} << 20;
  struct Case {
    const char* what;
    int trees;
    int rows;
    int keepEvery;
  };
  const Case cases[] = {{"one row of each tree", 2000, 200, 200},
                        {"one row in 20 of larger trees", 150, 2000, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int keptPerTree = c.rows / c.keepEvery;
    objects(c.rows);  // malloc maps fewer chunks once it has freed one
    std::vector<std::unique_ptr<ZtXMLNode>> kept;
    kept.reserve(static_cast<std::size_t>(c.trees * keptPerTree));
    // What the kept rows hold when there is nothing else: as many rows in one tree.
    std::size_t start = heldByMalloc(), alone = 0;
    {
      const std::unique_ptr<ZtXMLElement> tree = objects(c.trees * keptPerTree);
      alone = heldByMalloc() - start;
    }
    start = heldByMalloc();
    for (int t = 0; t < c.trees; ++t) {
      const std::unique_ptr<ZtXMLElement> tree = objects(c.rows);
      for (int k = keptPerTree - 1; k >= 0; --k) {
        kept.emplace_back(tree->removeChild(tree->getChildNode(k * c.keepEvery + t % c.keepEvery)));
      }
    }
    const std::size_t keeping = heldByMalloc() - start;
    EXPECT_LE(keeping, 2 * alone + kAllowance) << "for rows that hold " << alone << " bytes";
    for (std::size_t i = 0; i < kept.size(); i += 7) {
      const int t = static_cast<int>(i) / keptPerTree;
      const int k = keptPerTree - 1 - static_cast<int>(i) % keptPerTree;
      const auto* row = static_cast<const ZtXMLElement*>(kept[i].get());
      ASSERT_EQ(row->getAttribute("Id", 1), std::to_string(k * c.keepEvery + t % c.keepEvery));
      ASSERT_EQ(row->getParentNode(), nullptr);
      ASSERT_EQ(row->getChildNode(0)->getParentNode(), row);
    }
  }
}

TEST(TreeStorage, TreesMayBeDeletedOnAnotherThread) {
  struct Case {
    int builders;
    int trees;  // per builder
    int rows;   // per tree
  };
  const Case cases[] = {{1, 40, 3000}, {4, 25, 500}, {8, 200, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.builders << " builders of " << c.trees << " trees of " << c.rows << " rows");
    const std::unique_ptr<ZtXMLElement> reference = rows(c.rows, "shared");
    const unsigned hash = reference->getHashValue();
    // Each builder's trees, deleted by the next builder's thread while it builds.
    std::vector<std::vector<std::unique_ptr<ZtXMLElement>>> built(c.builders);
    for (auto& trees : built) trees.resize(c.trees);
    std::vector<int> intact(c.builders, 0);
    std::vector<std::thread> threads;
    for (int b = 0; b < c.builders; ++b) {
      threads.emplace_back([&, b] {
        for (auto& tree : built[b]) tree = rows(c.rows, "shared");
      });
    }
    for (auto& t : threads) t.join();
    threads.clear();
    for (int b = 0; b < c.builders; ++b) {
      threads.emplace_back([&, b] {
        auto& theirs = built[(b + 1) % c.builders];
        std::vector<std::unique_ptr<ZtXMLElement>> mine;
        for (auto& tree : theirs) {
          mine.push_back(rows(c.rows, "shared"));
          if (tree->getHashValue() == hash && tree->deepCompare(*reference)) ++intact[b];
          tree.reset();
        }
        for (auto& tree : mine) intact[b] -= tree->deepCompare(*reference) ? 0 : 1;
      });
    }
    for (auto& t : threads) t.join();
    for (int b = 0; b < c.builders; ++b) EXPECT_EQ(intact[b], c.trees) << "deleter " << b;
  }
}

// Rows kept from trees that another thread built, while the keeping thread
// builds trees of its own where the rest of those trees lay.
TEST(TreeStorage, KeptRowsSurviveTheReuseOfTheirChunksOnOtherThreads) {
  constexpr int kThreads = 4, kTrees = 20, kRows = 1500, kKeepEvery = 10;
  const std::unique_ptr<ZtXMLElement> reference = rows(kRows, "mine");
  std::vector<std::vector<std::unique_ptr<ZtXMLElement>>> built(kThreads);
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int b = 0; b < kThreads; ++b) {
    threads.emplace_back([&, b] {
      for (int t = 0; t < kTrees; ++t) built[b].push_back(rows(kRows, "theirs"));
    });
  }
  for (auto& t : threads) t.join();
  threads.clear();
  for (int b = 0; b < kThreads; ++b) {
    threads.emplace_back([&, b] {
      ZtXMLElement keeper(nullptr, "keeper");
      std::vector<std::unique_ptr<ZtXMLElement>> mine;
      for (auto& tree : built[(b + 1) % kThreads]) {
        for (int i = (kRows - 1) / kKeepEvery * kKeepEvery; i >= 0; i -= kKeepEvery) {
          keeper.appendChild(tree->removeChild(tree->getChildNode(i)));
        }
        tree.reset();
        mine.push_back(rows(kRows, "mine"));
      }
      for (const auto& tree : mine) faults[b] += tree->deepCompare(*reference) ? 0 : 1;
      const int perTree = (kRows + kKeepEvery - 1) / kKeepEvery;
      for (int i = 0; i < keeper.getChildNodeCount(); ++i) {
        const auto* row = static_cast<const ZtXMLElement*>(keeper.getChildNode(i));
        const int id = (perTree - 1 - i % perTree) * kKeepEvery;
        faults[b] += row->getAttribute("id", 1) == std::to_string(id).c_str() &&
                             row->getAttribute("tag", 1) == "theirs" &&
                             row->getChildNode(0)->getParentNode() == row
                         ? 0
                         : 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int b = 0; b < kThreads; ++b) EXPECT_EQ(faults[b], 0) << "keeper " << b;
}

// Elements of derived classes with members of their own.
template <std::size_t kBytes, std::size_t kAlign>
struct Padded : ZtXMLElement {
  Padded() : ZtXMLElement(nullptr, "padded") {
    for (std::size_t i = 0; i < kBytes; ++i) pad[i] = static_cast<unsigned char>(i ^ kBytes);
  }
  bool intact() const {
    for (std::size_t i = 0; i < kBytes; ++i)
      if (pad[i] != static_cast<unsigned char>(i ^ kBytes)) return false;
    return getName() == "padded";
  }
  alignas(kAlign) unsigned char pad[kBytes];
};

template <class T>
void expectAllocatedWhole() {
  SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes aligned to " << alignof(T));
  ZtXMLElement root(nullptr, "root");
  std::vector<T*> made;
  for (int i = 0; i < 3000; ++i) {
    made.push_back(new T);
    root.appendChild(made.back());
    root.appendText("between");  // objects of other sizes in between
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made.back()) % alignof(T), 0u);
  }
  for (const T* e : made) ASSERT_TRUE(e->intact());
  for (std::size_t i = 0; i < made.size(); i += 2) delete root.removeChild(made[i]);
  for (std::size_t i = 1; i < made.size(); i += 2) ASSERT_TRUE(made[i]->intact());
}

TEST(TreeStorage, DerivedElementsOfAnySizeAndAlignment) {
  expectAllocatedWhole<Padded<1, 1>>();
  expectAllocatedWhole<Padded<8, 8>>();
  expectAllocatedWhole<Padded<24, 16>>();
  expectAllocatedWhole<Padded<300, 16>>();
  expectAllocatedWhole<Padded<64, 64>>();
  expectAllocatedWhole<Padded<5000, 8>>();
}

}  // namespace
