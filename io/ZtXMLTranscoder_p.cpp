#include "ZtXMLTranscoder_p.h"

#include <algorithm>
#include <cerrno>

#include "ZtXMLIconvOpen_p.h"

namespace {

// Longer than any character or shift sequence of an encoding iconv converts.
const std::size_t kLongestSequence = 16;

iconv_t descriptor(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

namespace ztxml {

Utf8Transcoder::Utf8Transcoder(const std::string& encoding)
    : encoding_(encoding), cd_(openIconv("UTF-8", encoding.c_str())), out_(kChunkBytes, '\0') {}

Utf8Transcoder::~Utf8Transcoder() { closeIconv(descriptor(cd_)); }

bool Utf8Transcoder::opened() const { return descriptor(cd_) != kNoIconv; }

bool Utf8Transcoder::convert(const char* data, std::size_t length, bool isFinal, const Sink& sink) {
  const char* in = data;
  const char* const end = data + length;
  if (!carry_.empty()) {
    // The cut character, completed from the piece's first bytes.
    const std::size_t carried = carry_.size();
    const std::size_t taken = std::min(length, kLongestSequence);
    char joined[2 * kLongestSequence];
    std::copy(carry_.begin(), carry_.end(), joined);
    std::copy(data, data + taken, joined + carried);
    const char* const joinedEnd = joined + carried + taken;
    const char* at = joined;
    const int result = run(at, joinedEnd, sink);
    if (result == -1) return false;
    const std::size_t used = static_cast<std::size_t>(at - joined);
    if (used < carried) {
      if (result == EILSEQ || taken < length) return fail("bytes that are no character of ");
      carry_.assign(at, joinedEnd);
      if (isFinal) return fail("the document ends inside a character of ");
      return true;
    }
    carry_.clear();
    in = data + (used - carried);
  }
  const int result = run(in, end, sink);
  if (result == -1) return false;
  if (result == EILSEQ) return flush(false, sink) && fail("bytes that are no character of ");
  if (result == EINVAL) {
    if (isFinal) return flush(false, sink) && fail("the document ends inside a character of ");
    carry_.assign(in, end);
    if (carry_.size() > kLongestSequence) return fail("bytes that are no character of ");
  }
  if (isFinal) {
    // Back to the initial shift state, writing what that takes.
    char* to = &out_[outSize_];
    std::size_t room = kChunkBytes - outSize_;
    iconv(descriptor(cd_), nullptr, nullptr, &to, &room);
    outSize_ = kChunkBytes - room;
  }
  return flush(isFinal, sink);
}

int Utf8Transcoder::run(const char*& in, const char* end, const Sink& sink) {
  for (;;) {
    char* from = const_cast<char*>(in);  // iconv's prototype; it only reads the input
    std::size_t left = static_cast<std::size_t>(end - in);
    char* to = &out_[outSize_];
    std::size_t room = kChunkBytes - outSize_;
    const std::size_t converted = iconv(descriptor(cd_), &from, &left, &to, &room);
    const int error = errno;
    in = from;
    outSize_ = kChunkBytes - room;
    if (converted != static_cast<std::size_t>(-1)) return 0;
    if (error != E2BIG) return error;
    if (!flush(false, sink)) return -1;
  }
}

bool Utf8Transcoder::flush(bool isFinal, const Sink& sink) {
  if (outSize_ == 0 && !isFinal) return true;
  count(out_.data(), outSize_);
  const std::size_t size = outSize_;
  outSize_ = 0;
  return sink(out_.data(), size, isFinal);
}

// A carriage return, a line feed, or the two together end a line.
void Utf8Transcoder::count(const char* utf8, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = utf8[i];
    if (c == '\n' || c == '\r') {
      if (c == '\r' || !afterCr_) ++line_;
      column_ = 0;
      afterCr_ = c == '\r';
      continue;
    }
    afterCr_ = false;
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column_;
  }
}

bool Utf8Transcoder::fail(const std::string& why) {
  error_ = why + encoding_;
  return false;
}

}  // namespace ztxml
