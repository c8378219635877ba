// ztxml: format, check and convert the product family's XML documents.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "../../include/ztxml/version.h"
#include "commands.h"
#include "environment.h"

namespace {

// Both findCommand() and the usage text read this table, and the help lists the commands in its
// order. The last field selects the variables that printEnvironment() shows; 0, as for dataset,
// selects none.
const Command kCommands[] = {
    {"fmt", cmdFmt, "[--compact] [--tree] [--as-written] [-o FILE | --in-place] [FILE...|-]",
     "write documents again, indented or compact, keeping what they say (--tree: as the library "
     "reads them)",
     kReading},
    {"check", cmdCheck, "[--threads N] [--quiet] FILE...", "report every file that does not read",
     kReading},
    {"table", cmdTable, "FILE --class NAME [--separator C] [--csv|--json] [--threads N] [--quiet]",
     "print one class of a DATASET answer as a table (aligned: FILE read twice, a pipe "
     "through a temporary file)",
     kReading},
    {"dataset", cmdDataset,
     "--class NAME [--separator C] [--delimiter C] [--types T1,T2,...] [--quiet] [CSV|-]",
     "turn CSV with a header row into a DATASET document (read twice, a pipe through a "
     "temporary file)",
     0},
    {"ffe", cmdFfe, "FILE [--directive FILE] [--check]",
     "translate a form-file entry (at most 16 MiB) into XML", kTranslating},
};

void printUsage(std::FILE* out) {
  std::fputs("usage: ztxml COMMAND [ARGS]\n\ncommands:\n", out);
  for (const Command& c : kCommands) {
    std::fprintf(out, "  ztxml %s %s\n      %s\n", c.name, c.synopsis, c.summary);
  }
  std::fputs(
      "\n  ztxml COMMAND --help    the options of one command\n"
      "\noptions:\n"
      "  --help, -h          print this help\n"
      "  --version           print the tool's version\n",
      out);
  printEnvironment(out, kEveryUse);
  std::fputs(
      "\nexit status: 0 done, 1 a fault in an input or a file that cannot be read or\n"
      "written, 2 a usage error\n",
      out);
}

// Runs the command; running out of memory or any other exception that
// escapes it ends in one line and status 1, never in an abort.
int run(const Command& command, int argc, char** argv) {
  // std::bad_alloc has to be caught before std::exception, its base class, or the plain "out of
  // memory" line would not be reached.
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

// Names match exactly, case included, and name must not be null. The result points into the static
// table, so it stays valid for the whole run and is not to be freed.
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
  // These options count just as the first argument; in "ztxml fmt --help" the option goes on to
  // the command.
  if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
    printUsage(stdout);
    return 0;
  }
  if (std::strcmp(name, "--version") == 0) {
    // The two literals are joined at compile time, so the macro must expand to a string literal.
    std::puts("ztxml " ZTXML_VERSION_STRING);
    return 0;
  }
  if (const Command* command = findCommand(name)) {
    // This comes after the lookup, so help, version and unknown commands give no warning, and
    // before run(), so the command starts with an ignored value already unset.
    warnOfIgnoredEncoding();
    // The tool's name and the command's are dropped: "ztxml fmt -o out.xml in.xml" has argc 5, and
    // the command gets 3 arguments starting at "-o".
    return run(*command, argc - 2, argv + 2);
  }
  std::fprintf(stderr, "ztxml: unknown command '%s'; try 'ztxml --help'\n", name);
  return 2;
}
