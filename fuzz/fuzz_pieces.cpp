// Any text read on several threads in small pieces, from a string and from a
// stream (on one thread too: a read in pieces either way), hands out the rows and schemas, and
// reports the verdict, message, line and column, that a read of the string on one thread does. The
// first input byte sets the threads (2 to 4) and the piece size (1 to 64 bytes), the rest is the
// document.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "result/DataSetRowReader.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

struct Read {
  std::vector<std::string> events;
  bool parsed;
  std::string error;
  std::uint64_t line, column;
  bool operator==(const Read& o) const {
    return events == o.events && parsed == o.parsed && error == o.error && line == o.line &&
           column == o.column;
  }
};

Read readOn(unsigned threads, std::size_t pieceBytes, const std::string& document, bool stream) {
  ztxml::DataSetRowReader reader{RWEString()};
  reader.setThreads(threads, pieceBytes);
  Read read{};
  reader.onSchema([&](ZtXMLElement& c) {
    read.events.push_back("class " + text(c.getAttribute("Name", 0)) + " " +
                          std::to_string(c.getChildNodeCount()));
  });
  const ztxml::DataSetRowReader::RowHandler onRow = [&](const ztxml::DataSetRow& row) {
    std::string columns;
    for (const ztxml::DataSetColumn& c : row.columns) columns += text(c.name) + ":" + text(c.type);
    read.events.push_back(text(row.className) + "{" + columns + "}" + text(row.id) + "/" +
                          text(row.parent) + "/" + text(row.modified) + ":" + text(row.text) +
                          std::string(1, row.separator));
  };
  if (stream) {
    std::istringstream in(document);
    read.parsed = reader.read(in, onRow);
  } else {
    read.parsed = reader.read(RWEString(document), onRow);
  }
  read.error = text(reader.errorMessage());
  read.line = reader.errorLine();
  read.column = reader.errorColumn();
  for (const auto& name : {"Emp", "Dept", ""}) {
    read.events.push_back(std::to_string(reader.columns(RWEString(name)).size()));
  }
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned threads = 2 + data[0] % 3;
  const std::size_t pieceBytes = 1 + (data[0] >> 2) % 64;
  const std::string document(reinterpret_cast<const char*>(data + 1), size - 1);
  // One thread reads in pieces too: the text read whole, as one piece, is
  // the reference of every read.
  const Read one = readOn(1, document.size() + 1, document, false);
  for (const unsigned textThreads : {1u, threads}) {
    if (!(readOn(textThreads, pieceBytes, document, false) == one)) std::abort();
  }
  for (const unsigned streamThreads : {1u, threads}) {
    if (!(readOn(streamThreads, pieceBytes, document, true) == one)) std::abort();
  }
  return 0;
}
