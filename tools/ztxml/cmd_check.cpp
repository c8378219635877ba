// ztxml check: report every file that does not read. Only the parser runs, so
// files of any size are checked in constant memory.
#include <cstdio>
#include <fstream>
#include <memory>

#include "../../io/ZtXMLParser.h"
#include "../../io/ZtXMLParserClient.h"
#include "commands.h"
#include "input.h"

namespace {

class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

// 1 when the document in reads; else reports its error and returns 0.
int checkOne(const char* path, std::istream& in) {
  static const std::size_t kPiece = 1 << 20;
  const std::unique_ptr<char[]> piece(new char[kPiece]);
  NoCallbacks client;
  ZtXMLParser parser(client, 0);
  int ok = 1;
  while (ok && in.read(piece.get(), kPiece).gcount() > 0) {
    ok = parser.parse(RWEString(piece.get(), static_cast<std::size_t>(in.gcount())), 0);
  }
  if (ok) ok = parser.parse(RWEString(), 1);
  if (!ok) reportReadError(path, parser.errorMessage());
  return ok;
}

}  // namespace

int cmdCheck(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return usageError("check", std::string("unknown option '") + argv[i] + "'");
    }
  }
  if (argc == 0) return usageError("check", "missing FILE");
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    std::ifstream file;
    std::istream* in = openInput("check", argv[i], file);
    if (in == nullptr || !checkOne(argv[i], *in)) status = 1;
  }
  return status;
}
