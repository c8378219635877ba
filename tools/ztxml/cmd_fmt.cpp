// ztxml fmt: write documents again in the indented or the compact layout.
// By default it streams from the parser's events and keeps everything a
// reader sees (XMLStreamFormatter); --tree reads the library's tree with its
// reading rules and writes it with the library's writer; --as-written reads
// it under the rule that keeps the document as written, and writes its text
// as held. Each FILE goes to standard output in turn, or to the file of -o,
// or back to itself with --in-place; a file replaced is written whole or not
// at all.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "../../dom/ZtXMLElement.h"
#include "../../io/XMLStreamFormatter.h"
#include "../../io/ZtXMLReader.h"
#include "../../io/ZtXMLio.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "replaced_file.h"
#include "reports.h"

namespace {

struct Layout {
  ZtXMLio::_XMLOutputPolicy policy;
  bool tree;
  bool asWritten;  // with tree
};

// Writes the document in path to out: 0, or 1 after the report of why it
// could not be read or written again. What went to out before an error
// stays there.
int formatInto(const char* path, const Layout& layout, std::ostream& out) {
  std::ifstream file;
  std::istream* in = openInput("fmt", path, file);
  if (in == nullptr) return 1;
  RWEString error;
  std::uint64_t errorLine = 0, errorColumn = 0;
  if (layout.asWritten) {
    const auto read = ztxml::documentFromStream(*in);
    if (!read) {
      reportReaderError("fmt", path, *in, read.message, read.line, read.column);
      return 1;
    }
    return writeTree("fmt", *read.tree, layout.policy, ZtXMLio::TEXT_AS_HELD, out);
  }
  if (layout.tree) {
    std::unique_ptr<ZtXMLElement> root(
        ZtXMLio::elementFromStream(*in, &error, &errorLine, &errorColumn));
    if (!root) {
      reportReaderError("fmt", path, *in, error, errorLine, errorColumn);
      return 1;
    }
    return writeTree("fmt", *root, layout.policy, out);
  }
  if (ztxml::XMLStreamFormatter::format(*in, out, layout.policy, &error, &errorLine,
                                        &errorColumn) ||
      out.fail()) {
    return 0;  // a failure of writing is its caller's to report
  }
  reportReaderError("fmt", path, *in, error, errorLine, errorColumn);
  return 1;
}

// The document in path written to target in its place, whole or not at all.
int formatReplacing(const char* path, const std::string& target, const Layout& layout) {
  ReplacedFile replaced;
  if (!replaced.open("fmt", target)) return 1;
  if (formatInto(path, layout, replaced.stream()) != 0) return 1;
  return replaced.replace() ? 0 : 1;
}

}  // namespace

int cmdFmt(int argc, char** argv) {
  CommandLine line(
      "fmt",
      {{"compact", nullptr, "no indentation and no line ends"},
       {"tree", nullptr, "read the library's tree and write it with its writer"},
       {"as-written", nullptr, "with --tree: keep the document as written, its text as held"},
       {"output", "FILE", "write to FILE, replaced once the document is written whole", 'o'},
       {"in-place", nullptr, "write each FILE back in its place, whole or not at all"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.given("as-written") && !line.given("tree")) {
    return line.usageError("--as-written needs --tree");
  }
  const Layout layout{line.given("compact") ? ZtXMLio::COMPACT : ZtXMLio::INDENTED,
                      line.given("tree"), line.given("as-written")};
  std::vector<const char*> paths = line.operands();
  if (paths.empty()) paths.push_back("-");
  const char* output = line.value("output");
  const bool inPlace = line.given("in-place");
  if (output != nullptr && inPlace)
    return line.usageError("--output and --in-place exclude each other");
  if (output != nullptr && paths.size() > 1) return line.usageError("--output takes one FILE");
  if (output != nullptr) return formatReplacing(paths[0], output, layout);
  if (inPlace) {
    for (const char* path : paths) {
      if (std::string(path) == "-") {
        return line.usageError("--in-place takes files, not standard input");
      }
    }
  }
  int status = 0;
  for (const char* path : paths) {
    if (inPlace) {
      status |= formatReplacing(path, path, layout);
    } else {
      status |= formatInto(path, layout, std::cout);
      if (finishOutput("fmt") != 0) return 1;
    }
  }
  return status;
}
