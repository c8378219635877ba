#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reports.h"

PieceOutput::PieceOutput() { buffer_.reserve(kPiece + (kPiece >> 2)); }

void PieceOutput::write() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      buffer_.clear();
      throw OutputFailed{n < 0 ? errno : EIO};
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

int reportOutputFailed(const char* command, const OutputFailed& failure) {
  complain(command, std::string("cannot write: ") + std::strerror(failure.error));
  return 1;
}
