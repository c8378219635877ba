// Where the run of OBJECT elements inside a DATA element may be cut into
// pieces that are read apart: just before an OBJECT start tag. A byte search
// finds the places; whether each really is a start tag (and not text inside a
// comment, a CDATA section, an instruction or an attribute value) is for the
// reader of the piece to find out.
#ifndef ZTXML_RESULT_DATASETCUTS_P_H
#define ZTXML_RESULT_DATASETCUTS_P_H

#include <cstddef>
#include <string_view>

namespace ztxml {

inline bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// What may follow an element's name in its start tag.
inline bool endsTagName(char c) { return isXmlSpace(c) || c == '/' || c == '>'; }

// "<OBJECT" and the byte after it that ends the name.
constexpr std::size_t kObjectCutBytes = 8;

// The offset in text of the first "<OBJECT" at or after from that is followed
// by white space, '/' or '>'. When text ends before that byte could be seen
// (text ends in "<OBJ", say), the offset of that beginning: a caller with more
// text to come asks again from there once it has it. text.size() when there is
// neither.
std::size_t findObjectCut(std::string_view text, std::size_t from);

// Where the piece that starts at start ends: the first cut at or after
// start + pieceBytes (at least 1), else text.size() (the rest is one piece).
// A cut that text ends too early to confirm counts as none.
std::size_t pieceEnd(std::string_view text, std::size_t start, std::size_t pieceBytes);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETCUTS_P_H
