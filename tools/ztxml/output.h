// Standard output for the commands that write as they read: text gathers in
// a buffer that goes out whenever it holds a piece, so memory stays bounded
// and what is read is soon written. A write that fails throws OutputFailed,
// which stops the read at once: a reader that closed the pipe (as
// "| head -1" does) ends the run instead of letting it read on.
#ifndef ZTXML_TOOLS_OUTPUT_H
#define ZTXML_TOOLS_OUTPUT_H

#include <cstddef>
#include <string>
#include <string_view>

// errno of the write that failed.
struct OutputFailed {
  int error;
};

class PieceOutput {
 public:
  PieceOutput();
  PieceOutput(const PieceOutput&) = delete;
  PieceOutput& operator=(const PieceOutput&) = delete;

  // Inline: a CSV or JSON run appends a few bytes at a time, millions of times.
  void append(std::string_view text) {
    if (text.size() > room()) makeRoom(text.size());
    std::char_traits<char>::copy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void append(char c) {
    if (room() == 0) makeRoom(1);
    *end_++ = c;
  }
  // Writes the buffer once it holds a piece; throws OutputFailed.
  void mayWrite() {
    if (held() >= kPiece) write();
  }
  // Writes whatever the buffer holds; throws OutputFailed.
  void write();

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::size_t held() const { return static_cast<std::size_t>(end_ - &buffer_[0]); }
  std::size_t room() const { return buffer_.size() - held(); }
  // Grows the buffer to take more bytes, keeping what it holds.
  void makeRoom(std::size_t more);

  std::string buffer_;  // all of it usable: what is held, then room
  char* end_;           // where what is held ends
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
