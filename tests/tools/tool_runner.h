// Runs the ztxml binary with arguments and optional standard input, capturing
// its exit status, standard output and standard error.
#ifndef ZTXML_TESTS_TOOLS_TOOL_RUNNER_H
#define ZTXML_TESTS_TOOLS_TOOL_RUNNER_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ToolResult {
  int status;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs the tool with args (argv[0] excluded); input is fed on stdin. Standard
// output goes to the file stdoutPath when one is given (out is then empty).
// A non-zero addressSpace limits the tool's address space to that many bytes.
ToolResult runTool(const std::vector<std::string>& args, const std::string& input = "",
                   const char* stdoutPath = nullptr, std::size_t addressSpace = 0);

// The same for the program words[0], looked up on PATH when it names no
// folder, with words as its arguments; status 127 when it cannot start.
ToolResult runProgram(const std::vector<std::string>& words, const std::string& input = "",
                      const char* stdoutPath = nullptr, std::size_t addressSpace = 0);

// The line the tool writes for the malformed document doc read from path:
// "path:LINE:COLUMN: message" with expat's own message, line and column (+ 1),
// expat knowing the family's encodings.
std::string xmlError(const std::string& path, const std::string& doc);

// Runs the tool with args, its standard input a pipe that feed(fd) writes to
// (closed afterwards), and gives its peak resident size in kilobytes.
ToolResult runToolFed(const std::vector<std::string>& args, const std::function<void(int)>& feed,
                      long* peakKilobytes);

// Runs the tool with args, its standard input a pipe that feed(fd) writes to
// on a thread of its own (closed afterwards), and its standard output a pipe
// from which one line is read before that pipe is closed, as "| head -1"
// does; SIGPIPE is ignored, so the tool's writes fail instead. out is the
// line read.
ToolResult runToolIntoHead(const std::vector<std::string>& args,
                           const std::function<void(int)>& feed);

// runToolFed with standard error on a terminal (a pseudo-terminal whose
// output is err) instead of a file; no peak.
ToolResult runToolFedOnTerminal(const std::vector<std::string>& args,
                                const std::function<void(int)>& feed);

// Writes all of text to fd; false once a write fails (the reader has gone).
bool writeAll(int fd, const std::string& text);

// Writes text into a fresh file in the test's temporary folder and returns its path.
std::string writeTempFile(const std::string& name, const std::string& text);

// A file of the project's source tree, e.g. "examples/sample.xml".
std::string sourcePath(const std::string& relative);

#endif  // ZTXML_TESTS_TOOLS_TOOL_RUNNER_H
