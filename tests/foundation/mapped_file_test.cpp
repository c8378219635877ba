#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "foundation/MappedFile.h"

namespace {

std::string writeFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "mapped_file_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(MappedFile, MapsARegularFileWholeAndKeepsItsBytesAsPagesGoBack) {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += "<r n='" + std::to_string(i) + "'/>\n";
  std::optional<ztxml::MappedFile> mapped = ztxml::MappedFile::open(writeFile("big", text).c_str());
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->text(), text);
  // Pages given back are read from the file again: the text stays as it was,
  // whether the reader goes on or goes back to the start.
  for (std::size_t offset :
       {std::size_t{5000}, std::size_t{200000}, std::size_t{0}, std::size_t{100000}, text.size()}) {
    mapped->passed(offset);
    EXPECT_EQ(mapped->text(), text) << offset;
  }
  ztxml::MappedFile moved(std::move(*mapped));
  EXPECT_EQ(moved.text(), text);
  EXPECT_TRUE(mapped->text().empty());
}

TEST(MappedFile, WhatIsNoRegularFileOrHasNoSizeIsNotMapped) {
  const std::string fifo = ::testing::TempDir() + "mapped_file_fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A pipe without a writer would block an open(): it is not opened.
  // A file of size 0 (of /proc too) may give bytes only to a read.
  for (const std::string& path : {fifo, ::testing::TempDir(), fifo + ".missing",
                                  writeFile("empty", ""), std::string("/proc/self/status")}) {
    EXPECT_FALSE(ztxml::MappedFile::open(path.c_str())) << path;
  }
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(ztxml::MappedFile::map(ends[0]));
  ::close(ends[0]);
  ::close(ends[1]);
  ::unlink(fifo.c_str());
}

}  // namespace
