// The escaping operations of ZtXMLio, over the kernels of XMLEscaping_p.h.
#include "XMLEscaping_p.h"

#include <cstring>
#include <string_view>

#include "../foundation/CSpace_p.h"
#include "ZtXMLio.h"

using ztxml::XMLContext;

namespace {

// The low eight bits of the number that atoi would read from s[0..n): white
// space, a sign, digits up to the first non-digit. Digits accumulate modulo
// 256, so no length of number overflows.
unsigned char lowByteOfNumber(const char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n && isCSpace(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned value = 0;
  // Masking at each step keeps the low byte exact, since higher bits never feed back into it:
  // "321" gives 3, 32, then 321 & 0xFF = 65, the letter A.
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
    value = (value * 10 + static_cast<unsigned>(s[i] - '0')) & 0xFFu;
  // Negation wraps modulo 256, so "-1" gives 255; the mask brings 0x100 back to 0 for "-0".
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

}  // namespace

RWEString ZtXMLio::makeXMLString(const RWEString& text) {
  const char* s = text.data();
  const std::size_t n = text.length();
  // The scan stops at the first byte to be replaced, so text without one is returned before a
  // second string is built.
  if (!ztxml::holdsReplaced<XMLContext::TEXT>(s, n)) return text;
  RWEString result;
  // An estimate, not a bound: ten quotes become 60 bytes against 28 reserved.
  result.reserve(n + n / 4 + 16);
  ztxml::appendEscaped<XMLContext::TEXT>(result, s, n);
  return result;
}

RWEString ZtXMLio::unmakeXMLString(const RWEString& text) {
  const char* s = text.data();
  const std::size_t n = text.length();
  RWEString result;
  // A reference yields at most one byte, so the result is never longer than the input.
  result.reserve(n);
  std::size_t i = 0;
  while (i < n) {
    const void* amp = std::memchr(s + i, '&', n - i);
    const std::size_t at =
        amp != nullptr ? static_cast<std::size_t>(static_cast<const char*>(amp) - s) : n;
    result.append(s + i, at - i);
    if (at == n) break;
    const bool numeric = at + 1 < n && s[at + 1] == '#';
    // start is at most n, so an ampersand that ends the text leads to a zero-length search and an
    // empty name.
    const std::size_t start = at + (numeric ? 2 : 1);
    const void* semicolon = std::memchr(s + start, ';', n - start);
    // Without a semicolon the reference runs to the end of the text; end + 1 is then past n and
    // ends the loop.
    const std::size_t end = semicolon != nullptr
                                ? static_cast<std::size_t>(static_cast<const char*>(semicolon) - s)
                                : n;
    const char c = numeric ? static_cast<char>(lowByteOfNumber(s + start, end - start))
                           : namedCharacter(std::string_view(s + start, end - start));
    // Zero stands for an unknown name and for a number whose low byte is 0, such as 256; either
    // way the reference adds nothing.
    if (c != '\0') result.append(&c, 1);
    i = end + 1;
  }
  return result;
}

RWEString ZtXMLio::makeCDATAString(const RWEString& prefix, const RWEString& text, int newline) {
  RWEString result;
  // The prefix is repeated before every section: "a]]>b" is cut into "a]" and "]>b", so it is
  // written twice.
  ztxml::appendCDataSections(
      result, text.data(), text.length(),
      [&prefix](RWEString& out) { out.append(prefix.data(), prefix.length()); }, newline != 0);
  return result;
}

bool ZtXMLio::isDataXML(const RWCString& text) {
  const char* s = text.data();
  std::size_t begin = 0;
  std::size_t end = text.length();
  while (begin < end && isCSpace(s[begin])) ++begin;
  while (end > begin && isCSpace(s[end - 1])) --end;
  // The length test comes first, so blank text is never indexed and a lone bracket cannot serve as
  // both ends.
  return end - begin >= 2 && s[begin] == '<' && s[end - 1] == '>';
}

void ZtXMLio::appendXMLAttributeString(DataBuffer& out, const RWEString& value) {
  ztxml::appendEscaped<XMLContext::ATTRIBUTE_VALUE>(out, value.data(), value.length());
}

void ZtXMLio::appendCDATAString(DataBuffer& out, const RWEString& text) {
  ztxml::appendCDataSections(
      out, text.data(), text.length(), [](DataBuffer&) {}, false);
}
