#include "ZtXMLPositions_p.h"

#include <algorithm>
#include <cstdint>

#include "ZtXMLPieces_p.h"

namespace ztxml {

// Only the characters after the last line end are counted one by one: the
// lines before it are counted in passes without branches, which compilers
// make vector code of (a piece's place is counted over all its bytes).
void PositionCounter::advance(const char* data, std::size_t length) {
  if (length == 0) return;
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(data);
  const unsigned char* const end = begin + length;
  if (afterCR_ && *begin == '\n') ++begin;  // the CR's line end, already counted
  afterCR_ = false;
  const unsigned char* lastLine = end;
  while (lastLine != begin && lastLine[-1] != '\n' && lastLine[-1] != '\r') --lastLine;
  const std::size_t ended = static_cast<std::size_t>(lastLine - begin);
  if (ended != 0) {
    // Each CR ends a line, and each LF but one right after a CR; counted in
    // blocks whose count fits a byte.
    std::uint64_t lines = *begin == '\n' || *begin == '\r';
    for (std::size_t from = 1; from < ended; from += 255) {
      const std::size_t to = std::min(ended, from + 255);
      unsigned char count = 0;
      for (std::size_t i = from; i < to; ++i) {
        count += (begin[i] == '\r') | ((begin[i] == '\n') & (begin[i - 1] != '\r'));
      }
      lines += count;
    }
    at_.line += lines;
    at_.column = 0;
    afterCR_ = lastLine == end && lastLine[-1] == '\r';
  }
  if (!utf8_) {
    at_.column += static_cast<std::uint64_t>(end - lastLine);
    return;
  }
  for (const unsigned char* p = lastLine; p != end; ++p) {
    at_.column += !isUtf8Continuation(static_cast<char>(*p));
  }
}

TextPosition after(TextPosition start, TextPosition moved) {
  if (moved.line == 1) return {start.line, start.column + moved.column};
  return {start.line + moved.line - 1, moved.column};
}

TextPosition since(TextPosition from, TextPosition to) {
  if (to.line == from.line) return {1, to.column - from.column};
  return {to.line - from.line + 1, to.column};
}

}  // namespace ztxml
