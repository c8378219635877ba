// What the commands need to know about the UTF-8 text they read and write:
// its characters, where XML cannot carry them, positions and display widths.
#ifndef ZTXML_TOOLS_TEXT_H
#define ZTXML_TOOLS_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// The code point of the UTF-8 character that starts data (length > 0), its
// size in *size; -1 with *size 1 for a byte that starts no well-formed
// character (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point past U+10FFFF).
long decodeUtf8(const char* data, std::size_t length, std::size_t* size);

// The first byte of text that an XML document in UTF-8 cannot carry, with
// what is wrong with it: a byte that is not UTF-8, or a character that XML
// excludes (C0 controls other than tab, line feed and carriage return; U+FFFE,
// U+FFFF). offset is std::string::npos when there is none.
struct Unwritable {
  std::size_t offset;
  std::string reason;
};
Unwritable findUnwritable(const std::string& text);

// The same for text that is read in pieces: judges the characters from
// offset from on and moves from past them. With more text to come (more), a
// character that the end of text may have cut short waits for the next call.
Unwritable findUnwritable(const std::string& text, std::size_t& from, bool more);

// Line and column, both from 1, of the byte at offset: lines end at line
// feeds, columns count characters (bytes that are not UTF-8 continuation
// bytes), as expat counts them in its positions.
struct TextPosition {
  std::uint64_t line;
  std::uint64_t column;
};
TextPosition positionAt(const std::string& text, std::size_t offset);

// Columns that text takes on a terminal: two for wide East Asian characters
// (CJK, Hangul, kana, fullwidth forms, the common emoji), none for combining
// marks and invisible format characters, one for any other character or
// malformed byte. A small table of ranges: marks of the Indic scripts, say,
// count one.
std::size_t displayWidth(const std::string& text);

#endif  // ZTXML_TOOLS_TEXT_H
