// The encodings that iconv converts are described once and kept: a name that
// documents keep using stays described however many other names come between,
// and a name asked for by several threads at once is described once.
#include <expat.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "io/ZtXMLIconvEncoding_p.h"

namespace {

// Asks for the encoding as expat does and releases what it was given.
void ask(const std::string& name) {
  XML_Encoding info{};
  std::string refusal;
  if (ztxml::iconvEncoding(name.c_str(), &info, refusal) != 0 && info.release != nullptr) {
    info.release(info.data);
  }
}

// The descriptions made while the names are asked for.
std::size_t describedAsking(const std::vector<std::string>& names) {
  const std::size_t before = ztxml::iconvDescriptionsMade();
  for (const std::string& name : names) ask(name);
  return ztxml::iconvDescriptionsMade() - before;
}

// More names than the cache holds, each asked for once: aliases and case
// variants of single-byte encodings, refused encodings, unknown names.
std::vector<std::string> otherNames() {
  std::vector<std::string> names{"IBM037", "UTF-7", "ISO-2022-JP", "koi8-r", "KOI8-U"};
  for (const char* page : {"437", "850", "852", "855", "857", "860", "861", "862", "863", "865"}) {
    names.push_back(std::string("CP") + page);
  }
  for (int i = 1; i <= 9; ++i) {
    const std::string n = std::to_string(i);
    names.insert(names.end(), {"ISO-8859-" + n, "iso8859-" + n, "ISO_8859-" + n, "latin" + n,
                               "CP125" + std::to_string(i - 1), "windows-125" + n});
  }
  for (int i = 0; i < 20; ++i) names.push_back("NO-SUCH-ENCODING-" + std::to_string(i));
  return names;
}

TEST(IconvEncodingCache, AnEncodingInUseStaysDescribed) {
  const std::vector<std::string> others = otherNames();
  ASSERT_GT(others.size(), 64u);
  EXPECT_LE(describedAsking({"Shift_JIS", "SHIFT_JIS", "shift_jis"}), 1u);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    describedAsking(others);
    EXPECT_EQ(describedAsking({"Shift_JIS"}), 0u);
  }
  // A name first seen after all of them is described once, and then kept.
  EXPECT_EQ(describedAsking({"EUC-KR"}), 1u);
  EXPECT_EQ(describedAsking({"EUC-KR", "euc-kr", "EUC-KR"}), 0u);
  describedAsking(others);
  EXPECT_EQ(describedAsking({"EUC-KR"}), 0u);
  // Refused encodings are kept described as well.
  EXPECT_EQ(describedAsking({"ISO-2022-KR", "iso-2022-kr"}), 1u);
}

TEST(IconvEncodingCache, ThreadsAskingAtOnceShareOneDescription) {
  const std::size_t before = ztxml::iconvDescriptionsMade();
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      ++ready;
      while (ready.load() < 8) std::this_thread::yield();
      ask("BIG5");
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ztxml::iconvDescriptionsMade() - before, 1u);
}

}  // namespace
