/*
 * Runs programs as child processes for tests and gathers what they leave behind. Each runner sets
 * up descriptors, starts the child through startProgram, closes the parent's copies, waits, and
 * builds a ToolResult from the wait status and the captured text. They differ in how the streams
 * travel: through files, through pipes used while the child runs, or through a pseudo-terminal.
 * Captures saved as files share one folder per process, where a name prefix and a counter for each
 * runner keep runs apart. The counters are plain static ints, so a runner counts on one caller at
 * a time.
 */
#include "tests/tools/tool_runner.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "io/XMLEncoding.h"

extern char** environ;

namespace {

// The test process's own folder, removed with everything in it when the
// process ends (some tests write files of hundreds of megabytes).
class OwnFolder {
 public:
  // mkdtemp replaces the six X's inside path_ itself, so path_ holds the real folder name only
  // after the call.
  OwnFolder() {
    const char* dir = std::getenv("TEST_TMPDIR");
    if (dir == nullptr) dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr ? dir : "/tmp") + "/ztxml-tool-XXXXXX";
    if (mkdtemp(&path_[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  }
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  ~OwnFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The folder is made on the first call and removed by the static's destructor at normal process
// exit, so returned paths stay usable until then.
std::string tempDir() {
  static const OwnFolder own;
  return own.path();
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file that name runs: name itself when it names a folder, else the first
// executable of that name in a folder of PATH; name when there is none.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (name.find('/') != std::string::npos || path == nullptr) return name;
  // With PATH "/a:/b", the first pass tries "/a/name" and erases three characters, leaving "/b";
  // the second finds no colon, tries "/b/name" and erases the rest, which ends the loop.
  for (std::string folders = path; !folders.empty();) {
    const std::size_t colon = folders.find(':');
    const std::string file = folders.substr(0, colon) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return file;
    folders.erase(0, colon == std::string::npos ? folders.size() : colon + 1);
  }
  return name;
}

// Starts the program words[0] (looked up on PATH when it names no folder)
// with words as its arguments, its standard streams on the descriptors in,
// out and err, closing closeInChild there first (-1: none) and limiting its
// address space to addressSpace bytes (0: no limit). It exits with 127 when
// it cannot start.
pid_t startProgram(std::vector<std::string> words, int in, int out, int err, int closeInChild,
                   std::size_t addressSpace) {
  // The path lookup and the argv array allocate memory, so both are finished before fork. words is
  // taken by value because argv needs writable strings that outlive the loop.
  const std::string program = onPath(words[0]);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (closeInChild >= 0) close(closeInChild);
    // Descriptors from a failed open arrive here as negative numbers and end as status 127. The
    // dup2 copies on 0, 1 and 2 do not inherit O_CLOEXEC, so they survive execve while the
    // originals close.
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    // Set in the child, the limit leaves the test process alone and carries over through execve.
    if (addressSpace != 0) {
      const struct rlimit limit = {addressSpace, addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    execve(program.c_str(), argv.data(), environ);
    // Reached only when execve fails. _exit skips static destructors, so the child does not delete
    // the folder it shares with the parent.
    _exit(127);
  }
  return pid;
}

std::vector<std::string> toolWords(const std::vector<std::string>& args) {
  std::vector<std::string> words{ZTXML_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

int openOutput(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

}  // namespace

std::string writeTempFile(const std::string& name, const std::string& text) {
  std::string path = tempDir() + "/" + name;
  // The temporary stream is destroyed at the end of this statement, so the text is flushed and
  // closed before anyone opens the path.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string sourcePath(const std::string& relative) {
  return std::string(ZTXML_SOURCE_DIR) + "/" + relative;
}

ToolResult runTool(const std::vector<std::string>& args, const std::string& input,
                   const char* stdoutPath, std::size_t addressSpace) {
  return runProgram(toolWords(args), input, stdoutPath, addressSpace);
}

// Input is written to a file beforehand and output goes to files, so neither side can block on a
// full pipe and a plain wait is enough.
ToolResult runProgram(const std::vector<std::string>& words, const std::string& input,
                      const char* stdoutPath, std::size_t addressSpace) {
  static int serial = 0;
  std::string stem = tempDir() + "/run" + std::to_string(++serial);
  std::string inPath = writeTempFile("run" + std::to_string(serial) + ".in", input);
  std::string outPath = stdoutPath != nullptr ? stdoutPath : stem + ".out";
  std::string errPath = stem + ".err";

  const int in = open(inPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = openOutput(outPath);
  const int err = openOutput(errPath);
  const pid_t pid = startProgram(words, in, out, err, -1, addressSpace);
  for (const int fd : {in, out, err}) {
    if (fd >= 0) close(fd);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
          stdoutPath != nullptr ? std::string() : readAll(outPath), readAll(errPath)};
}

std::string xmlError(const std::string& path, const std::string& doc) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUnknownEncodingHandler(parser, XMLEncoding_ZantrelixDefined, nullptr);
  std::string line = "not malformed";
  if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_ERROR) {
    line = path + ":" + std::to_string(XML_GetCurrentLineNumber(parser)) + ":" +
           std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ": " +
           XML_ErrorString(XML_GetErrorCode(parser)) + "\n";
  }
  XML_ParserFree(parser);
  return line;
}

// feed runs on the calling thread; this cannot deadlock on the tool's output, because that goes to
// files and never waits for a reader.
ToolResult runToolFed(const std::vector<std::string>& args, const std::function<void(int)>& feed,
                      long* peakKilobytes) {
  static int serial = 0;
  const std::string stem = tempDir() + "/fed" + std::to_string(++serial);
  const std::string outPath = stem + ".out", errPath = stem + ".err";
  int input[2];
  if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int out = openOutput(outPath);
  const int err = openOutput(errPath);
  const pid_t pid = startProgram(toolWords(args), input[0], out, err, input[1], 0);
  // Once the parent's copy of the read end is closed, the tool is its only holder, so writes fail
  // after it exits instead of blocking on a full pipe.
  for (const int fd : {input[0], out, err}) {
    if (fd >= 0) close(fd);
  }
  signal(SIGPIPE, SIG_IGN);  // a tool that stops reading early fails the writes instead
  feed(input[1]);
  // This gives the tool its end of input; waiting first would hang on a tool that reads to the
  // end.
  close(input[1]);
  int wstatus = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child, so earlier runs do not raise the peak.
  wait4(pid, &wstatus, 0, &usage);
  if (peakKilobytes != nullptr) *peakKilobytes = usage.ru_maxrss;
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, readAll(outPath), readAll(errPath)};
}

ToolResult runToolIntoHead(const std::vector<std::string>& args,
                           const std::function<void(int)>& feed) {
  static int serial = 0;
  const std::string errPath = tempDir() + "/head" + std::to_string(++serial) + ".err";
  int input[2];
  int output[2];
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  signal(SIGPIPE, SIG_IGN);  // before the start, so that the tool inherits it
  const int err = openOutput(errPath);
  const pid_t pid = startProgram(toolWords(args), input[0], output[1], err, input[1], 0);
  for (const int fd : {input[0], output[1], err}) {
    if (fd >= 0) close(fd);
  }
  // The thread uses feed and input by reference, so it must be joined before this function
  // returns.
  std::thread feeder([&] {
    feed(input[1]);
    close(input[1]);
  });
  std::string line;
  char c;
  // Reading byte by byte stops right after the first line feed; if the output ends sooner, line
  // keeps what came, without one.
  while (read(output[0], &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  // Closed before the wait, so a tool still writing gets an error rather than blocking on a full
  // pipe.
  close(output[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // Joined after the wait: with the tool gone, a feed still writing sees its writes fail and can
  // stop.
  feeder.join();
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, line, readAll(errPath)};
}

bool writeAll(int fd, const std::string& text) {
  // write may take only part: of 10 bytes it might accept 6, and the next pass sends the 4 from
  // offset 6. Empty text succeeds without a write.
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ToolResult runToolFedOnTerminal(const std::vector<std::string>& args,
                                const std::function<void(int)>& feed) {
  static int serial = 0;
  const std::string outPath = tempDir() + "/tty" + std::to_string(++serial) + ".out";
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // The terminal side can be opened only after grantpt and unlockpt have succeeded on the master.
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  int input[2];
  if (terminal < 0 || pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int out = openOutput(outPath);
  const pid_t pid = startProgram(toolWords(args), input[0], out, terminal, input[1], 0);
  // The parent's copy of terminal has to go too, or the reader's read would never fail and the
  // join below would hang.
  for (const int fd : {input[0], out, terminal}) {
    if (fd >= 0) close(fd);
  }
  std::string err;
  std::thread reader([&] {  // the terminal holds little, so it is read meanwhile
    char piece[4096];
    ssize_t n;
    while ((n = read(master, piece, sizeof piece)) > 0)
      err.append(piece, static_cast<std::size_t>(n));
  });
  signal(SIGPIPE, SIG_IGN);
  feed(input[1]);
  close(input[1]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  reader.join();  // read() fails once the tool, the last holder of the terminal, is gone
  close(master);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, readAll(outPath), err};
}
