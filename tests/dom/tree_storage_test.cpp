// Tree objects come from the library's own storage: every node and attribute
// keeps its content until it is deleted, whatever else is deleted around it,
// whichever thread deletes it, and whatever class derived from an element
// (larger, or more strictly aligned) is allocated.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"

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
