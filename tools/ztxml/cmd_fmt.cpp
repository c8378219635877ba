// ztxml fmt: read a document and write it again with the library's writer.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "../../dom/ZtXMLElement.h"
#include "../../io/ZtXMLio.h"
#include "commands.h"
#include "input.h"

int cmdFmt(int argc, char** argv) {
  ZtXMLio::_XMLOutputPolicy policy = ZtXMLio::INDENTED;
  const char* path = nullptr;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--compact") == 0) {
      policy = ZtXMLio::COMPACT;
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return usageError("fmt", std::string("unknown option '") + arg + "'");
    } else if (path != nullptr) {
      return usageError("fmt", "more than one FILE");
    } else {
      path = arg;
    }
  }
  if (path == nullptr) path = "-";

  std::ifstream file;
  std::istream* in = openInput("fmt", path, file);
  if (in == nullptr) return 1;
  RWEString error;
  std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromStream(*in, &error));
  if (!root) {
    reportReadError(path, error);
    return 1;
  }
  return writeTree("fmt", *root, policy);
}
