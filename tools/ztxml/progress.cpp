/*
 * Meters a stream by standing in for its buffer. watch() puts a CountingBuffer into the stream,
 * each refill of that buffer reports its size to addBytes(), and addBytes() redraws the line on
 * standard error when a redraw is due. The destructor hands the stream its own buffer back, so a
 * watched stream must outlive the Progress.
 */
#include "progress.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const auto kFirstDraw = std::chrono::seconds(1);
const auto kRedraw = std::chrono::milliseconds(500);

}  // namespace

// Reads the source buffer in pieces and tells the progress each one's size.
class Progress::CountingBuffer : public std::streambuf {
 public:
  CountingBuffer(std::streambuf* source, Progress& progress)
      : source_(source), progress_(progress), piece_(std::size_t{1} << 16) {}
  std::streambuf* source() const { return source_; }

 protected:
  // Bytes count when a piece is fetched, so the total can run up to 64 KiB ahead of what the
  // reader has used.
  int_type underflow() override {
    const std::streamsize n =
        source_->sgetn(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    if (n <= 0) return traits_type::eof();
    progress_.addBytes(static_cast<std::uint64_t>(n));
    setg(piece_.data(), piece_.data(), piece_.data() + n);
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  std::streambuf* source_;
  Progress& progress_;
  std::vector<char> piece_;
};

Progress::Progress(bool quiet)
    : shown_(!quiet && isatty(STDERR_FILENO) == 1),
      start_(Clock::now()),
      next_(start_ + kFirstDraw) {}

Progress::~Progress() {
  if (watched_ != nullptr) watched_->rdbuf(buffer_->source());
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void Progress::watch(std::istream& in) {
  if (!shown_) return;
  // The old stream gets its buffer back before the next line destroys the counter it points to.
  // When the same stream is watched again, this also keeps in.rdbuf() from returning that old
  // counter.
  if (watched_ != nullptr) watched_->rdbuf(buffer_->source());
  buffer_ = std::make_unique<CountingBuffer>(in.rdbuf(), *this);
  in.rdbuf(buffer_.get());
  watched_ = &in;
}

void Progress::addBytes(std::uint64_t bytes) {
  if (!shown_) return;
  bytes_ += bytes;
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  next_ = now + kRedraw;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double mib = static_cast<double>(bytes_) / (1 << 20);
  char rows[48] = "";
  if (rows_ > 0) std::snprintf(rows, sizeof rows, ", %" PRIu64 " rows", rows_);
  // No division by zero: the first draw waits until start_ plus one second, so seconds is at least
  // 1.
  std::fprintf(stderr, "\r\033[K%.1f MiB read%s, %.1f MiB/s", mib, rows, mib / seconds);
  drawn_ = true;
}
