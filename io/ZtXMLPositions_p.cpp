#include "ZtXMLPositions_p.h"

#include <cstdint>

#include "ZtXMLPieces_p.h"

namespace ztxml {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The columns that bytes take; loops simple enough to be vectorized, as
// these run over every byte of an answer read in pieces.
std::uint64_t columns(const char* data, const char* end, bool utf8) {
  if (!utf8) return static_cast<std::uint64_t>(end - data);
  std::uint64_t count = 0;
  for (; data != end; ++data) count += !isUtf8Continuation(*data);
  return count;
}

// The lines that data[0, length) ends, a CR LF ending one, when the byte
// before data is no CR.
std::uint64_t lineEnds(const char* data, std::size_t length) {
  std::uint64_t count = length != 0 && isLineEnd(data[0]);
  for (std::size_t i = 1; i < length; ++i) {
    count += data[i] == '\r' || (data[i] == '\n' && data[i - 1] != '\r');
  }
  return count;
}

}  // namespace

void PositionCounter::advance(const char* data, std::size_t length) {
  const char* end = data + length;
  if (data == end) return;
  // An LF right after a CR ends no second line.
  if (afterCR_ && *data == '\n') ++data;
  afterCR_ = false;
  const char* last = end;
  while (last != data && !isLineEnd(last[-1])) --last;
  if (last == data) {
    at_.column += columns(data, end, utf8_);
    return;
  }
  at_.line += lineEnds(data, static_cast<std::size_t>(last - data));
  at_.column = columns(last, end, utf8_);
  afterCR_ = last == end && last[-1] == '\r';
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
