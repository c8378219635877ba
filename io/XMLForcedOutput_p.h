// Output written again under a forced encoding: the parser hands over every
// string in ISO-8859-1, and the output is written in the forced encoding, so
// that it declares what it holds and reading it again under the same setting
// gives the same strings. In UTF-8 each byte from 0x80 on becomes its two
// bytes, wherever it stands. In the others, a byte that the encoding cannot
// hold as itself becomes a character reference in text and attribute
// values; elsewhere it can come only from an entity's text (a CDATA section
// or a comment that an entity holds), and stays as it is.
#ifndef ZTXML_IO_XMLFORCEDOUTPUT_P_H
#define ZTXML_IO_XMLFORCEDOUTPUT_P_H

#include <cstddef>
#include <string>

namespace ztxml {

class ForcedOutput {
 public:
  // forced: one of the forcible encodings' names, or null when none is forced.
  explicit ForcedOutput(const char* forced);

  // The encoding that the output's XML declaration names.
  const char* declared() const { return declared_; }
  // Whether the output needs a declaration where the document has none: a
  // reader would take it for UTF-8.
  bool needsDeclaration() const { return needsDeclaration_; }
  // Whether every byte of the output goes through append (UTF-8), or only
  // those of text and attribute values (character references), or none.
  bool recodesAll() const { return utf8_; }
  bool recodesText() const { return !utf8_ && from_ < 0x100; }
  // Appends s[0..n) to out in the output's encoding.
  void append(std::string& out, const char* s, std::size_t n) const;

 private:
  const char* declared_;
  bool needsDeclaration_;
  bool utf8_;      // bytes from 0x80 on become UTF-8
  unsigned from_;  // bytes from here on (0x100: none) are recoded ...
  unsigned upto_;  // ... up to here
};

}  // namespace ztxml

#endif  // ZTXML_IO_XMLFORCEDOUTPUT_P_H
