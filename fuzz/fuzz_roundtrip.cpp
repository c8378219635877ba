// Reads any document, writes it in both layouts and reads that again: the
// writer's output must read, the trees must agree and writing must settle on
// a fixed point. Exceptions, all made by the reading rules:
// - The reader reports text in pieces (cut at every reference and line end)
//   and trims each piece. Text that holds a character the writer escapes
//   (& < > ' ") is therefore read back cut there, without the white space
//   around the cut, and neighbouring text pieces that the compact layout
//   writes side by side are read back as one. So texts are compared with
//   neighbouring text nodes joined and cut and trimmed as the layout makes a
//   re-read do; deepCompare is asked only when the node lists agree exactly.
// - For the same reason the first text written from such a tree differs from
//   the next one; from then on the text is a fixed point.
// - A CDATA piece starting with "]>" joins a text node ending with "]" (this
//   undoes the writer's cut inside "]]>"); the joined text holds ">", so the
//   cases above cover it.
// - expat takes more characters as name characters in ISO-8859-1 and UTF-16
//   documents (the Latin-1 letters such as U+00AA and U+00B5) than in UTF-8
//   ones, and the writer writes UTF-8; a tree with such a name can be written
//   as text that no reader takes, so trees with non-ASCII names need not read
//   back.
// - With ZT_XML_ENCODING set, the tree holds ISO-8859-1 and the writer writes
//   its bytes as they are, but the next read takes them as the forced
//   encoding: UTF-8 and US-ASCII read every byte from 0x80 otherwise, the
//   family's encodings the bytes 0x7F-0x9F. A tree holding such a byte need
//   not read back.
// Read from a stream that hands out a few bytes at a time, the document must
// give exactly the tree (or the failure) that reading it whole gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../io/ZtXMLio.h"
#include "forced_encoding.h"

namespace {

using Tree = std::unique_ptr<ZtXMLElement>;

// Text as a re-read gives it back: cut around the characters that the writer
// escapes and at line ends, each piece trimmed.
std::string asReadBack(const std::string& text) {
  std::string out, piece;
  auto flush = [&] {
    const std::size_t first = piece.find_first_not_of(" \t\n\r");
    if (first != std::string::npos)
      out += piece.substr(first, piece.find_last_not_of(" \t\n\r") + 1 - first);
    piece.clear();
  };
  for (char c : text) {
    if (c == '&' || c == '<' || c == '>' || c == '\'' || c == '"' || c == '\n' || c == '\r') {
      flush();
      if (c != '\n' && c != '\r') out += c;
    } else {
      piece += c;
    }
  }
  flush();
  return out;
}

enum class Texts {
  exact,     // one entry per text node
  indented,  // neighbouring text nodes joined, each read back on its own line
  compact    // neighbouring text nodes joined, read back side by side
};

// Elements with their attributes, then character data.
std::string shape(const ZtXMLElement& root, Texts texts) {
  std::string out, text;
  auto flush = [&] {
    if (texts == Texts::compact) text = asReadBack(text);
    if (!text.empty()) out += "T" + std::to_string(text.size()) + ":" + text;
    text.clear();
  };
  for (ZtXMLTreeWalker w(root); w.next();) {
    const ZtXMLElement* e = w.element();
    if (e == nullptr && w.node()->getNodeType() == ZtXMLNode::TEXT_NODE) {
      const std::string& data = static_cast<const ZtXMLCharacterData*>(w.node())->data.std();
      text += texts == Texts::indented ? asReadBack(data) : data;
      if (texts == Texts::exact) flush();
      continue;
    }
    flush();
    if (e == nullptr) {
      const std::string& data = static_cast<const ZtXMLCharacterData*>(w.node())->data.std();
      out += "C" + std::to_string(data.size()) + ":" + data;
    } else if (w.leaving()) {
      out += "</>";
    } else {
      out += "<" + e->getName().std();
      for (int i = 0; i < e->getAttributeCount(); ++i) {
        const ZtXMLAttr* a = e->getAttributeNode(i);
        out += " " + a->name.std() + "=" + std::to_string(a->value.length()) + ":" + a->value.std();
      }
      out += ">";
    }
  }
  flush();
  return out;
}

Tree read(const RWEString& text) { return Tree(ZtXMLio::elementFromString(text, nullptr)); }

bool holds(const RWEString& s, ByteTest test) {
  for (std::size_t i = 0; i < s.length(); ++i) {
    if (test(static_cast<unsigned char>(s.data()[i]))) return true;
  }
  return false;
}

// True when some name (or, unless namesOnly, any string) of the tree holds a
// byte that test picks.
bool holdsByte(const ZtXMLElement& root, bool namesOnly, ByteTest test) {
  for (ZtXMLTreeWalker w(root); w.next();) {
    const ZtXMLElement* e = w.element();
    if (e == nullptr) {
      if (!namesOnly && holds(static_cast<const ZtXMLCharacterData*>(w.node())->data, test)) {
        return true;
      }
      continue;
    }
    if (w.leaving()) continue;
    if (holds(e->getName(), test)) return true;
    for (int i = 0; i < e->getAttributeCount(); ++i) {
      const ZtXMLAttr* a = e->getAttributeNode(i);
      if (holds(a->name, test) || (!namesOnly && holds(a->value, test))) return true;
    }
  }
  return false;
}

// Serves its text piece bytes at a time, so the reader gets the document cut
// at arbitrary places.
class Trickle : public std::streambuf {
 public:
  Trickle(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (next_ == text_.size()) return traits_type::eof();
    char* start = &text_[next_];
    next_ = std::min(text_.size(), next_ + piece_);
    setg(start, start, &text_[0] + next_);
    return traits_type::to_int_type(*start);
  }

 private:
  std::string text_;
  std::size_t piece_;
  std::size_t next_ = 0;
};

Tree readTrickling(const std::string& text, std::size_t piece) {
  Trickle source(text, piece);
  std::istream in(&source);
  return Tree(ZtXMLio::elementFromStream(in, nullptr));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Tree first = read(RWEString(text));
  const Tree streamed = readTrickling(text, 1 + size % 7);
  if (!first != !streamed || (first && !first->deepCompare(*streamed))) std::abort();
  if (!first) return 0;
  static const ByteTest forcedReadsOtherwise = readOtherwise();
  if (forcedReadsOtherwise != nullptr && holdsByte(*first, false, forcedReadsOtherwise)) return 0;
  for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
    const Texts layout = policy == ZtXMLio::INDENTED ? Texts::indented : Texts::compact;
    const RWEString written = ZtXMLio::writeToString(first.get(), policy);
    const Tree second = read(written);
    if (!second && holdsByte(*first, true, nonAscii)) return 0;  // see the names above
    if (!second) std::abort();  // the writer wrote something unreadable
    if (shape(*first, layout) != shape(*second, layout)) std::abort();
    const bool same = shape(*first, Texts::exact) == shape(*second, Texts::exact);
    if (same && !first->deepCompare(*second)) std::abort();
    const RWEString rewritten = ZtXMLio::writeToString(second.get(), policy);
    if (same && rewritten != written) std::abort();
    const Tree third = read(rewritten);
    if (!third || ZtXMLio::writeToString(third.get(), policy) != rewritten) std::abort();
  }
  return 0;
}
