#include "ZtXMLPositions_p.h"

#include "ZtXMLPieces_p.h"

namespace ztxml {

void PositionCounter::advance(const char* data, std::size_t length) {
  for (const char* end = data + length; data != end; ++data) {
    const char c = *data;
    if (c == '\n' || c == '\r') {
      if (!(c == '\n' && afterCR_)) {
        ++at_.line;
        at_.column = 0;
      }
      afterCR_ = c == '\r';
      continue;
    }
    afterCR_ = false;
    if (!(utf8_ && isUtf8Continuation(c))) ++at_.column;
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
