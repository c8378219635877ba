// ztxml ffe: read a form-file entry, translate it into XML (under a directive
// when one is given) and write the XML.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../config/ZtXMLFFETranslator.h"
#include "../../dom/ZtXMLElement.h"
#include "../../foundation/FormFileEntry.h"
#include "../../io/ZtXMLio.h"
#include "commands.h"
#include "input.h"

namespace {

// Reads the entry in the file at path ("-": standard input) into entry; false
// after "path:LINE:COLUMN: reason" (or the open error) on standard error.
bool readEntry(const char* path, FormFileEntry& entry) {
  std::ifstream file;
  std::istream* in = openInput("ffe", path, file);
  if (in == nullptr) return false;
  const std::string text((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
  const std::size_t nul = text.find('\0');
  std::size_t at = 0;
  const char* reason = "NUL byte in the text";
  if (nul != std::string::npos) {
    at = nul;
  } else if (entry.readFromString(text.c_str()) != 0) {
    return true;
  } else {
    at = entry.errorPosition();
    reason = entry.errorReason().data();
  }
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  std::fprintf(stderr, "%s:%zu:%zu: %s\n", path, line, at - lineStart + 1, reason);
  return false;
}

// The directive check is switched by XMLFFETRANSLATE, which the library reads
// when it loads; so the command starts itself again with the switch on.
int restartChecked(int argc, char** argv) {
  std::vector<char*> args{const_cast<char*>("ztxml"), const_cast<char*>("ffe")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  if (setenv("XMLFFETRANSLATE", "1", 1) == 0) execv("/proc/self/exe", args.data());
  std::fprintf(stderr, "ztxml ffe: cannot turn the directive check on: %s\n", std::strerror(errno));
  return 1;
}

}  // namespace

int cmdFfe(int argc, char** argv) {
  const char* path = nullptr;
  const char* directivePath = nullptr;
  bool check = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--check") == 0) {
      check = true;
    } else if (std::strcmp(arg, "--directive") == 0) {
      if (i + 1 == argc) return usageError("ffe", "--directive needs a FILE");
      directivePath = argv[++i];
    } else if (arg[0] == '-' && arg[1] != '\0') {
      return usageError("ffe", std::string("unknown option '") + arg + "'");
    } else if (path != nullptr) {
      return usageError("ffe", "more than one FILE");
    } else {
      path = arg;
    }
  }
  if (path == nullptr) return usageError("ffe", "missing FILE");
  if (check && directivePath != nullptr && ZtXMLFFETranslator::__envXMLFFETranslate.level() == 0) {
    return restartChecked(argc, argv);
  }

  FormFileEntry entry;
  if (!readEntry(path, entry)) return 1;
  std::unique_ptr<FormFileEntry> directive;
  if (directivePath != nullptr) {
    directive.reset(new FormFileEntry);
    if (!readEntry(directivePath, *directive)) return 1;
  }
  std::unique_ptr<ZtXMLElement> root(ZtXMLFFETranslator::translate(entry, directive.get()));
  if (!root) {
    std::fputs("ztxml ffe: translation failed\n", stderr);
    return 1;
  }
  return writeTree("ffe", *root, ZtXMLio::INDENTED);
}
