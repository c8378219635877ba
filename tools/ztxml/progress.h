// Progress of a long run on standard error: the bytes read, the rows handed
// on and the rate, redrawn in place twice a second once the run has taken a
// second, and cleared when it ends. Shown only when standard error is a
// terminal and the command was not told --quiet, so pipes and logs get none.
#ifndef ZTXML_TOOLS_PROGRESS_H
#define ZTXML_TOOLS_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>

// The help of the --quiet option of the commands that show progress.
inline constexpr char kQuietHelp[] = "show no progress (shown on a terminal in runs over a second)";

class Progress {
 public:
  explicit Progress(bool quiet);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Clears the line, and gives in its own buffer back.
  ~Progress();

  // Counts the bytes read from in from now on (in reads through a counter
  // while this lives, or until another stream is watched). Nothing when
  // shown is false.
  void watch(std::istream& in);
  void addRow() { ++rows_; }
  // Counts bytes more read, for an input read in place (no stream to watch).
  void addBytes(std::uint64_t bytes);
  bool shown() const { return shown_; }

 private:
  class CountingBuffer;

  bool shown_;
  bool drawn_ = false;
  std::uint64_t bytes_ = 0;
  std::uint64_t rows_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point next_;
  std::istream* watched_ = nullptr;
  std::unique_ptr<CountingBuffer> buffer_;
};

#endif  // ZTXML_TOOLS_PROGRESS_H
