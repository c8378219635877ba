// A file that fails while a command reads it is reported as a read error with
// the file's name, by every command that reads a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/tools/tool_runner.h"

namespace {

// Linux's /proc/self/mem fails with EIO on a read at offset 0, where nothing
// is mapped, in whichever process opens it: a real file that cannot be read.
constexpr char kFailingFile[] = "/proc/self/mem";

bool failingFileFails() {
  const int fd = open(kFailingFile, O_RDONLY);
  if (fd < 0) return false;
  char byte;
  const bool fails = read(fd, &byte, 1) < 0;
  close(fd);
  return fails;
}

TEST(ToolFiles, EveryCommandReportsAFileThatFailsWhileRead) {
  if (!failingFileFails()) GTEST_SKIP() << kFailingFile << " reads here";
  const std::vector<std::vector<std::string>> commands = {
      {"check"},         {"fmt"},
      {"fmt", "--tree"}, {"table", "--class", "Emp"},
      {"ffe"},           {"dataset", "--class", "Emp"}};
  for (std::vector<std::string> args : commands) {
    const std::string command = args[0];
    SCOPED_TRACE(args.size() > 1 ? command + " " + args[1] : command);
    args.push_back(kFailingFile);
    const ToolResult r = runTool(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ztxml " + command + ": cannot read '" + kFailingFile +
                         "': read error after byte 0: Input/output error\n");
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
