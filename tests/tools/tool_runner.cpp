#include "tests/tools/tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace {

std::string tempDir() {
  const char* dir = std::getenv("TEST_TMPDIR");
  if (dir == nullptr) dir = std::getenv("TMPDIR");
  std::string base = dir != nullptr ? dir : "/tmp";
  static const std::string own = [&] {
    std::string pattern = base + "/ztxml-tool-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }();
  return own;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the tool with args (argv[0] excluded) and the file actions given,
// which it destroys; throws when the tool cannot start.
pid_t startTool(const std::vector<std::string>& args, posix_spawn_file_actions_t& actions) {
  std::vector<std::string> words{ZTXML_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  pid_t pid;
  int rc = posix_spawn(&pid, ZTXML_TOOL_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " ZTXML_TOOL_PATH);
  return pid;
}

}  // namespace

std::string writeTempFile(const std::string& name, const std::string& text) {
  std::string path = tempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string sourcePath(const std::string& relative) {
  return std::string(ZTXML_SOURCE_DIR) + "/" + relative;
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& input,
                   const char* stdoutPath) {
  static int serial = 0;
  std::string stem = tempDir() + "/run" + std::to_string(++serial);
  std::string inPath = writeTempFile("run" + std::to_string(serial) + ".in", input);
  std::string outPath = stem + ".out", errPath = stem + ".err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1,
                                   stdoutPath != nullptr ? stdoutPath : outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);

  const pid_t pid = startTool(args, actions);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
          stdoutPath != nullptr ? std::string() : readAll(outPath), readAll(errPath)};
}

ToolResult runToolFed(const std::vector<std::string>& args, const std::function<void(int)>& feed,
                      long* peakKilobytes) {
  static int serial = 0;
  const std::string stem = tempDir() + "/fed" + std::to_string(++serial);
  const std::string outPath = stem + ".out", errPath = stem + ".err";
  int input[2];
  if (pipe(input) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_addclose(&actions, input[0]);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const pid_t pid = startTool(args, actions);
  close(input[0]);
  signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early fails the writes instead
  feed(input[1]);
  close(input[1]);
  int wstatus = 0;
  struct rusage usage {};
  wait4(pid, &wstatus, 0, &usage);
  if (peakKilobytes != nullptr) *peakKilobytes = usage.ru_maxrss;
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, readAll(outPath), readAll(errPath)};
}
