// A stream buffer that hands out its text in pieces of a fixed size and fails
// once failAt bytes are out: the next refill throws what fail() makes, as a
// file's buffer throws when the file cannot be read.
#ifndef ZTXML_TESTS_SUPPORT_FAILING_BUF_H
#define ZTXML_TESTS_SUPPORT_FAILING_BUF_H

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <ios>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

class FailingBuf : public std::streambuf {
 public:
  using Fail = std::function<void()>;
  // What std::filebuf throws when read(2) fails with EIO.
  static void inputOutputError() {
    throw std::ios_base::failure("basic_filebuf::underflow error reading the file",
                                 std::error_code(EIO, std::generic_category()));
  }
  // A buffer's own failure, without an error number.
  static void ownFailure() { throw std::runtime_error("connection reset by the test"); }

  FailingBuf(std::string text, std::size_t failAt, std::size_t piece, Fail fail)
      : text_(std::move(text)), failAt_(failAt), piece_(piece), fail_(std::move(fail)) {}

 protected:
  int_type underflow() override {
    if (pos_ >= failAt_) fail_();
    if (pos_ >= text_.size()) return traits_type::eof();
    char* p = &text_[pos_];
    const std::size_t n = std::min({piece_, text_.size() - pos_, failAt_ - pos_});
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }

 private:
  std::string text_;
  std::size_t failAt_;
  std::size_t piece_;
  Fail fail_;
  std::size_t pos_ = 0;
};

#endif  // ZTXML_TESTS_SUPPORT_FAILING_BUF_H
