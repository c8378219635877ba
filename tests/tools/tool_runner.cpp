#include "tests/tools/tool_runner.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "io/XMLEncoding.h"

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
                   const char* stdoutPath, std::size_t addressSpace) {
  static int serial = 0;
  std::string stem = tempDir() + "/run" + std::to_string(++serial);
  std::string inPath = writeTempFile("run" + std::to_string(serial) + ".in", input);
  std::string outPath = stdoutPath != nullptr ? stdoutPath : stem + ".out";
  std::string errPath = stem + ".err";

  std::vector<std::string> words{ZTXML_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open(inPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    if (addressSpace != 0) {
      const struct rlimit limit = {addressSpace, addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    execve(ZTXML_TOOL_PATH, argv.data(), environ);
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
          stdoutPath != nullptr ? std::string() : readAll(outPath), readAll(errPath)};
}

bool underSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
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
