// Markup that the writer (ZtXMLioWriter.cpp) and the formatter
// (XMLStreamFormatter.cpp) both write, so that a tree kept as written comes
// out as the formatter writes the same document: which bytes are white space
// between pieces of markup, how a comment's or an instruction's text is kept
// from closing it early, and the XML declaration.
#ifndef ZTXML_IO_XMLMARKUP_P_H
#define ZTXML_IO_XMLMARKUP_P_H

#include <cstddef>
#include <cstring>

#include "../foundation/RWEString.h"

namespace ztxml {

// The white space of XML: what may stand between two pieces of markup.
inline bool isXMLSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

inline bool isXMLSpaceOnly(const char* s, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!isXMLSpace(s[i])) return false;
  return true;
}

// p[from, upto) of p[0, n) appended to out (anything with append(const char*,
// std::size_t)) with a blank after each `first` that `second` follows in p,
// so that "--" in a comment or "?>" in an instruction ends nothing.
template <class Out>
void appendApart(Out& out, const char* p, std::size_t n, std::size_t from, std::size_t upto,
                 char first, char second) {
  std::size_t run = from;
  for (std::size_t i = from; i < upto; ++i) {
    if (p[i] == first && i + 1 < n && p[i + 1] == second) {
      out.append(p + run, i + 1 - run);
      out.append(" ", 1);
      run = i + 1;
    }
  }
  out.append(p + run, upto - run);
}

// Whether a comment's text ends in '-', which needs a blank before "-->".
inline bool endsInDash(const RWEString& text) {
  return text.length() != 0 && text.data()[text.length() - 1] == '-';
}

// The XML declaration as written, naming encoding (null: none), the
// encoding that the output is in.
template <class Out>
void appendXMLDeclaration(Out& out, const RWEString& version, const char* encoding,
                          int standalone) {
  out.append("<?xml version=\"", 15);
  out.append(version.data(), version.length());
  out.append("\"", 1);
  if (encoding != nullptr) {
    out.append(" encoding=\"", 11);
    out.append(encoding, std::strlen(encoding));
    out.append("\"", 1);
  }
  if (standalone >= 0) {
    out.append(standalone ? " standalone=\"yes\"" : " standalone=\"no\"", standalone ? 17 : 16);
  }
  out.append("?>", 2);
}

}  // namespace ztxml

#endif  // ZTXML_IO_XMLMARKUP_P_H
