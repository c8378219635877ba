// Cutting input and text into pieces for the int lengths of expat and iconv.
// expat may be given a document cut anywhere: the parser joins the reports of
// one run of text again (see ZtXMLParser::characterData).
#ifndef ZTXML_IO_ZTXMLPIECES_P_H
#define ZTXML_IO_ZTXMLPIECES_P_H

#include <cstddef>

// Hands data[0, length) to feed(const char* piece, int length, int isFinal) in
// pieces of at most maxPiece bytes; only the last piece carries isFinal.
// Returns 0 as soon as feed returns false, else 1.
template <class Feed>
int feedInPieces(const char* data, std::size_t length, int isFinal, std::size_t maxPiece,
                 Feed&& feed) {
  for (; length > maxPiece; data += maxPiece, length -= maxPiece) {
    if (!feed(data, static_cast<int>(maxPiece), 0)) return 0;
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
