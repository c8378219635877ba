/*
 * Grows the output buffer and sends it to standard output, carrying on after partial or
 * interrupted writes and throwing when one fails.
 */
#include "output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "reports.h"

PieceOutput::PieceOutput() : buffer_(kPiece + (kPiece >> 2), '\0'), end_(&buffer_[0]) {}

void PieceOutput::makeRoom(std::size_t more) {
  const std::size_t kept = held();
  buffer_.resize(std::max(2 * buffer_.size(), kept + more));
  // resize() may move the storage, so end_ is set anew from the saved length.
  end_ = &buffer_[0] + kept;
}

void PieceOutput::write() {
  const std::size_t size = held();
  // Emptied first, so after a throw a later write() does not send the same bytes again.
  end_ = &buffer_[0];
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw OutputFailed{n < 0 ? errno : EIO};
    done += static_cast<std::size_t>(n);
  }
}

int reportOutputFailed(const char* command, const OutputFailed& failure) {
  complain(command, std::string("cannot write: ") + std::strerror(failure.error));
  return 1;
}
