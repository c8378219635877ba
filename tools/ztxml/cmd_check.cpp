// ztxml check: report every file that does not read. Only the parser runs, so
// files of any size are checked in constant memory; on several threads, the
// row reader reads an answer's DATA in pieces, with the verdict, message and
// position of one thread.
#include <fstream>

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

// 1 when the document in reads; else reports its error and returns 0.
int checkOne(const char* path, std::istream& in, unsigned threads) {
  // Under a forced encoding the row reader goes through a parser that
  // refuses more names; check keeps its own verdict there.
  if (threads != 1 && ztxml::forcedEncoding() == nullptr) {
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
  for (const char* path : line.operands()) {
    std::ifstream file;
    std::istream* in = openInput("check", path, file);
    if (in != nullptr) progress.watch(*in);
    if (in == nullptr || !checkOne(path, *in, threads)) status = 1;
  }
  return status;
}
