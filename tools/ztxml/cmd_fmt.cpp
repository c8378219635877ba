// ztxml fmt: write a document again in the indented or the compact layout.
// By default it streams from the parser's events and keeps everything a
// reader sees (XMLStreamFormatter); --tree reads the library's tree with its
// reading rules and writes it with the library's writer; --as-written reads
// it under the rule that keeps the document as written, and writes its text
// as held.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <memory>

#include "../../dom/ZtXMLElement.h"
#include "../../io/XMLStreamFormatter.h"
#include "../../io/ZtXMLReader.h"
#include "../../io/ZtXMLio.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"

int cmdFmt(int argc, char** argv) {
  CommandLine line(
      "fmt",
      {{"compact", nullptr, "no indentation and no line ends"},
       {"tree", nullptr, "read the library's tree and write it with its writer"},
       {"as-written", nullptr, "with --tree: keep the document as written, its text as held"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one FILE");
  if (line.given("as-written") && !line.given("tree")) {
    return line.usageError("--as-written needs --tree");
  }
  const char* path = line.operands().empty() ? "-" : line.operands()[0];
  const ZtXMLio::_XMLOutputPolicy layout =
      line.given("compact") ? ZtXMLio::COMPACT : ZtXMLio::INDENTED;

  std::ifstream file;
  std::istream* in = openInput("fmt", path, file);
  if (in == nullptr) return 1;
  RWEString error;
  std::uint64_t errorLine = 0, errorColumn = 0;
  if (line.given("as-written")) {
    const auto read = ztxml::documentFromStream(*in);
    if (!read) {
      reportReaderError("fmt", path, *in, read.message, read.line, read.column);
      return 1;
    }
    return writeTree("fmt", *read.tree, layout, ZtXMLio::TEXT_AS_HELD);
  }
  if (line.given("tree")) {
    std::unique_ptr<ZtXMLElement> root(
        ZtXMLio::elementFromStream(*in, &error, &errorLine, &errorColumn));
    if (!root) {
      reportReaderError("fmt", path, *in, error, errorLine, errorColumn);
      return 1;
    }
    return writeTree("fmt", *root, layout);
  }
  const int formatted =
      ztxml::XMLStreamFormatter::format(*in, std::cout, layout, &error, &errorLine, &errorColumn);
  if (finishOutput("fmt") != 0) return 1;
  if (!formatted) {
    reportReaderError("fmt", path, *in, error, errorLine, errorColumn);
    return 1;
  }
  return 0;
}
