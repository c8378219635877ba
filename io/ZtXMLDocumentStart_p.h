// What a document's first bytes tell of how to read it: as expat reads it
// (UTF-8, UTF-16, the encodings its unknown-encoding handler carries), or
// converted to UTF-8 beforehand (UTF-32, EBCDIC, the encodings whose
// characters that handler cannot carry all of). The byte layout comes from a
// byte order mark or the bytes of "<?" in each of the layouts; the encoding
// from the XML declaration, read in that layout.
#ifndef ZTXML_IO_ZTXMLDOCUMENTSTART_P_H
#define ZTXML_IO_ZTXMLDOCUMENTSTART_P_H

#include <cstddef>
#include <string>

#include "ZtXMLIconvEncoding_p.h"

namespace ztxml {

struct DocumentStart {
  enum Verdict {
    UNDECIDED,  // more bytes may change the verdict
    NATIVE,     // as expat reads it
    CONVERT,    // converted to UTF-8 from source
    REFUSED     // no way to read it: refusal tells why
  };
  Verdict verdict;
  std::string source;   // CONVERT: iconv's name for the document's encoding
  std::string refusal;  // REFUSED: why, naming the encoding
  // NATIVE: how iconv reads the encoding declared, for expat's handler.
  IconvReading declared;
  bool splits = false;  // CONVERT: as IconvReading::splits
};

// Never more bytes than this are needed for a verdict: a declaration that
// does not end within them leaves the document to expat.
const std::size_t kDocumentStartBytes = 1024;

// Judges data[0, length), the document's first bytes so far, the whole
// document when isFinal; never UNDECIDED then or from kDocumentStartBytes on.
// Throws std::bad_alloc.
DocumentStart judgeDocumentStart(const char* data, std::size_t length, bool isFinal);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLDOCUMENTSTART_P_H
