// ztxml: format, check and convert the product family's XML documents.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* synopsis;
};

const Command kCommands[] = {
    {"fmt", cmdFmt,
     "fmt [--compact] [--tree] [FILE|-]\n"
     "                                       write a document again, indented or compact,\n"
     "                                       keeping what it says (--tree: as the library reads "
     "it)"},
    {"check", cmdCheck, "check FILE...                  report every file that does not read"},
    {"table", cmdTable,
     "table FILE --class NAME [--separator C] [--csv]\n"
     "                                       print one class of a DATASET answer as a table"},
    {"dataset", cmdDataset,
     "dataset --class NAME [--separator C] [--types T1,T2,...] [CSV|-]\n"
     "                                       turn CSV with a header row into a DATASET document"},
    {"ffe", cmdFfe,
     "ffe FILE [--directive FILE] [--check]\n"
     "                                       translate a form-file entry into XML"},
};

void printUsage(std::FILE* out) {
  std::fputs("usage: ztxml COMMAND [ARGS]\n\ncommands:\n", out);
  for (const Command& c : kCommands) std::fprintf(out, "  ztxml %s\n", c.synopsis);
  std::fputs("\n  ztxml --help | --version\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("ztxml: missing command; try 'ztxml --help'\n", stderr);
    return 2;
  }
  const char* name = argv[1];
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
    printUsage(stdout);
    return 0;
  }
  if (std::strcmp(name, "--version") == 0) {
    std::puts("ztxml " ZTXML_VERSION);
    return 0;
  }
  for (const Command& c : kCommands) {
    if (std::strcmp(name, c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "ztxml: unknown command '%s'; try 'ztxml --help'\n", name);
  return 2;
}
