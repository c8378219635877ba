// ztxml check: report every file that does not read. A regular file is mapped
// and checked in place (ztxml::checkDocument), its pages given back as the
// check passes them; any other input goes through the parser in pieces. So
// files of any size are checked in constant memory. On several threads, the
// row reader reads an answer's DATA in pieces, with the verdict, message and
// position of one thread.
#include <cstring>
#include <fstream>
#include <optional>

#include "../../foundation/MappedFile.h"
#include "../../io/XMLDocumentCheck.h"
#include "../../io/ZtXMLParser.h"
#include "../../io/ZtXMLParserClient.h"
#include "../../result/DataSetRowReader.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "progress.h"
#include "reports.h"

namespace {

class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

// 1 when the document in file reads; else reports its error and returns 0.
int checkMapped(const char* path, ztxml::MappedFile& file, Progress& progress) {
  std::size_t counted = 0;
  const ztxml::DocumentCheck check = ztxml::checkDocument(file.text(), [&](std::size_t offset) {
    file.passed(offset);
    if (offset > counted) progress.addBytes(offset - counted);
    counted = offset;
  });
  if (!check) reportXmlError(path, check.errorMessage, check.errorLine, check.errorColumn);
  return check.wellFormed;
}

// 1 when the document in reads; else reports its error and returns 0.
int checkOne(const char* path, std::istream& in, bool rows, unsigned threads) {
  if (rows) {
    ztxml::DataSetRowReader reader("");
    reader.setThreads(threads);
    const bool ok = reader.read(in, [](const ztxml::DataSetRow&) {});
    if (!ok) {
      reportReaderError("check", path, in, reader.errorMessage(), reader.errorLine(),
                        reader.errorColumn());
    }
    return ok;
  }
  NoCallbacks client;
  ZtXMLParser parser(client, 0);
  const int ok = parser.parse(in, std::size_t{1} << 20);
  if (!ok) {
    reportReaderError("check", path, in, parser.errorMessage(), parser.errorLine(),
                      parser.errorColumn());
  }
  return ok;
}

}  // namespace

int cmdCheck(int argc, char** argv) {
  CommandLine line("check",
                   {{"threads", "N", "read answers on N threads (default 1; 0: every core)"},
                    {"quiet", nullptr, kQuietHelp}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().empty()) return line.usageError("missing FILE");
  unsigned threads;
  if (const int status = line.threads(threads); status != CommandLine::kRun) return status;
  int status = 0;
  Progress progress(line.given("quiet"));
  // Under a forced encoding the row reader goes through a parser that
  // refuses more names; check keeps its own verdict there.
  const bool rows = threads != 1 && ztxml::forcedEncoding() == nullptr;
  for (const char* path : line.operands()) {
    if (!rows && std::strcmp(path, "-") != 0) {
      if (std::optional<ztxml::MappedFile> mapped = ztxml::MappedFile::open(path)) {
        if (!checkMapped(path, *mapped, progress)) status = 1;
        continue;
      }
    }
    std::ifstream file;
    std::istream* in = openInput("check", path, file);
    if (in != nullptr) progress.watch(*in);
    if (in == nullptr || !checkOne(path, *in, rows, threads)) status = 1;
  }
  return status;
}
