// Cutting input into pieces for the int lengths of expat and iconv, and where
// streamed input may be cut. A cut just after a '<' never splits text (all
// text before it is complete), so pieces cut there give expat's reports
// exactly as one piece would.
#ifndef ZTXML_IO_ZTXMLPIECES_P_H
#define ZTXML_IO_ZTXMLPIECES_P_H

#include <cstddef>

// The last '<' of data[0, length), or null.
inline const char* lastLessThan(const char* data, std::size_t length) {
  for (const char* p = data + length; p != data;) {
    if (*--p == '<') return p;
  }
  return nullptr;
}

// One past the last '<' of UTF-16 data[0, length) that ends after byte
// checked (the part before was looked at already), or 0 when there is none.
// data starts at an even offset of the document, and a 0x3C byte at another
// place may be half of another character. A '<' unit right after a
// surrogate lead that starts a pair is no '<' either: expat takes the unit
// after a lead as its trail, whatever it is.
inline std::size_t afterLastUtf16LessThan(const char* data, std::size_t length, std::size_t checked,
                                          bool littleEndian) {
  const char first = littleEndian ? '<' : '\0';  // the unit's bytes in memory order
  const char second = littleEndian ? '\0' : '<';
  const std::size_t high = littleEndian ? 1 : 0;  // where a unit keeps its high byte
  const auto isLead = [&](std::size_t unitEnd) {
    const auto b = static_cast<unsigned char>(data[unitEnd - 2 + high]);
    return b >= 0xD8 && b <= 0xDB;
  };
  for (std::size_t end = length & ~std::size_t{1}; end >= 2 && end > checked; end -= 2) {
    if (data[end - 2] != first || data[end - 1] != second) continue;
    // Leads pair up from the first of a run; an odd run takes this unit.
    std::size_t leads = 0;
    for (std::size_t unit = end - 2; unit >= 2 && isLead(unit); unit -= 2) ++leads;
    if (leads % 2 == 0) return end;
  }
  return 0;
}

// Hands data[0, length) to feed(const char* piece, int length, int isFinal) in
// pieces of at most maxPiece bytes, each non-final one ending just after the
// last '<' it may hold; only the last piece carries isFinal. Returns 0 as soon
// as feed returns false, else 1.
template <class Feed>
int feedInPieces(const char* data, std::size_t length, int isFinal, std::size_t maxPiece,
                 Feed&& feed) {
  while (length > maxPiece) {
    const char* lt = lastLessThan(data, maxPiece);
    const std::size_t n = lt != nullptr ? static_cast<std::size_t>(lt + 1 - data) : maxPiece;
    if (!feed(data, static_cast<int>(n), 0)) return 0;
    data += n;
    length -= n;
  }
  return feed(data, static_cast<int>(length), isFinal) ? 1 : 0;
}

inline bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Hands UTF-8 text[0, length) to piece(const char* piece, std::size_t length)
// in pieces of at most maxPiece bytes (or one character), cut between characters.
template <class Piece>
void forEachUtf8Piece(const char* text, std::size_t length, std::size_t maxPiece, Piece&& piece) {
  while (length > maxPiece) {
    std::size_t n = maxPiece;
    while (n > 0 && isUtf8Continuation(text[n])) --n;
    if (n == 0) {  // a character longer than a piece goes whole
      n = maxPiece;
      while (n < length && isUtf8Continuation(text[n])) ++n;
    }
    piece(text, n);
    text += n;
    length -= n;
  }
  piece(text, length);
}

#endif  // ZTXML_IO_ZTXMLPIECES_P_H
