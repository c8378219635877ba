// ztxml: format, check and convert the product family's XML documents.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "commands.h"

namespace {

const Command kCommands[] = {
    {"fmt", cmdFmt, "[--compact] [--tree] [FILE|-]",
     "write a document again, indented or compact, keeping what it says (--tree: as the library "
     "reads it)"},
    {"check", cmdCheck, "FILE...", "report every file that does not read"},
    {"table", cmdTable, "FILE --class NAME [--separator C] [--csv]",
     "print one class of a DATASET answer as a table"},
    {"dataset", cmdDataset, "--class NAME [--separator C] [--types T1,T2,...] [CSV|-]",
     "turn CSV with a header row into a DATASET document"},
    {"ffe", cmdFfe, "FILE [--directive FILE] [--check]",
     "translate a form-file entry (at most 16 MiB) into XML"},
};

void printUsage(std::FILE* out) {
  std::fputs("usage: ztxml COMMAND [ARGS]\n\ncommands:\n", out);
  for (const Command& c : kCommands) {
    std::fprintf(out, "  ztxml %s %s\n      %s\n", c.name, c.synopsis, c.summary);
  }
  std::fputs("\n  ztxml COMMAND --help    the options of one command\n", out);
  std::fputs("  ztxml --help | --version\n", out);
}

// Runs the command; running out of memory or any other exception that
// escapes it ends in one line and status 1, never in an abort.
int run(const Command& command, int argc, char** argv) {
  try {
    return command.run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ztxml %s: out of memory\n", command.name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ztxml %s: %s\n", command.name, e.what());
  }
  return 1;
}

}  // namespace

const Command* findCommand(const char* name) {
  for (const Command& c : kCommands) {
    if (std::strcmp(name, c.name) == 0) return &c;
  }
  return nullptr;
}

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
  if (const Command* command = findCommand(name)) return run(*command, argc - 2, argv + 2);
  std::fprintf(stderr, "ztxml: unknown command '%s'; try 'ztxml --help'\n", name);
  return 2;
}
