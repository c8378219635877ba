/*
 * Runs the static XML writer and reader in eight threads at once and counts wrong results. Each
 * thread writes and reads back a tree of its own, writes one shared tree that no thread changes,
 * and parses a broken document. Mismatches go to an atomic counter, which is checked after all
 * threads have joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
#include "tests/io/expat_text.h"
#include "tests/io/io_test_support.h"

namespace {

using Tree = std::unique_ptr<ZtXMLElement>;

// The markup characters, line ends and "]]>" in the values put the escaping to work on every
// write. Seed 3 gives the numbers 300 to 319, so trees of different seeds never share content.
Tree rows(int seed) {
  Tree root(new ZtXMLElement(nullptr, "DATASET"));
  ZtXMLElement* data = root->appendElement("DATA");
  for (int i = 0; i < 20; ++i) {
    ZtXMLElement* object = data->appendElement("OBJECT");
    object->setAttribute("Class", ("C" + std::to_string(seed)).c_str(), 0);
    object->setAttribute("Id", ("i<" + std::to_string(i) + ">\n").c_str(), 0);
    object->appendCharacterData(("v]]>" + std::to_string(seed * 100 + i)).c_str());
  }
  return root;
}

// The static writer and reader use only their own temporaries, so threads may
// call them at once: on their own trees and on one shared tree.
TEST(ZtXMLioThreads, WriteAndReadInEightThreadsAtOnce) {
  const int threads = 8;
  const Tree shared = rows(99);
  // Written before the threads start, as the text they must all reproduce.
  const std::string sharedText = str(ZtXMLio::writeToString(shared.get()));
  std::atomic<int> failures{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([t, &shared, &sharedText, &failures] {
      const Tree own = rows(t);
      const std::string ownCompact = str(ZtXMLio::writeToString(own.get(), ZtXMLio::COMPACT));
      for (int round = 0; round < 50; ++round) {
        if (str(ZtXMLio::writeToString(shared.get())) != sharedText) ++failures;
        const RWEString text = ZtXMLio::writeToString(own.get(), ZtXMLio::COMPACT);
        if (str(text) != ownCompact) ++failures;
        RWEString error;
        const Tree back(ZtXMLio::elementFromString(text, &error));
        // The error string still holds the failure of the previous round, so its zero length shows
        // that a success clears it.
        if (back == nullptr || back->deepCompare(*own) != 1 || error.length() != 0) ++failures;
        const Tree bad(ZtXMLio::elementFromString("<a>", &error));
        if (bad != nullptr || str(error) != expatMessage(XML_ERROR_NO_ELEMENTS, 1)) ++failures;
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
