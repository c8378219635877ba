// Places in a document as expat counts them: lines from 1, each ended by LF,
// CR or CR LF; columns from 0 on each line, one per character (one per byte
// in a single-byte encoding). A piece read apart, by a parser primed with a
// prefix of its own, reports places that these turn into the whole document's.
#ifndef ZTXML_IO_ZTXMLPOSITIONS_P_H
#define ZTXML_IO_ZTXMLPOSITIONS_P_H

#include <cstddef>
#include <cstdint>

namespace ztxml {

struct TextPosition {
  std::uint64_t line = 1;
  std::uint64_t column = 0;
};

inline bool operator==(TextPosition a, TextPosition b) {
  return a.line == b.line && a.column == b.column;
}

// The place reached after bytes given in order, cut anywhere.
class PositionCounter {
 public:
  // utf8: a character is a UTF-8 sequence (its continuation bytes take no
  // column); else each byte is one.
  explicit PositionCounter(bool utf8) : utf8_(utf8) {}
  void advance(const char* data, std::size_t length);
  TextPosition position() const { return at_; }

 private:
  bool utf8_;
  bool afterCR_ = false;  // an LF next ends no second line
  TextPosition at_;
};

// The place reached from start over text that, counted from the beginning of
// a document, ends at moved. Exact where the text does not start with an LF
// right after a CR before start.
TextPosition after(TextPosition start, TextPosition moved);

// What the text from from to to counts, from the beginning of a document:
// the inverse of after().
TextPosition since(TextPosition from, TextPosition to);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPOSITIONS_P_H
