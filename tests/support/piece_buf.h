// A stream buffer that hands out its text in pieces of a fixed size, one piece
// per refill, so that readers meet every way a document can be cut.
#ifndef ZTXML_TESTS_SUPPORT_PIECE_BUF_H
#define ZTXML_TESTS_SUPPORT_PIECE_BUF_H

#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>
#include <utility>

class PieceBuf : public std::streambuf {
 public:
  PieceBuf(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (pos_ >= text_.size()) return traits_type::eof();
    char* p = &text_[pos_];
    const std::size_t n = std::min(piece_, text_.size() - pos_);
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t pos_ = 0;
};

#endif  // ZTXML_TESTS_SUPPORT_PIECE_BUF_H
