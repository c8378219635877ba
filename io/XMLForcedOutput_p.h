// Output written again under a forced encoding: the parser hands over every
// string in ISO-8859-1, and the output is written in the forced encoding, so
// that it declares what it holds and reading it again under the same setting
// gives the same strings. A byte that the encoding cannot hold as itself is
// written as a character reference (or, in UTF-8, as its two bytes): such
// bytes come only from references, in text and attribute values, since the
// parser hands over nothing else that the forced encoding did not read.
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
  // Whether append changes any byte.
  bool recodes() const { return from_ < 0x100; }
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
