// ztxml fmt: write a document again in the indented or the compact layout.
// By default it streams from the parser's events and keeps everything a
// reader sees (XMLStreamFormatter); --tree reads the library's tree with its
// reading rules and writes it with the library's writer.
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "../../dom/ZtXMLElement.h"
#include "../../io/XMLStreamFormatter.h"
#include "../../io/ZtXMLio.h"
#include "commands.h"
#include "input.h"

namespace {

struct FmtOptions {
  ZtXMLio::_XMLOutputPolicy layout = ZtXMLio::INDENTED;
  bool tree = false;  // the library's tree and writer
  const char* path = "-";
};

// The options of argv; 0, or the usage status after reporting the complaint.
int parseFmtOptions(int argc, char** argv, FmtOptions& options) {
  bool havePath = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--compact") == 0) {
      options.layout = ZtXMLio::COMPACT;
    } else if (std::strcmp(arg, "--tree") == 0) {
      options.tree = true;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return usageError("fmt", std::string("unknown option '") + arg + "'");
    } else if (havePath) {
      return usageError("fmt", "more than one FILE");
    } else {
      options.path = arg;
      havePath = true;
    }
  }
  return 0;
}

}  // namespace

int cmdFmt(int argc, char** argv) {
  FmtOptions options;
  if (const int status = parseFmtOptions(argc, argv, options)) return status;

  std::ifstream file;
  std::istream* in = openInput("fmt", options.path, file);
  if (in == nullptr) return 1;
  RWEString error;
  if (options.tree) {
    std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromStream(*in, &error));
    if (!root) {
      reportReadError(options.path, error);
      return 1;
    }
    return writeTree("fmt", *root, options.layout);
  }
  const int formatted = ztxml::XMLStreamFormatter::format(*in, std::cout, options.layout, &error);
  if (!std::cout.flush()) {
    std::fprintf(stderr, "ztxml fmt: cannot write: %s\n", std::strerror(errno));
    return 1;
  }
  if (!formatted) {
    reportReadError(options.path, error);
    return 1;
  }
  return 0;
}
