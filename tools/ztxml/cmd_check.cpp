// ztxml check: report every file that does not read. Only the parser runs, so
// files of any size are checked in constant memory.
#include <fstream>

#include "../../io/ZtXMLParser.h"
#include "../../io/ZtXMLParserClient.h"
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
int checkOne(const char* path, std::istream& in) {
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
  CommandLine line("check", {{"quiet", nullptr, kQuietHelp}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().empty()) return line.usageError("missing FILE");
  int status = 0;
  Progress progress(line.given("quiet"));
  for (const char* path : line.operands()) {
    std::ifstream file;
    std::istream* in = openInput("check", path, file);
    if (in != nullptr) progress.watch(*in);
    if (in == nullptr || !checkOne(path, *in)) status = 1;
  }
  return status;
}
