#include "ZtXMLio.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLDocument.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLText.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../foundation/CSpace_p.h"
#include "../foundation/IndentDepth.h"
#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../foundation/ZtTraceStatic.h"
#include "ZtXMLParser.h"
#include "ZtXMLParser_p.h"

namespace {

// Same variable as the parser's switch; read at load, only read afterwards.
const ZtEnvironment TRACEFLAG("ZT_TRACE_XML_PARSE", nullptr);

// Largest piece handed to the parser when reading a stream, and the size of
// the pieces handed to a stream when writing to one.
constexpr std::streamsize kStreamPiece = 1 << 16;
constexpr auto kStreamPieceBytes = static_cast<std::size_t>(kStreamPiece);
// First size of the buffer of output(): room for a small document.
constexpr std::size_t kFirstCapacity = 4096;

// Replacement of every byte that must not appear as itself; a zero length
// means the byte is written unchanged.
struct Escapes {
  const char* ref[256] = {};
  unsigned char length[256] = {};

  constexpr explicit Escapes(bool attribute) {
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('\'', "&apos;");
    set('"', "&quot;");
    if (attribute) {
      // Readers turn raw line ends and tabs in attribute values into blanks.
      set('\n', "&#10;");
      set('\r', "&#13;");
      set('\t', "&#9;");
    }
  }
  constexpr void set(char c, const char* text) {
    const auto i = static_cast<unsigned char>(c);
    ref[i] = text;
    length[i] = 0;
    while (text[length[i]] != '\0') ++length[i];
  }
};

constexpr Escapes kEscapes[2] = {Escapes(false), Escapes(true)};

#if defined(__SSE2__)
// Bit k set where byte k of v is one that the table of kAttribute replaces.
template <bool kAttribute>
inline int escapeMask(__m128i v) {
  __m128i hit = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('&')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')),
                   _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('"')))));
  if (kAttribute) {
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))));
  }
  return _mm_movemask_epi8(hit);
}

// True when none of s[0..n), 0 < n <= 16, is replaced: the bytes are read as
// two overlapping halves, the way DataBuffer copies them (repeated to fill the
// sixteen), and tested at once. Names and short values are most of what a
// tree's tags hold: with this test inlined, writing the rows of bench_io
// compactly takes 19 % fewer instructions (callgrind) and runs at 1038
// instead of 843 MB/s (median of 5 processes); the one-compare pass of names
// of letters another 5 % fewer, 1576 -> 1717 MB/s.
template <bool kAttribute>
inline bool shortPlain(const char* s, std::size_t n) {
  __m128i v;
  if (n >= 8) {
    long long a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    v = _mm_set_epi64x(b, a);
  } else if (n >= 4) {
    int a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    v = _mm_set_epi32(b, a, b, a);
  } else {
    const auto byte = [s](std::size_t k) {
      return static_cast<int>(static_cast<unsigned char>(s[k]));
    };
    v = _mm_set1_epi32(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16 | byte(0) << 24);
  }
  // No byte from '?' up is ever replaced: names of letters pass on one compare.
  const __m128i high = _mm_set1_epi8('?');
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, high), v)) == 0xFFFF) return true;
  return escapeMask<kAttribute>(v) == 0;
}
#endif

// Index of the first byte at or after i that the table of kAttribute
// replaces, or n. Sixteen bytes are tested at a time where SSE2 is there: it
// escapes 64 KB of text in 14 us against 42 us with the table loop alone
// (3.1x), 16-byte attribute values 1.2x faster (BM_EscapeText,
// BM_EscapeAttributeValues: median CPU time of 11 interleaved processes).
// The last bytes of a text of 16 or more are tested as the 16 that end it.
template <bool kAttribute>
std::size_t nextEscaped(const char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const int mask =
        escapeMask<kAttribute>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  if (i < n && n >= 16) {
    const std::size_t last = n - 16;
    const unsigned mask = static_cast<unsigned>(escapeMask<kAttribute>(
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + last)))) >>
                          (i - last);
    return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : n;
  }
#endif
  const Escapes& table = kEscapes[kAttribute];
  while (i < n && table.length[static_cast<unsigned char>(s[i])] == 0) ++i;
  return i;
}

// One forward pass; runs of plain bytes are appended in one call.
template <bool kAttribute, class Out>
void appendEscapedRuns(Out& out, const char* s, std::size_t n) {
  const Escapes& table = kEscapes[kAttribute];
  std::size_t run = 0;
  for (std::size_t i = nextEscaped<kAttribute>(s, 0, n); i < n;
       i = nextEscaped<kAttribute>(s, run, n)) {
    const auto c = static_cast<unsigned char>(s[i]);
    out.append(s + run, i - run);
    out.append(table.ref[c], table.length[c]);
    run = i + 1;
  }
  out.append(s + run, n - run);
}

template <bool kAttribute, class Out>
inline void appendEscaped(Out& out, const RWEString& text) {
  const char* s = text.data();
  const std::size_t n = text.length();
#if defined(__SSE2__)
  if (n <= 16 && (n == 0 || shortPlain<kAttribute>(s, n))) {
    out.append(s, n);
    return;
  }
#endif
  appendEscapedRuns<kAttribute>(out, s, n);
}

// Writes into room taken from a DataBuffer beforehand: the appends of the
// templates above without a test of the capacity each, and with the buffer's
// length kept in a register rather than reloaded after every byte stored.
// Tags written this way: rows of bench_io 1232 -> 1318 MB/s compact, the
// attribute-heavy input 985 -> 1148 (medians of 5 processes).
struct RoomOut {
  char* at;
  void append(const char* s, std::size_t n) { at = DataBuffer::put(at, s, n); }
  void append(char c, std::size_t count) {
    std::memset(at, c, count);
    at += count;
  }
};

// Most a tag may reserve at once; longer tags are appended piece by piece.
constexpr std::size_t kRoomLimit = 1 << 16;
// Most bytes a reference takes for one byte ("&quot;").
constexpr std::size_t kMostPerByte = 6;

// Writes what write(out) writes, into room when bound (the most it can
// write) is small enough, else straight into the buffer.
template <class Write>
void writeBounded(DataBuffer& buffer, std::size_t bound, const Write& write) {
  if (bound <= kRoomLimit) {
    RoomOut out{buffer.room(bound)};
    write(out);
    buffer.setEnd(out.at);
  } else {
    write(buffer);
  }
}

// Sections cut between the two brackets of every "]]>", so that the first
// piece ends one section and "]>" begins the next; writePrefix(out) runs
// before each section.
template <class Out, class Prefix>
void appendCDATA(Out& out, const RWEString& text, const Prefix& writePrefix, bool newline) {
  const std::string_view s(text.data(), text.length());
  std::size_t start = 0;
  do {
    const std::size_t cut = s.find("]]>", start);
    const std::size_t end = cut == std::string_view::npos ? s.size() : cut + 1;
    writePrefix(out);
    out.append("<![CDATA[", 9);
    out.append(s.data() + start, end - start);
    out.append(newline ? "]]>\n" : "]]>", newline ? 4 : 3);
    start = end;
  } while (start < s.size());
}

// The low eight bits of the number that atoi would read from s[0..n): white
// space, a sign, digits up to the first non-digit. Digits accumulate modulo
// 256, so no length of number overflows.
unsigned char lowByteOfNumber(const char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n && isCSpace(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
    value = (value * 10 + static_cast<unsigned>(s[i] - '0')) & 0xFFu;
  return static_cast<unsigned char>(negative ? (0x100u - value) & 0xFFu : value);
}

// The character of a named reference, or 0 for a name outside the five.
char namedCharacter(std::string_view name) {
  if (name == "gt") return '>';
  if (name == "lt") return '<';
  if (name == "amp") return '&';
  if (name == "apos") return '\'';
  if (name == "quot") return '"';
  return '\0';
}

// The biggest piece the stream's buffer holds (at most kStreamPiece), so the
// parser sees the stream's own pieces; 0 at the end.
std::streamsize readPiece(std::streambuf& in, char* piece) {
  std::streamsize n = in.in_avail();
  if (n == 0 && in.sgetc() != std::char_traits<char>::eof()) n = in.in_avail();
  if (n <= 0 || n > kStreamPiece) n = kStreamPiece;
  return in.sgetn(piece, n);
}

// Blanks before a line at depth in the indented layout.
std::size_t indentWidth(int depth) {
  return 2 * static_cast<std::size_t>(ztxml::indentSteps(depth));
}

void traceNothingToWrite() {
  ZtTraceStatic::output("ZtXMLio::output()", "Error: no valid document to output", std::cerr);
}

}  // namespace

ZtXMLio::ZtXMLio(ZtXMLDocument* document)
    : ZtXMLioBase(document),
      policy_(INDENTED),
      current_(nullptr),
      buffer_(0),
      sink_(nullptr),
      walker_(nullptr),
      descend_(false),
      errorLine_(0),
      errorColumn_(0),
      rule_(TRIMMED_PIECES) {}

ZtXMLio::~ZtXMLio() = default;

// ---- writer ----------------------------------------------------------------

RWEString ZtXMLio::output() {
  buffer_.clear();
  const ZtXMLElement* root = document() != nullptr ? document()->getDocumentElement() : nullptr;
  if (root == nullptr) {
    traceNothingToWrite();
    return RWEString();
  }
  // Nothing of this result may leak into the next one, also after a throw.
  struct Empty {
    DataBuffer& buffer;
    ~Empty() { buffer.clear(); }
  } empty{buffer_};
  // Grown as written rather than sized by a walk of its own beforehand: a
  // second pass over the tree cost more than the growth (rows of bench_io,
  // compact: 1240 -> 1514 MB/s, medians of 5 processes).
  buffer_ = DataBuffer(kFirstCapacity);
  const_cast<ZtXMLElement*>(root)->output(*this, 0);
  return buffer_.release();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy) {
  ZtXMLDocument document(nullptr);
  document.setDocumentElement(const_cast<ZtXMLElement*>(element));
  // The element goes back to the caller however writing ends.
  struct GiveBack {
    ZtXMLDocument& document;
    ~GiveBack() { document.setDocumentElement(nullptr); }
  } giveBack{document};
  ZtXMLio writer(nullptr);
  writer.document(&document);
  writer.setPolicy(policy);
  return writer.output();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element) {
  return writeToString(element, INDENTED);
}

bool ZtXMLio::writeToStream(const ZtXMLElement* element, std::ostream& out,
                            _XMLOutputPolicy policy) {
  if (element == nullptr) {
    traceNothingToWrite();
    return false;
  }
  ZtXMLio writer(nullptr);
  writer.setPolicy(policy);
  writer.sink_ = &out;
  writer.buffer_ = DataBuffer(2 * kStreamPieceBytes);
  const_cast<ZtXMLElement*>(element)->output(writer, 0);
  writer.flushToSink();
  return !out.fail();
}

void ZtXMLio::flushToSink() {
  sink_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.length()));
  buffer_.clear();
}

void ZtXMLio::indent(int depth) { buffer_.append(' ', indentWidth(depth)); }

void ZtXMLio::outputNode(const ZtXMLNode* node, int) {
  const std::string message =
      "Error: Unsupported method called. isA() = " + std::to_string(node->isA());
  ZtTraceStatic::output("ZtXMLio::outputNode(ZtXMLNode*)", message.c_str(), std::cerr);
  buffer_.append("<internal output error/>", 24);
  if (indented()) buffer_.append("\n", 1);
}

// An element's children are written by one walk with an explicit stack: the
// walk calls each child's output(), and an element reached that way only writes
// its start tag and asks (descend_) for its children, so the depth of the tree
// never becomes depth of the call stack.
void ZtXMLio::outputNode(const ZtXMLElement* element, int depth) {
  const bool lines = indented();
  const std::size_t margin = lines ? indentWidth(depth) : 0;
  const RWEString& name = element->getName();
  const bool empty = element->getChildNodeCount() == 0;
  std::size_t bound = margin + name.length() + 4;  // with "<" and, at most, "/>\n"
  for (const ZtXMLAttr& attribute : element->attributes())
    bound += 4 + kMostPerByte * (attribute.name.length() + attribute.value.length());
  writeBounded(buffer_, bound, [&](auto& out) {
    out.append(' ', margin);
    out.append("<", 1);
    out.append(name.data(), name.length());
    for (const ZtXMLAttr& attribute : element->attributes()) {
      out.append(" ", 1);
      appendEscaped<false>(out, attribute.name);
      out.append("=\"", 2);
      appendEscaped<true>(out, attribute.value);
      out.append("\"", 1);
    }
    if (empty) {
      out.append("/>\n", lines ? 3 : 2);
    } else {
      out.append(">\n", lines ? 2 : 1);
    }
  });
  if (empty) return;
  if (walker_ != nullptr && walker_->element() == element) {
    descend_ = true;
    return;
  }

  // Not reached from a running walk: this element roots a walk of its own.
  ZtXMLTreeWalker walk(*element);
  struct Restore {
    ZtXMLTreeWalker*& walker;
    ZtXMLTreeWalker* outer;
    ~Restore() { walker = outer; }
  } restore{walker_, walker_};
  walker_ = &walk;
  walk.next();  // the element itself, whose start tag stands
  while (walk.next()) {
    if (sink_ != nullptr && buffer_.length() >= kStreamPieceBytes) flushToSink();
    const int level = depth + walk.depth();
    if (walk.leaving()) {
      const RWEString& endName = walk.element()->getName();
      const std::size_t endMargin = lines ? indentWidth(level) : 0;
      writeBounded(buffer_, endMargin + 4 + kMostPerByte * endName.length(), [&](auto& out) {
        out.append(' ', endMargin);
        out.append("</", 2);
        appendEscaped<false>(out, endName);
        out.append(">\n", lines ? 2 : 1);
      });
      continue;
    }
    descend_ = false;
    const_cast<ZtXMLNode*>(walk.node())->output(*this, level);
    if (!descend_) walk.skipChildren();
  }
}

void ZtXMLio::outputNode(const ZtXMLCharacterData* data, int depth) {
  appendCDATA(
      buffer_, data->data,
      [this, depth](DataBuffer&) {
        if (indented()) indent(depth);
      },
      true);
}

void ZtXMLio::outputNode(const ZtXMLText* node, int depth) {
  const bool lines = indented();
  if (lines) indent(depth);
  appendEscaped<false>(buffer_, node->data);
  if (lines) buffer_.append("\n", 1);
}

// ---- escaping --------------------------------------------------------------

RWEString ZtXMLio::makeXMLString(const RWEString& text) {
  if (nextEscaped<false>(text.data(), 0, text.length()) == text.length()) return text;
  RWEString result;
  result.reserve(text.length() + text.length() / 4 + 16);
  appendEscaped<false>(result, text);
  return result;
}

RWEString ZtXMLio::unmakeXMLString(const RWEString& text) {
  const char* s = text.data();
  const std::size_t n = text.length();
  RWEString result;
  result.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const void* amp = std::memchr(s + i, '&', n - i);
    const std::size_t at =
        amp != nullptr ? static_cast<std::size_t>(static_cast<const char*>(amp) - s) : n;
    result.append(s + i, at - i);
    if (at == n) break;
    const bool numeric = at + 1 < n && s[at + 1] == '#';
    const std::size_t start = at + (numeric ? 2 : 1);
    const void* semicolon = std::memchr(s + start, ';', n - start);
    const std::size_t end = semicolon != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(semicolon) - s)
                                : n;
    const char c = numeric ? static_cast<char>(lowByteOfNumber(s + start, end - start))
                           : namedCharacter(std::string_view(s + start, end - start));
    if (c != '\0') result.append(&c, 1);
    i = end + 1;
  }
  return result;
}

RWEString ZtXMLio::makeCDATAString(const RWEString& prefix, const RWEString& text, int newline) {
  RWEString result;
  appendCDATA(
      result, text, [&prefix](RWEString& out) { out.append(prefix.data(), prefix.length()); },
      newline != 0);
  return result;
}

bool ZtXMLio::isDataXML(const RWCString& text) {
  const char* s = text.data();
  std::size_t begin = 0;
  std::size_t end = text.length();
  while (begin < end && isCSpace(s[begin])) ++begin;
  while (end > begin && isCSpace(s[end - 1])) --end;
  return end - begin >= 2 && s[begin] == '<' && s[end - 1] == '>';
}

void ZtXMLio::appendXMLAttributeString(DataBuffer& out, const RWEString& value) {
  appendEscaped<true>(out, value);
}

void ZtXMLio::appendCDATAString(DataBuffer& out, const RWEString& text) {
  appendCDATA(
      out, text, [](DataBuffer&) {}, false);
}

// ---- reader ----------------------------------------------------------------

template <class Feed>
int ZtXMLio::parseFeeding(Feed&& feed) {
  // Only a document made here is destroyed: one set through document(...)
  // belongs to whoever set it.
  if (holdsOwnDocument()) delete document();
  document(nullptr);
  current_ = nullptr;

  std::unique_ptr<ZtXMLDocument> made(new ZtXMLDocument(nullptr));
  struct Drop {
    ZtXMLio& io;
    bool keep;
    ~Drop() {
      io.current_ = nullptr;
      if (!keep) io.document(nullptr);
    }
  } drop{*this, false};
  holdOwnDocument(made.get());

  run_.assign("", 0);
  int parsed;
  {
    ZtXMLParser parser(*this, rule_ == TRIMMED_PIECES
                                  ? ZtXMLParser::TREE_READING
                                  : ZtXMLParser::TREE_READING | ZtXMLParser::UNTRIMMED);
    parsed = feed(parser);
    if (!parsed) {
      setErrorMessage(parser.errorMessage());
      errorLine_ = parser.errorLine();
      errorColumn_ = parser.errorColumn();
    }
  }
  if (parsed) {
    made.release();
    drop.keep = true;
  }
  return parsed;
}

int ZtXMLio::parse(const RWEString& text) {
  return parseFeeding([&text](ZtXMLParser& parser) { return parser.parse(text, 1); });
}

ZtXMLElement* ZtXMLio::takeRoot(ZtXMLio& io, int parsed, RWEString* error, std::uint64_t* errorLine,
                                std::uint64_t* errorColumn) {
  std::unique_ptr<ZtXMLElement> root;
  if (parsed && io.document() != nullptr) {
    const std::unique_ptr<ZtXMLDocument> document(io.document());
    io.document(nullptr);
    root.reset(document->getDocumentElement());
    document->setDocumentElement(nullptr);
  }
  if (error != nullptr) *error = io.errorMessage();
  if (errorLine != nullptr) *errorLine = io.errorLine();
  if (errorColumn != nullptr) *errorColumn = io.errorColumn();
  return root.release();
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error) {
  return elementFromString(ztxml::nameView(text), error);
}

ZtXMLElement* ZtXMLio::elementFromString(std::string_view text, RWEString* error) {
  return readView(text, error, nullptr, nullptr, TRIMMED_PIECES);
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  return readView(ztxml::nameView(text), error, errorLine, errorColumn, TRIMMED_PIECES);
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error,
                                         _XMLReadingRule rule) {
  return readView(ztxml::nameView(text), error, nullptr, nullptr, rule);
}

ZtXMLElement* ZtXMLio::readView(std::string_view text, RWEString* error, std::uint64_t* errorLine,
                                std::uint64_t* errorColumn, _XMLReadingRule rule) {
  ZtXMLio reader(nullptr);
  reader.setReadingRule(rule);
  const int parsed =
      reader.parseFeeding([text](ZtXMLParser& parser) { return parser.parse(text, 1); });
  return takeRoot(reader, parsed, error, errorLine, errorColumn);
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error) {
  return readStream(in, error, nullptr, nullptr, TRIMMED_PIECES);
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  return readStream(in, error, errorLine, errorColumn, TRIMMED_PIECES);
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error, _XMLReadingRule rule) {
  return readStream(in, error, nullptr, nullptr, rule);
}

ZtXMLElement* ZtXMLio::readStream(std::istream& in, RWEString* error, std::uint64_t* errorLine,
                                  std::uint64_t* errorColumn, _XMLReadingRule rule) {
  if (!in.good()) {
    ZtTraceStatic::output("ZtXMLio::elementFromStream()", "Error: bad xml stream", std::cerr);
    return nullptr;
  }
  ZtXMLio reader(nullptr);
  reader.setReadingRule(rule);
  const int parsed = reader.parseFeeding([&in](ZtXMLParser& parser) {
    // The stream's own pieces, straight from its buffer: its end sets eofbit
    // alone, never failbit.
    return ztxml::parsePieces(parser, kStreamPieceBytes, [&in](char* piece, std::size_t) {
      const std::streamsize n = readPiece(*in.rdbuf(), piece);
      if (n <= 0) in.setstate(std::ios::eofbit);
      return n;
    });
  });
  return takeRoot(reader, parsed, error, errorLine, errorColumn);
}

void ZtXMLio::startElement(const RWEString& name, const ZtNamedValuePairs& attributes) {
  endTextRun();
  const int trace = TRACEFLAG.level();
  if (trace >= 2) ZtTraceStatic::output("ZtXMLio::startElement()", name.data());
  // Outside a parse there may be no document to take a root element.
  if (current_ == nullptr && document() == nullptr) {
    ZtTraceStatic::output("ZtXMLio::startElement()", "Error: no document", std::cerr);
    return;
  }
  ZtXMLElement* element;
  if (current_ != nullptr) {
    element = current_->appendElement(name);
  } else {
    element = new ZtXMLElement(nullptr, name);
    document()->setDocumentElement(element);
  }
  const int count = attributes.entries();
  if (count > 1) element->setAttributeCapacity(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    const RWEString& attributeName = attributes.name(i);
    const RWEString& value = attributes.value(i);
    element->setAttribute(attributeName, value, 0);
    if (trace >= 3) {
      ZtTraceStatic::output("ZtXMLio::startElement() name", attributeName.data());
      ZtTraceStatic::output("ZtXMLio::startElement() value", value.data());
    }
  }
  current_ = element;
}

void ZtXMLio::endElement(const RWEString&) {
  endTextRun();
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::endElement()", "Error: no start element", std::cerr);
    return;
  }
  ZtXMLNode* parent = current_->getParentNode();
  if (parent == nullptr && document() != nullptr) document()->setDocumentElement(current_);
  current_ = static_cast<ZtXMLElement*>(parent);
}

void ZtXMLio::text(const RWEString& data) {
  if (TRACEFLAG.level() >= 2) ZtTraceStatic::output("ZtXMLio::text()", data.data());
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::text()", "Error: no current element", std::cerr);
    return;
  }
  if (rule_ == TRIMMED_PIECES) {
    current_->appendText(data);
  } else {
    run_.append(data.data(), data.length());
  }
}

void ZtXMLio::endTextRun() {
  if (run_.length() == 0) return;
  if (!isCSpaceOnly(run_.data(), run_.length()) && current_ != nullptr) current_->appendText(run_);
  run_.assign("", 0);
}

void ZtXMLio::CData(const RWEString& data) {
  if (TRACEFLAG.level() >= 2) ZtTraceStatic::output("ZtXMLio::CData()", data.data());
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::CData()", "Error: no current element", std::cerr);
    return;
  }
  endTextRun();
  // Appending keeps long runs of joined pieces linear.
  const int count = current_->getChildNodeCount();
  if (count > 0) {
    int last = count - 1;
    ZtXMLCharacterData* previous = current_->getCharacterData(last);
    if (previous != nullptr && continuesCDATA(previous->data, data)) {
      previous->appendData(data);
      return;
    }
  }
  current_->appendCharacterData(data);
}
