/*
 * Gives two passes over one input. first() opens it and, for a regular file, notes the start
 * offset and returns the stream itself; otherwise it returns a stream whose CopyingBuffer saves
 * each piece to a temporary file on the way through. second() then either seeks back to that
 * offset or reads the copy through a CopyBuffer. It must follow a first() that succeeded, and the
 * copy holds just what the first pass pulled in.
 */
#include "rereadable_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "reports.h"

namespace {

const std::size_t kPiece = std::size_t{1} << 16;

// An unlinked file in the temporary folder, open for reading and writing; -1 with errno.
int temporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string path =
      std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/ztxml-XXXXXX";
  const int fd = mkstemp(path.data());
  // The name goes at once, but the file lives until its descriptor is closed, so nothing is left
  // behind even if the process is killed later.
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

// write() may take fewer bytes than asked or be interrupted by a signal, so it goes on from where
// it stopped until all is written.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// Hands on the source's bytes, writing each piece to the copy first.
class RereadableInput::CopyingBuffer : public std::streambuf {
 public:
  CopyingBuffer(std::streambuf* source, int copy) : source_(source), copy_(copy), piece_(kPiece) {}

 protected:
  int_type underflow() override {
    const std::streamsize n =
        source_->sgetn(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    if (n <= 0) return traits_type::eof();
    // The piece is saved before the reader sees it, so the copy is never behind what was handed
    // on.
    if (!writeAll(copy_, piece_.data(), static_cast<std::size_t>(n))) {
      // The istream's read functions catch this and set badbit, so the reader sees a failed read
      // and not a normal end of input.
      throw std::runtime_error(std::string("cannot keep a copy in a temporary file: ") +
                               std::strerror(errno));
    }
    setg(piece_.data(), piece_.data(), piece_.data() + n);
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  std::streambuf* source_;
  int copy_;
  std::vector<char> piece_;
};

// Reads the copy from its first byte.
class RereadableInput::CopyBuffer : public std::streambuf {
 public:
  explicit CopyBuffer(int copy) : copy_(copy), piece_(kPiece) {}

 protected:
  int_type underflow() override {
    ssize_t n;
    do {
      n = ::read(copy_, piece_.data(), piece_.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      throw std::runtime_error(std::string("cannot read the temporary copy: ") +
                               std::strerror(errno));
    }
    if (n == 0) return traits_type::eof();
    setg(piece_.data(), piece_.data(), piece_.data() + n);
    return traits_type::to_int_type(piece_[0]);
  }

 private:
  int copy_;
  std::vector<char> piece_;
};

RereadableInput::RereadableInput(const char* command, const char* path)
    : command_(command), path_(path) {}

RereadableInput::~RereadableInput() {
  if (copy_ >= 0) close(copy_);
}

std::istream* RereadableInput::first() {
  in_ = openInput(command_, path_, file_);
  if (in_ == nullptr) return nullptr;
  struct stat info;
  // Standard input is judged by its descriptor, so "< file" counts as a regular file and needs no
  // copy.
  const bool regular = (in_ == &std::cin ? fstat(STDIN_FILENO, &info) : stat(path_, &info)) == 0 &&
                       S_ISREG(info.st_mode);
  if (regular) {
    // Standard input may start past the file's first byte.
    start_ = in_->tellg();
    // tellg() gives -1 when it fails; the second read then starts at the first byte.
    if (start_ < 0) start_ = 0;
    return in_;
  }
  copy_ = temporaryFile();
  if (copy_ < 0) {
    complain(command_, std::string("cannot keep a copy of '") + path_ +
                           "' in a temporary file: " + std::strerror(errno));
    return nullptr;
  }
  copying_ = std::make_unique<CopyingBuffer>(in_->rdbuf(), copy_);
  // firstStream_ was built without a buffer and so has badbit set; rdbuf() with a buffer also
  // clears that state.
  firstStream_.rdbuf(copying_.get());
  return &firstStream_;
}

std::istream* RereadableInput::second() {
  // No descriptor means that first() found a regular file.
  if (copy_ < 0) {
    // A first read to the end leaves failbit set as a rule, and seekg() would fail while it is.
    in_->clear();
    if (in_->seekg(start_)) return in_;
    complain(command_, std::string("cannot read '") + path_ + "' again: " + std::strerror(errno));
    return nullptr;
  }
  // The copy is written and read through one descriptor, whose offset stands at the end after the
  // first pass.
  if (lseek(copy_, 0, SEEK_SET) != 0) {
    complain(command_, std::string("cannot read '") + path_ + "' again: " + std::strerror(errno));
    return nullptr;
  }
  reading_ = std::make_unique<CopyBuffer>(copy_);
  copyStream_ = std::make_unique<std::istream>(reading_.get());
  return copyStream_.get();
}
