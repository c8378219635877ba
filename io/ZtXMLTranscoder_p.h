// A document's bytes in an encoding that iconv converts, turned into UTF-8 as
// they come, for expat to read as UTF-8: for the encodings whose characters
// expat's own converter cannot carry. Pieces may be cut anywhere, inside a
// character or a shift sequence; the bytes of a cut character wait for the
// next piece. Memory stays bounded: UTF-8 goes out in chunks of at most
// kChunkBytes, however large a piece.
// expat counts columns in code points, which are the original's characters
// except where iconv makes several of one character: for such encodings the
// conversion goes a character at a time and notes where they lie, so that
// columns can be counted back in characters.
#ifndef ZTXML_IO_ZTXMLTRANSCODER_P_H
#define ZTXML_IO_ZTXMLTRANSCODER_P_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace ztxml {

class Utf8Transcoder {
 public:
  static const std::size_t kChunkBytes = std::size_t{1} << 16;
  // Takes a chunk of UTF-8 and whether it is the document's last; false stops
  // the conversion.
  using Sink = std::function<bool(const char* utf8, std::size_t length, bool isFinal)>;

  // Opens iconv's converter from encoding (iconv's name for it); opened()
  // tells whether iconv could. splits: iconv makes several code points of
  // some character of the encoding. Never throws but std::bad_alloc.
  Utf8Transcoder(const std::string& encoding, bool splits);
  ~Utf8Transcoder();
  Utf8Transcoder(const Utf8Transcoder&) = delete;
  Utf8Transcoder& operator=(const Utf8Transcoder&) = delete;

  bool opened() const;

  // Converts data[0, length) and hands what it makes to sink, the last chunk
  // with isFinal when isFinal is. False when sink said stop, or when the
  // bytes hold a sequence that is no character of the encoding, or (isFinal)
  // end inside one: then whatever came before it went to sink first, and
  // error() tells what was wrong, line() and column() where.
  bool convert(const char* data, std::size_t length, bool isFinal, const Sink& sink);

  const std::string& error() const { return error_; }
  // Where the UTF-8 handed out so far ends: its line (from 1) and the
  // characters before it on that line, counting line ends as expat does.
  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return column_ - splitOnLine_; }

  // How many code points on line, before the byte at offset of the UTF-8
  // handed out, continue a character that iconv made several of: what a
  // column counted in code points there counts beyond the characters.
  std::uint64_t splitBefore(std::uint64_t line, std::uint64_t offset) const;
  // Forgets the code points of splitBefore on the lines before line.
  void forgetBefore(std::uint64_t line);

 private:
  // Converts from in up to end into out_, handing out_ to sink as it fills;
  // in is left at the first byte not converted. errno-like result: 0, EINVAL
  // (the input ends inside a sequence) or EILSEQ; -1 when sink said stop.
  int run(const char*& in, const char* end, const Sink& sink);
  // The same a character at a time, noting the code points of splitBefore.
  int runByCharacter(const char*& in, const char* end, const Sink& sink);
  bool flush(bool isFinal, const Sink& sink);
  void count(const char* utf8, std::size_t length);
  bool fail(const std::string& why);

  // A code point that continues a character, in the UTF-8 handed out (its
  // line 0 until counted).
  struct Split {
    std::uint64_t offset;
    std::uint64_t line;
  };

  std::string encoding_;
  bool byCharacter_;
  void* cd_;           // iconv_t
  std::string carry_;  // the start of a character cut by the last piece's end
  std::string out_;    // kChunkBytes of room
  std::size_t outSize_ = 0;
  std::string error_;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 0;
  bool afterCr_ = false;         // the last character counted was a carriage return
  std::uint64_t handedOut_ = 0;  // bytes given to the sink
  std::deque<Split> splits_;     // by offset
  std::size_t counted_ = 0;      // splits_ whose line is known
  std::uint64_t splitOnLine_ = 0;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLTRANSCODER_P_H
