#include "ZtXMLTextRuns_p.h"

#include "../foundation/CSpace_p.h"
#include "ZtXMLPieces_p.h"

namespace ztxml {

// A byte order mark, or else a zero byte first (big-endian) or second
// (little-endian): expat tells UTF-16 by these, whatever encoding it was told
// by name, unless that name is one it reads through the unknown-encoding
// handler.
MarkupUnits markupUnitsOf(unsigned char first, unsigned char second) {
  if (first == 0xFE && second == 0xFF) return MarkupUnits::UTF16_BE;
  if (first == 0xFF && second == 0xFE) return MarkupUnits::UTF16_LE;
  if (first == 0) return MarkupUnits::UTF16_BE;
  if (second == 0) return MarkupUnits::UTF16_LE;
  return MarkupUnits::BYTES;
}

int TextRuns::asciiAt(const char* p, std::size_t left) const {
  const auto byte = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  switch (units_) {
    case MarkupUnits::UTF16_LE:
      return left < 2 ? -1 : byte(1) == 0 ? byte(0) : 0x100;
    case MarkupUnits::UTF16_BE:
      return left < 2 ? -1 : byte(0) == 0 ? byte(1) : 0x100;
    default:
      return left < 1 ? -1 : byte(0);
  }
}

void TextRuns::add(XML_Parser handle, const char* data, int length, bool inSection) {
  // Trimmed text loses blanks at a run's start, so blanks that start no run
  // yet (between elements, mostly) are dropped without asking where they lie.
  if (run_.empty() && !untrimmed_ && isCSpaceOnly(data, static_cast<std::size_t>(length))) {
    return;
  }
  int offset = 0, size = 0;
  const char* event = XML_GetInputContext(handle, &offset, &size);
  std::size_t left = 0;
  if (event != nullptr) {
    event += offset;
    left = static_cast<std::size_t>(size - offset);
  }
  // Inside a CDATA section '<' and '&' are characters like any other.
  const auto breaksText = [inSection](int c) {
    return c == '\r' || c == '\n' || (!inSection && (c == '&' || c == '<'));
  };
  const int first = asciiAt(event, left);
  const bool plain = first != -1 && !breaksText(first);
  const XML_Index at = XML_GetCurrentByteIndex(handle);
  // In a CDATA section of a document it converts, expat gives each report of
  // a token the token's end as its own, so there neither where a report ends
  // nor what follows it can be told: only a line end (or the section's end)
  // ends the run, and the reports between are one run.
  const bool continues = plain && (inSection || at == runEnd_);
  if (!run_.empty() && !continues) flush();
  if (!plain) {
    report_(client_, data, static_cast<std::size_t>(length));
    return;
  }
  // Followed by markup, a reference or a line end in the input, the run ends
  // here; otherwise (the input's end, a full conversion buffer) it may go on.
  const std::size_t count = static_cast<std::size_t>(XML_GetCurrentByteCount(handle));
  const bool ends = !inSection && count < left && breaksText(asciiAt(event + count, left - count));
  if (ends && run_.empty() && !(untrimmed_ && static_cast<std::size_t>(length) >= kRunPiece)) {
    report_(client_, data, static_cast<std::size_t>(length));
    return;
  }
  run_.append(data, static_cast<std::size_t>(length));
  runEnd_ = at + static_cast<XML_Index>(count);
  while (untrimmed_ && run_.size() >= kRunPiece) {
    std::size_t cut = kRunPiece;
    while (cut > 0 && isUtf8Continuation(run_[cut])) --cut;
    report_(client_, run_.data(), cut);
    run_.erase(0, cut);
  }
  if (ends) flush();
}

void TextRuns::flush() {
  if (run_.empty()) return;
  std::string run;
  run.swap(run_);
  report_(client_, run.data(), run.size());
}

}  // namespace ztxml
