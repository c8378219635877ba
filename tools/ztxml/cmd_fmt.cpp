// ztxml fmt: read a document and write it again with the library's writer.
#include <cstdint>
#include <fstream>
#include <memory>

#include "../../dom/ZtXMLElement.h"
#include "../../io/ZtXMLio.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"

int cmdFmt(int argc, char** argv) {
  CommandLine line("fmt", {{"compact", nullptr, "no indentation and no line ends"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one FILE");
  const char* path = line.operands().empty() ? "-" : line.operands()[0];
  const ZtXMLio::_XMLOutputPolicy policy =
      line.given("compact") ? ZtXMLio::COMPACT : ZtXMLio::INDENTED;

  std::ifstream file;
  std::istream* in = openInput("fmt", path, file);
  if (in == nullptr) return 1;
  RWEString error;
  std::uint64_t errorLine = 0, errorColumn = 0;
  std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromStream(*in, &error, &errorLine, &errorColumn));
  if (!root) {
    reportXmlError(path, error, errorLine, errorColumn);
    return 1;
  }
  return writeTree("fmt", *root, policy);
}
