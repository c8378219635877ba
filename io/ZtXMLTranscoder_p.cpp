/*
 * Converts a document from a named encoding to UTF-8 with iconv, taking it in pieces and handing
 * the result to a sink. convert() drives the work: run() fills out_, flush() counts lines and
 * columns and then calls the sink, and the bytes of a character cut by a piece's end wait in
 * carry_. The pieces must come in document order, since iconv's shift state, carry_ and the counts
 * run on from one call to the next. The by-character mode also records where one input sequence
 * gave several characters, which splitBefore() looks up.
 */
#include "ZtXMLTranscoder_p.h"

#include <algorithm>
#include <cerrno>

#include "ZtXMLIconvOpen_p.h"
#include "ZtXMLPieces_p.h"

namespace {

// Longer than any character or shift sequence of an encoding iconv converts.
const std::size_t kLongestSequence = 16;
// More than the UTF-8 of what one such sequence gives.
const std::size_t kLongestOutput = 64;

iconv_t descriptor(void* cd) { return static_cast<iconv_t>(cd); }

}  // namespace

namespace ztxml {

Utf8Transcoder::Utf8Transcoder(const std::string& encoding, bool splits)
    : encoding_(encoding),
      byCharacter_(splits),
      cd_(openIconv("UTF-8", encoding.c_str())),
      out_(kChunkBytes, '\0') {}

Utf8Transcoder::~Utf8Transcoder() { closeIconv(descriptor(cd_)); }

bool Utf8Transcoder::opened() const { return descriptor(cd_) != kNoIconv; }

// False means either that the sink refused, which leaves error_ as it was, or that the input is
// bad, which sets it.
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
    // The joined run may have gone past the carried bytes, so the piece resumes after what it
    // used: with 1 byte carried and 16 used, at data + 15. An error met there is met again by the
    // run below.
    carry_.clear();
    in = data + (used - carried);
  }
  const int result = run(in, end, sink);
  if (result == -1) return false;
  // The text converted before the bad bytes still reaches the sink first.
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

// Returns 0 when all input is converted, -1 when the sink refuses, else iconv's errno, with in
// left at the first unconverted byte. A full out_ (E2BIG) is flushed and the loop goes on.
int Utf8Transcoder::run(const char*& in, const char* end, const Sink& sink) {
  if (byCharacter_) return runByCharacter(in, end, sink);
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

// Each call converts one character (or shift sequence), asked for byte by
// byte: iconv takes a character only once it has all of its bytes.
int Utf8Transcoder::runByCharacter(const char*& in, const char* end, const Sink& sink) {
  while (in != end) {
    if (kChunkBytes - outSize_ < kLongestOutput && !flush(false, sink)) return -1;
    for (std::size_t n = 1;; ++n) {
      char* from = const_cast<char*>(in);  // iconv's prototype; it only reads the input
      std::size_t left = n;
      char* const start = &out_[outSize_];
      char* to = start;
      std::size_t room = kChunkBytes - outSize_;
      const std::size_t converted = iconv(descriptor(cd_), &from, &left, &to, &room);
      const int error = errno;
      if (converted != static_cast<std::size_t>(-1) || from != in) {
        for (const char* p = start; p != to; ++p) {
          if (p != start && !isUtf8Continuation(*p)) {
            splits_.push_back({handedOut_ + static_cast<std::uint64_t>(p - out_.data()), 0});
          }
        }
        outSize_ = kChunkBytes - room;
        in = from;
        break;
      }
      // EINVAL asks for one more byte, unless the piece has none left; convert() then carries the
      // rest over.
      if (error != EINVAL || n == static_cast<std::size_t>(end - in)) return error;
      if (n == kLongestSequence) return EILSEQ;
    }
  }
  return 0;
}

bool Utf8Transcoder::flush(bool isFinal, const Sink& sink) {
  if (outSize_ == 0 && !isFinal) return true;
  // Must precede the change to handedOut_, because count() adds it to positions in out_ to match
  // split offsets.
  count(out_.data(), outSize_);
  const std::size_t size = outSize_;
  outSize_ = 0;
  handedOut_ += size;
  return sink(out_.data(), size, isFinal);
}

// A carriage return, a line feed, or the two together end a line.
void Utf8Transcoder::count(const char* utf8, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = utf8[i];
    if (c == '\n' || c == '\r') {
      // afterCr_ outlives the call, so a CR ending one chunk and an LF starting the next make one
      // line.
      if (c == '\r' || !afterCr_) ++line_;
      column_ = 0;
      splitOnLine_ = 0;
      afterCr_ = c == '\r';
      continue;
    }
    afterCr_ = false;
    if (isUtf8Continuation(c)) continue;
    ++column_;
    if (counted_ != splits_.size() && splits_[counted_].offset == handedOut_ + i) {
      splits_[counted_++].line = line_;
      ++splitOnLine_;
    }
  }
}

std::uint64_t Utf8Transcoder::splitBefore(std::uint64_t line, std::uint64_t offset) const {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i != counted_; ++i) {
    if (splits_[i].line == line && splits_[i].offset < offset) ++n;
  }
  return n;
}

void Utf8Transcoder::forgetBefore(std::uint64_t line) {
  while (counted_ != 0 && splits_.front().line < line) {
    splits_.pop_front();
    --counted_;
  }
}

bool Utf8Transcoder::fail(const std::string& why) {
  error_ = why + encoding_;
  return false;
}

}  // namespace ztxml
