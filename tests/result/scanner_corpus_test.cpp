// The answer readers with and without the plain scanner over documents that
// nobody wrote for them: the W3C XML conformance suite (where its archive is
// beside the source tree, or named by ZTXML_XMLCONF) and the system's XML
// files under /usr/share and /etc. Each reads with the same verdict, message,
// line, column, classes, rows and columns as through expat alone; where the
// scanner reads a document, the parser reads it with the same events, and
// where the scanner refuses one by a rule of well-formedness, the parser
// refuses it too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "io/ZtXMLParser.h"
#include "io/ZtXMLPlainScanner_p.h"
#include "result/DataSetEvents_p.h"
#include "tests/support/plain_events.h"

namespace {

namespace fs = std::filesystem;
using ztxml::PlainRule;

constexpr std::uintmax_t kLargestFile = 16 << 20;

// The regular files named *.xml under root, in a stable order; none where
// root cannot be read.
std::vector<fs::path> xmlFilesUnder(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (it->path().extension() == ".xml" && it->is_regular_file(ignored) &&
        it->file_size(ignored) <= kLargestFile) {
      files.push_back(it->path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Judged {
  std::string difference;  // "" when the two reads agree
  bool scanned;            // the scanner read the document
};

// How the document reads with the scanner and without it.
Judged judge(const std::string& document) {
  plain_events::ScannerEvents scanned;
  const PlainRule rule = ztxml::scanPlainDocument(document, scanned);
  plain_events::ParserEvents parsed;
  ZtXMLParser parser(parsed, ZtXMLParser::TREE_READING);
  const bool read = parser.parse(std::string_view(document), 1) != 0;
  if (rule == PlainRule::READ && !read) return {"scanned, refused by expat", true};
  if (rule == PlainRule::READ && scanned.lines != parsed.lines) return {"other events", true};
  if (rule >= PlainRule::CHAR && read) {
    return {std::string("refused for ") + ztxml::plainRuleName(rule) + ", read by expat", false};
  }

  const RWEString text(document.data(), document.size());
  const auto every = ztxml::ClassSelection::everyClass();
  plain_events::DataSetLines withScanner, withExpat;
  ztxml::DataSetColumnsByClass scannerColumns, expatColumns;
  const ztxml::DataSetReadEnd a = ztxml::readDataSet(text, every, withScanner, scannerColumns);
  const ztxml::DataSetReadEnd b = ztxml::parseDataSet(text, every, withExpat, expatColumns);
  if (a.parsed != b.parsed || !(a.error == b.error) || a.errorLine != b.errorLine ||
      a.errorColumn != b.errorColumn) {
    return {"another verdict or position", rule == PlainRule::READ};
  }
  if (withScanner.lines != withExpat.lines ||
      plain_events::columnLines(scannerColumns) != plain_events::columnLines(expatColumns)) {
    return {"other rows", rule == PlainRule::READ};
  }
  return {"", rule == PlainRule::READ};
}

// Judges every file; the count that the scanner read.
int expectSameReads(const std::vector<fs::path>& files) {
  int scanned = 0;
  for (const fs::path& file : files) {
    const Judged judged = judge(contentsOf(file));
    EXPECT_EQ(judged.difference, "") << file;
    scanned += judged.scanned;
  }
  return scanned;
}

fs::path conformanceArchive() {
  const char* named = std::getenv("ZTXML_XMLCONF");
  return named != nullptr ? fs::path(named)
                          : fs::path(ZTXML_SOURCE_DIR) / "../shared/xmlconf.tar.gz";
}

TEST(ScannerCorpus, TheConformanceSuiteReadsAsThroughExpat) {
  const fs::path archive = conformanceArchive();
  std::error_code error;
  if (!fs::is_regular_file(archive, error)) GTEST_SKIP() << "no suite at " << archive;
  char pattern[] = "/tmp/ztxml-xmlconf-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path unpacked(pattern);
  const std::string unpack = "tar -xzf '" + archive.string() + "' -C '" + unpacked.string() + "'";
  ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
  const std::vector<fs::path> files = xmlFilesUnder(unpacked);
  EXPECT_GT(files.size(), 1000u);
  // Most of the suite's documents are well-formed and many plain: a scanner
  // that gave up on all of them would pass the rest of this test.
  EXPECT_GT(expectSameReads(files), 100);
  fs::remove_all(unpacked, error);
}

TEST(ScannerCorpus, TheSystemsXmlFilesReadAsThroughExpat) {
  std::vector<fs::path> files = xmlFilesUnder("/usr/share");
  const std::vector<fs::path> etc = xmlFilesUnder("/etc");
  files.insert(files.end(), etc.begin(), etc.end());
  if (files.empty()) GTEST_SKIP() << "no XML files under /usr/share or /etc";
  expectSameReads(files);
}

}  // namespace
