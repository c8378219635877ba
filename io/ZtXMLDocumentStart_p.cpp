#include "ZtXMLDocumentStart_p.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ZtXMLIconvOpen_p.h"

namespace {

using ztxml::DocumentStart;

// How the first four bytes lay out "<?xm" (or a byte order mark).
struct Layout {
  const char* bytes;
  std::size_t size;
  const char* encoding;  // iconv's name for the layout
  bool declares;         // whether the declaration may name another encoding
  bool pageByName;       // EBCDIC: the declaration names the code page
  // Bytes that begin other documents too: the layout holds only where the
  // declaration names its encoding, else expat judges the document.
  bool namedOnly = false;
};
const Layout kLayouts[] = {
    {"\x00\x00\xFE\xFF", 4, "UTF-32BE", false, false},
    {"\xFF\xFE\x00\x00", 4, "UTF-32LE", false, false},
    {"\x00\x00\x00\x3C", 4, "UTF-32BE", false, false},
    {"\x3C\x00\x00\x00", 4, "UTF-32LE", false, false},
    {"\xFE\xFF", 2, "UTF-16BE", true, false},
    {"\xFF\xFE", 2, "UTF-16LE", true, false},
    {"\x00\x3C\x00\x3F", 4, "UTF-16BE", true, false},
    {"\x3C\x00\x3F\x00", 4, "UTF-16LE", true, false},
    {"\x4C\x6F\xA7\x94", 4, "IBM037", true, true},
    // What iconv writes first: ISO-2022-KR's announcement, UTF-7's "<".
    {"\x1B$)C", 4, "ISO-2022-KR", false, false, true},
    {"+ADw", 4, "UTF-7", false, false, true},
};

// The names expat reads without help, and the family's own.
bool readByExpat(const std::string& name) {
  for (const char* known : {"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE", "ISO-8859-1", "US-ASCII"}) {
    if (strcasecmp(name.c_str(), known) == 0) return true;
  }
  return name.compare(0, 3, "ZT-") == 0;
}

// data in UTF-8 as far as it converts from encoding.
std::string decoded(const char* data, std::size_t length, const char* encoding) {
  std::string out(4 * length, '\0');
  const iconv_t cd = ztxml::openIconv("UTF-8", encoding);
  if (cd == ztxml::kNoIconv) return std::string();
  char* in = const_cast<char*>(data);  // iconv's prototype; it only reads the input
  char* to = &out[0];
  std::size_t inLeft = length, outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  ztxml::closeIconv(cd);
  out.resize(out.size() - outLeft);
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ztxml::Declaration ztxml::readDeclaration(std::string_view text) {
  static const char kMark[] = "\xEF\xBB\xBF";
  const std::size_t mark = sizeof kMark - 1;
  // A byte order mark cut short may yet be followed by a declaration.
  if (text.size() < mark && text.compare(0, text.size(), kMark, text.size()) == 0) {
    return {Declaration::UNENDED, {}};
  }
  if (text.compare(0, mark, kMark) == 0) text.remove_prefix(mark);
  static const char kOpen[] = "<?xml";
  const std::size_t open = sizeof kOpen - 1;
  if (text.size() <= open) {
    const bool opening = text.compare(0, text.size(), kOpen, text.size()) == 0;
    return {opening ? Declaration::UNENDED : Declaration::NONE, {}};
  }
  if (text.compare(0, open, kOpen) != 0 || !isBlank(text[open])) return {Declaration::NONE, {}};
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) return {Declaration::UNENDED, {}};
  Declaration declaration{Declaration::ENDED, {}};
  const std::size_t key = text.find("encoding", open);
  if (key == std::string_view::npos || key > end) return declaration;
  std::size_t at = key + std::strlen("encoding");
  while (at < end && isBlank(text[at])) ++at;
  if (at == end || text[at] != '=') return declaration;
  ++at;
  while (at < end && isBlank(text[at])) ++at;
  if (at == end || (text[at] != '"' && text[at] != '\'')) return declaration;
  const std::size_t close = text.find(text[at], at + 1);
  if (close < end) declaration.encoding.assign(text.substr(at + 1, close - at - 1));
  return declaration;
}

DocumentStart ztxml::judgeDocumentStart(const char* data, std::size_t length, bool isFinal) {
  const bool whole = isFinal || length >= kDocumentStartBytes;
  if (length > kDocumentStartBytes) length = kDocumentStartBytes;
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts) {
    const std::size_t n = length < l.size ? length : l.size;
    // No bytes at all may come without a pointer.
    if (n != 0 && std::memcmp(data, l.bytes, n) != 0) continue;
    if (n < l.size && !whole) return {DocumentStart::UNDECIDED, {}, {}, {}};
    if (n == l.size) {
      layout = &l;
      break;
    }
  }
  if (layout != nullptr && !layout->declares && !layout->namedOnly)
    return {DocumentStart::CONVERT, layout->encoding, {}, {}};
  std::string decodedText;
  std::string_view text(data, length);
  if (layout != nullptr) {
    decodedText = decoded(data, length, layout->encoding);
    text = decodedText;
  }
  const Declaration declaration = readDeclaration(text);
  // A declaration that does not end within the bytes judged leaves the document to expat.
  if (declaration.state == Declaration::UNENDED && !whole) {
    return {DocumentStart::UNDECIDED, {}, {}, {}};
  }
  const std::string& name = declaration.encoding;
  if (layout != nullptr && layout->namedOnly) {
    if (strcasecmp(name.c_str(), layout->encoding) == 0) {
      return {DocumentStart::CONVERT, layout->encoding, {}, {}};
    }
    return {DocumentStart::NATIVE, {}, {}, {}};
  }
  if (layout != nullptr && layout->pageByName) {
    if (name.empty()) return {DocumentStart::CONVERT, layout->encoding, {}, {}};
    const IconvReading page = iconvReading(name.c_str());
    if (page.route == IconvReading::UNKNOWN) {
      return {DocumentStart::REFUSED, {}, unknownEncoding(name.c_str()), {}};
    }
    return {DocumentStart::CONVERT, page.source, {}, {}, page.splits};
  }
  if (name.empty() || readByExpat(name)) return {DocumentStart::NATIVE, {}, {}, {}};
  const IconvReading reading = iconvReading(name.c_str());
  // expat's message for a name iconv does not know names it.
  if (reading.route == IconvReading::UNKNOWN) return {DocumentStart::NATIVE, {}, {}, {}};
  // UTF-16 under another name.
  if (layout != nullptr) return {DocumentStart::CONVERT, layout->encoding, {}, {}};
  if (reading.route == IconvReading::MAP) return {DocumentStart::NATIVE, {}, {}, reading};
  return {DocumentStart::CONVERT, reading.source, {}, {}, reading.splits};
}

ztxml::MarkupUnits ztxml::DocumentStartHold::units() const {
  return headSize_ < sizeof head_ ? MarkupUnits::BYTES : markupUnitsOf(head_[0], head_[1]);
}

ztxml::DocumentStartHold::Step ztxml::DocumentStartHold::hold(const char* data, std::size_t length,
                                                              bool isFinal) {
  // Bytes held already take from the piece only what the stage looks at:
  // the rest waits in the piece.
  std::size_t taken = length;
  if (!held_.empty()) {
    const std::size_t wanted = stage_ == JUDGING ? kDocumentStartBytes : sizeof head_;
    taken = std::min(length, wanted - held_.size());
    held_.append(data, taken);
  }
  const bool last = isFinal && taken == length;
  const std::string_view seen = held_.empty() ? std::string_view(data, length) : held_;
  const auto keep = [&] {
    if (held_.empty()) held_.assign(data, length);
  };
  bool judged = false;
  if (stage_ == JUDGING) {
    start_ = judgeDocumentStart(seen.data(), seen.size(), last);
    if (start_.verdict == DocumentStart::UNDECIDED) {
      keep();
      return {false, false, taken, last};
    }
    judged = true;
    stage_ = start_.verdict == DocumentStart::NATIVE ? HEAD : PASSED;
  }
  if (stage_ == HEAD) {
    while (headSize_ < sizeof head_ && headSize_ < seen.size()) {
      head_[headSize_] = static_cast<unsigned char>(seen[headSize_]);
      ++headSize_;
    }
    if (headSize_ < sizeof head_ && !last) {
      keep();
      return {judged, false, taken, last};
    }
    stage_ = PASSED;
  }
  return {judged, true, taken, last};
}
