// How bytes go into each context of XML text, for the tree writer (ZtXMLio)
// and the stream formatter (XMLStreamFormatter) alike: one table with a row
// for each context, and the scans that follow a row. The scans are templates
// over the context and the output (DataBuffer, RWEString, std::string, room
// taken beforehand), so that each writer's appends are inlined.
#ifndef ZTXML_IO_XMLESCAPING_P_H
#define ZTXML_IO_XMLESCAPING_P_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ztxml {

// The places in XML text whose bytes follow a rule of their own.
enum class XMLContext : unsigned char {
  TEXT,             // element text, by the writer
  ATTRIBUTE_VALUE,  // an attribute value in double quotes, by the writer
  NAME,             // an attribute name or an end tag's name, by the writer
  CDATA,            // the content of CDATA sections, by the writer
  FORMATTED_TEXT,   // text, and whitespace kept as read, by the formatter
  FORMATTED_VALUE,  // an attribute value in double quotes, by the formatter
  FORMATTED_CDATA   // the content of a CDATA section, by the formatter
};

// Every byte that some context writes as a reference, and that reference: a
// byte has the same one wherever it is replaced.
inline constexpr char kReplaceableBytes[] = {'&', '<', '>', '\'', '"', '\t', '\n', '\r'};
inline constexpr const char* kReferences[] = {"&amp;",  "&lt;", "&gt;",  "&apos;",
                                              "&quot;", "&#9;", "&#10;", "&#13;"};
inline constexpr std::size_t kReplaceable = sizeof(kReplaceableBytes);

struct XMLContextRule {
  bool replaces[kReplaceable];  // for each byte of kReplaceableBytes, in order
  // In CDATA, where no byte is replaced: how many bytes of a "]]>" in the
  // content end one section, the rest beginning the next, so that no section
  // holds "]]>". 0 outside CDATA.
  unsigned char cdataCut;
};

// One row a context, in the order of XMLContext. The writer and the formatter
// differ in each context, as their rows show:
// - Text: the writer replaces both quotes and leaves a carriage return as it
//   is (a reader gets a line feed back); the formatter keeps what a reader
//   sees: the quotes as they are, a carriage return as "&#13;".
// - Attribute values: both replace tabs and line ends, which a reader turns
//   into blanks; the writer replaces the apostrophe too, the formatter only
//   the double quote that delimits the value.
// - Names: the writer escapes attribute names and end-tag names as NAME and
//   writes start-tag names as stored; the formatter writes every name as the
//   parser hands it over: an XML name holds none of these bytes.
// - CDATA: the writer cuts a "]]>" after its first ']', so that the next
//   section begins with "]>" and the tree reader joins the two again
//   (ZtXMLio::continuesCDATA); the formatter cuts after "]]", so that the cut
//   falls in the piece of content that holds the '>', however the parser
//   cuts the content into pieces.
//                                                &  <  >  '  "  \t \n \r  cut
inline constexpr XMLContextRule kXMLContextRules[] = {
    /* TEXT            */ {{1, 1, 1, 1, 1, 0, 0, 0}, 0},
    /* ATTRIBUTE_VALUE */ {{1, 1, 1, 1, 1, 1, 1, 1}, 0},
    /* NAME            */ {{1, 1, 1, 1, 1, 0, 0, 0}, 0},
    /* CDATA           */ {{0, 0, 0, 0, 0, 0, 0, 0}, 1},
    /* FORMATTED_TEXT  */ {{1, 1, 1, 0, 0, 0, 0, 1}, 0},
    /* FORMATTED_VALUE */ {{1, 1, 1, 0, 1, 1, 1, 1}, 0},
    /* FORMATTED_CDATA */ {{0, 0, 0, 0, 0, 0, 0, 0}, 2},
};

constexpr const XMLContextRule& ruleOf(XMLContext context) {
  return kXMLContextRules[static_cast<std::size_t>(context)];
}

// Most bytes one byte becomes ("&quot;").
constexpr std::size_t longestReference() {
  std::size_t most = 0;
  for (const char* reference : kReferences)
    most = std::max(most, std::char_traits<char>::length(reference));
  return most;
}
inline constexpr std::size_t kLongestReference = longestReference();

// A row spelled out for the scans: the reference of every byte (a zero
// length: the byte is written as it is) and the bytes replaced.
struct XMLContextTable {
  const char* reference[256] = {};
  unsigned char length[256] = {};
  char replaced[kReplaceable] = {};
  std::size_t count = 0;

  constexpr explicit XMLContextTable(const XMLContextRule& rule) {
    for (std::size_t k = 0; k < kReplaceable; ++k) {
      if (!rule.replaces[k]) continue;
      const auto c = static_cast<unsigned char>(kReplaceableBytes[k]);
      replaced[count++] = kReplaceableBytes[k];
      reference[c] = kReferences[k];
      length[c] = static_cast<unsigned char>(std::char_traits<char>::length(kReferences[k]));
    }
  }
};

template <XMLContext kContext>
inline constexpr XMLContextTable kXMLContextTable{ruleOf(kContext)};

// No byte from '?' up is replaced in any context: the short test of
// appendEscaped passes names of letters on one compare.
constexpr bool replacesOnlyBelowQuestionMark() {
  for (char c : kReplaceableBytes) {
    if (c >= '?') return false;
  }
  return true;
}
static_assert(replacesOnlyBelowQuestionMark(), "the short test passes bytes from '?' up");

#if defined(__SSE2__)
// Bit k set where byte k of v is one that kContext replaces.
template <XMLContext kContext, std::size_t... kByte>
inline int replacedMask(__m128i v, std::index_sequence<kByte...>) {
  constexpr const XMLContextTable& table = kXMLContextTable<kContext>;
  __m128i hit = _mm_setzero_si128();
  ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(table.replaced[kByte])))), ...);
  return _mm_movemask_epi8(hit);
}

template <XMLContext kContext>
inline int replacedMask(__m128i v) {
  return replacedMask<kContext>(v, std::make_index_sequence<kXMLContextTable<kContext>.count>());
}

// True when none of s[0..n), 0 < n <= 16, is replaced: the bytes are read as
// two overlapping halves, the way DataBuffer copies them (repeated to fill the
// sixteen), and tested at once. Names and short values are most of what a
// tree's tags hold: with this test inlined, writing the rows of bench_io
// compactly takes 19 % fewer instructions (callgrind) and runs at 1038
// instead of 843 MB/s (median of 5 processes); the one-compare pass of names
// of letters another 5 % fewer, 1576 -> 1717 MB/s.
template <XMLContext kContext>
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
  const __m128i high = _mm_set1_epi8('?');
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, high), v)) == 0xFFFF) return true;
  return replacedMask<kContext>(v) == 0;
}

// Sixteen bytes at at, with bit k of mask set where kContext replaces byte
// at + k; fewer where the text ends first.
struct ReplacedSixteen {
  std::size_t at;
  unsigned mask;
};

// The first of the sixteens from i on (i + 16k, then the bytes left, tested
// as the sixteen that ends s[0..n), n >= 16) that holds a replaced byte, or
// {n, 0}.
template <XMLContext kContext>
ReplacedSixteen nextReplacedSixteen(const char* s, std::size_t i, std::size_t n) {
  const auto maskAt = [s](std::size_t at) {
    return static_cast<unsigned>(
        replacedMask<kContext>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at))));
  };
  for (; i + 16 <= n; i += 16) {
    if (const unsigned mask = maskAt(i)) return {i, mask};
  }
  if (i < n) return {i, maskAt(n - 16) >> (i - (n - 16))};
  return {n, 0};
}
#endif

// Calls replaced(at), in order, for each position at of s[0..n) whose byte
// kContext replaces, while it returns true; false when it stopped the scan.
// Sixteen bytes are tested at a time where SSE2 is there: it escapes 64 KB
// of text in 14 us against 42 us with the table loop alone (3.1x), 16-byte
// attribute values 1.2x faster (BM_EscapeText, BM_EscapeAttributeValues:
// median CPU time of 11 interleaved processes). The last bytes of a text of
// 16 or more are tested as the 16 that end it. Each sixteen is tested once,
// however many of its bytes are replaced: a text dense with references
// escapes in 38 % fewer instructions as a value, 9 % as text (callgrind)
// than when the scan began again after each one, BM_EscapeAttributeValues
// 0.380 -> 0.283 ms (medians of 9 processes).
template <XMLContext kContext, class Replaced>
inline bool forEachReplaced(const char* s, std::size_t n, Replaced&& replaced) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    for (;;) {
      const ReplacedSixteen block = nextReplacedSixteen<kContext>(s, i, n);
      for (unsigned mask = block.mask; mask != 0; mask &= mask - 1) {
        if (!replaced(block.at + static_cast<std::size_t>(__builtin_ctz(mask)))) return false;
      }
      if (block.mask == 0 || block.at + 16 >= n) return true;
      i = block.at + 16;
    }
  }
#endif
  const XMLContextTable& table = kXMLContextTable<kContext>;
  for (; i < n; ++i) {
    if (table.length[static_cast<unsigned char>(s[i])] != 0 && !replaced(i)) return false;
  }
  return true;
}

// Whether kContext replaces any byte of s[0..n).
template <XMLContext kContext>
bool holdsReplaced(const char* s, std::size_t n) {
  return !forEachReplaced<kContext>(s, n, [](std::size_t) { return false; });
}

// s[0..n) as kContext writes it, appended to out (anything with
// append(const char*, std::size_t)) in one forward pass: runs of plain bytes
// are appended in one call.
template <XMLContext kContext, class Out>
void appendEscapedRuns(Out& out, const char* s, std::size_t n) {
  const XMLContextTable& table = kXMLContextTable<kContext>;
  std::size_t run = 0;
  forEachReplaced<kContext>(s, n, [&](std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    out.append(s + run, at - run);
    out.append(table.reference[c], table.length[c]);
    run = at + 1;
    return true;
  });
  out.append(s + run, n - run);
}

// The same, with short plain strings (most names and values) appended at
// once after the short test.
template <XMLContext kContext, class Out>
inline void appendEscaped(Out& out, const char* s, std::size_t n) {
  static_assert(ruleOf(kContext).cdataCut == 0, "CDATA replaces no byte: appendCDataSections");
#if defined(__SSE2__)
  if (n <= 16 && (n == 0 || shortPlain<kContext>(s, n))) {
    out.append(s, n);
    return;
  }
#endif
  appendEscapedRuns<kContext>(out, s, n);
}

// The ']' that end s[0..at), up to two, counting on into the content before s
// (carried) when s[0..at) is all brackets.
inline int bracketsBefore(const char* s, std::size_t at, int carried) {
  std::size_t run = 0;
  while (run < 2 && run < at && s[at - 1 - run] == ']') ++run;
  const int brackets = static_cast<int>(run);
  return run == at ? std::min(2, brackets + carried) : brackets;
}

// Calls cut(at), in order, at each position at of s[0..n) where a section of
// kContext must end and the next begin so that no section holds "]]>".
// brackets holds the ']' that ended the content before s (0 to 2) and is left
// holding those that end s, for content that comes in pieces. The writer's
// cut, after the first ']', would fall before s where s began with the rest
// of a "]]>": its content comes whole (brackets 0).
template <XMLContext kContext, class Cut>
void forEachCDataCut(const char* s, std::size_t n, int& brackets, Cut&& cut) {
  constexpr std::size_t kept = ruleOf(kContext).cdataCut;
  static_assert(kept == 1 || kept == 2, "a CDATA context cuts inside the \"]]>\"");
  for (std::size_t at = 0; at < n; ++at) {
    const void* close = std::memchr(s + at, '>', n - at);
    if (close == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(close) - s);
    if (bracketsBefore(s, at, brackets) == 2) cut(at + kept - 2);
  }
  brackets = bracketsBefore(s, n, brackets);
}

// s[0..n) as CDATA sections in the writer's cut, each preceded by what
// writePrefix(out) writes and, when newline, followed by "\n". Empty content
// gives one empty section.
template <class Out, class Prefix>
void appendCDataSections(Out& out, const char* s, std::size_t n, const Prefix& writePrefix,
                         bool newline) {
  std::size_t start = 0;
  const auto section = [&](std::size_t end) {
    writePrefix(out);
    out.append("<![CDATA[", 9);
    out.append(s + start, end - start);
    out.append(newline ? "]]>\n" : "]]>", newline ? 4 : 3);
    start = end;
  };
  int brackets = 0;
  forEachCDataCut<XMLContext::CDATA>(s, n, brackets, section);
  section(n);
}

}  // namespace ztxml

#endif  // ZTXML_IO_XMLESCAPING_P_H
