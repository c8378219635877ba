#include "AnswerSource_p.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>
#include <system_error>
#include <utility>

#include "../foundation/MappedFile.h"
#include "../foundation/ZtException.h"

namespace ztxml {

namespace {

class TextSource : public AnswerSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::optional<std::string_view> text() const override { return text_; }

 private:
  std::string_view text_;
};

class StreamSource : public AnswerSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::istream* stream() override { return &in_; }

 private:
  std::istream& in_;
};

// A descriptor as a stream buffer; a failing read throws the system's error,
// which the parser's stream loop reports as the read error's cause.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw std::system_error(errno, std::generic_category());
    if (n == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  int fd_;
  char buffer_[64 * 1024];
};

class DescriptorSource : public AnswerSource {
 public:
  // An owned descriptor is closed with the source.
  DescriptorSource(int fd, bool owned) : fd_(fd), owned_(owned), buffer_(fd), in_(&buffer_) {}
  ~DescriptorSource() override {
    if (owned_) ::close(fd_);
  }
  std::istream* stream() override { return &in_; }

 private:
  int fd_;
  bool owned_;
  DescriptorBuffer buffer_;
  std::istream in_;
};

// The pages behind the rows handed over are given back as the read goes on:
// the readers keep what they still need, so resident memory does not grow
// with the file.
class MappedSource : public AnswerSource {
 public:
  explicit MappedSource(MappedFile file) : file_(std::move(file)) {}
  std::optional<std::string_view> text() const override { return file_.text(); }
  void passed(std::size_t offset) override { file_.passed(offset); }

 private:
  MappedFile file_;
};

}  // namespace

std::unique_ptr<AnswerSource> AnswerSource::text(std::string_view text) {
  return std::make_unique<TextSource>(text);
}

std::unique_ptr<AnswerSource> AnswerSource::stream(std::istream& in) {
  return std::make_unique<StreamSource>(in);
}

std::unique_ptr<AnswerSource> AnswerSource::file(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    throw ZtException(RWCString("DataSetCursor - cannot open '") + path.c_str() +
                      "': " + std::strerror(errno));
  }
  if (std::optional<MappedFile> mapped = MappedFile::map(fd)) {
    ::close(fd);
    return std::make_unique<MappedSource>(std::move(*mapped));
  }
  try {
    return std::make_unique<DescriptorSource>(fd, true);
  } catch (...) {
    ::close(fd);
    throw;
  }
}

std::unique_ptr<AnswerSource> AnswerSource::descriptor(int fd) {
  return std::make_unique<DescriptorSource>(fd, false);
}

}  // namespace ztxml
