// Standard output for the commands that write as they read: text gathers in
// a buffer that goes out whenever it holds a piece, so memory stays bounded
// and what is read is soon written. A write that fails throws OutputFailed,
// which stops the read at once: a reader that closed the pipe (as
// "| head -1" does) ends the run instead of letting it read on.
#ifndef ZTXML_TOOLS_OUTPUT_H
#define ZTXML_TOOLS_OUTPUT_H

#include <string>
#include <string_view>

// errno of the write that failed.
struct OutputFailed {
  int error;
};

class PieceOutput {
 public:
  PieceOutput();

  void append(std::string_view text) { buffer_.append(text); }
  void append(char c) { buffer_.push_back(c); }
  // Writes the buffer once it holds a piece; throws OutputFailed.
  void mayWrite() {
    if (buffer_.size() >= kPiece) write();
  }
  // Writes whatever the buffer holds; throws OutputFailed.
  void write();

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string buffer_;
};

int reportOutputFailed(const char* command, const OutputFailed& failure);

// Runs write(), which returns the command's status, and then writes what out
// still holds: that status, or 1 after "ztxml COMMAND: cannot write: reason"
// on standard error when a write failed (the rest of the work left undone).
template <class Write>
int writingTo(const char* command, PieceOutput& out, Write&& write) {
  try {
    const int status = write();
    out.write();
    return status;
  } catch (const OutputFailed& failure) {
    return reportOutputFailed(command, failure);
  }
}

#endif  // ZTXML_TOOLS_OUTPUT_H
