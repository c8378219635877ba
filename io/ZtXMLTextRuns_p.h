// Joining again the runs of text that expat reports in pieces, for every
// reader that drives expat: ZtXMLParser and the answer core. A run is text
// between markup, references and line ends; expat splits one where its
// input ends and, for documents it converts, wherever its conversion buffer
// fills, and reports a reference and a line end on their own. A report that
// starts with another character right where the last one ended continues
// its run, so the reader sees the same pieces however the document was cut.
// What this relies on (where a report starts, its length in the input, the
// input around it) is what expat's XML_GetCurrentByteIndex,
// XML_GetCurrentByteCount and XML_GetInputContext document; without context
// bytes (expat built without XML_CONTEXT_BYTES, unlike Debian's) every report
// stands alone. Nothing here depends on expat's verdict on malformed input.
#ifndef ZTXML_IO_ZTXMLTEXTRUNS_P_H
#define ZTXML_IO_ZTXMLTEXTRUNS_P_H

#include <expat.h>

#include <cstddef>
#include <string>

namespace ztxml {

// How the document spells ASCII characters: as bytes, or as 16-bit units of
// either byte order, judged as expat judges from the first two bytes.
enum class MarkupUnits : unsigned char { UNDECIDED, BYTES, UTF16_LE, UTF16_BE };
MarkupUnits markupUnitsOf(unsigned char first, unsigned char second);

class TextRuns {
 public:
  // Hands each whole piece to report(client, data, length); untrimmed text
  // comes in pieces of at most kRunPiece bytes, cut at the same places of
  // the run however the input came, so that a client streaming it never
  // waits for a whole run.
  using Report = void (*)(void* client, const char* data, std::size_t length);
  static const std::size_t kRunPiece = std::size_t{1} << 20;
  TextRuns(Report report, void* client, bool untrimmed)
      : report_(report), client_(client), untrimmed_(untrimmed) {}

  // Set before the first report; undecided until then.
  void setUnits(MarkupUnits units) { units_ = units; }
  MarkupUnits units() const { return units_; }
  // The ASCII character at p in the document's units, 0x100 for another
  // character, -1 when fewer than one unit of left bytes remain.
  int asciiAt(const char* p, std::size_t left) const;

  // One report of character data from handle, inSection between a CDATA
  // section's start and end.
  void add(XML_Parser handle, const char* data, int length, bool inSection);
  // Hands over the run joined so far: nothing can continue it.
  void flush();
  // Drops the run joined so far.
  void clear() { run_.clear(); }

 private:
  const Report report_;
  void* const client_;
  const bool untrimmed_;
  MarkupUnits units_ = MarkupUnits::UNDECIDED;
  std::string run_;       // a run of text that the next report may continue
  long long runEnd_ = 0;  // where in the input that run ends
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLTEXTRUNS_P_H
