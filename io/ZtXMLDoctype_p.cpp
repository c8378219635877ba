#include "ZtXMLDoctype_p.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "../foundation/CSpace_p.h"

namespace ztxml {

namespace {

// Whether a[0..an) and b[0..bn) hold the same ASCII bytes in the same order.
// Everything that delimits markup in a DTD is ASCII, so a conversion that
// passes keeps every declaration, literal, comment and instruction as it was:
// it may change a non-ASCII character only into other non-ASCII bytes.
bool sameAscii(const char* a, std::size_t an, const char* b, std::size_t bn) {
  const auto nonAscii = [](const char* s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) >= 0x80;
  };
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < an && nonAscii(a, i)) ++i;
    while (j < bn && nonAscii(b, j)) ++j;
    if (i == an || j == bn) return i == an && j == bn;
    if (a[i++] != b[j++]) return false;
  }
}

std::size_t skipSpace(const RWEString& s, std::size_t i) {
  while (i < s.length() && isCSpace(s.data()[i])) ++i;
  return i;
}

// Past the literal that starts at i, its quote included.
std::size_t literalEnd(const RWEString& s, std::size_t i) {
  const char* end =
      static_cast<const char*>(std::memchr(s.data() + i + 1, s.data()[i], s.length() - i - 1));
  return end != nullptr ? static_cast<std::size_t>(end - s.data()) + 1 : s.length();
}

bool startsWith(const RWEString& s, std::size_t i, const char* word) {
  const std::size_t n = std::strlen(word);
  return i + n <= s.length() && std::memcmp(s.data() + i, word, n) == 0;
}

}  // namespace

void DoctypeText::start() {
  text_.assign("", 0);
  open_ = true;
}

// expat hands a long token of a document it converts over in pieces, so the
// header is read from the whole text: "<!DOCTYPE", the name, an external
// identifier ("SYSTEM" literal, or "PUBLIC" literal literal), "[".
bool DoctypeText::end(const Convert& convert, const ReadSubset& read, RWEString& declaration) {
  open_ = false;
  std::size_t i = skipSpace(text_, 9);
  while (i < text_.length() && !isCSpace(text_.data()[i]) && text_.data()[i] != '[') ++i;
  i = skipSpace(text_, i);
  const bool externalId = startsWith(text_, i, "SYSTEM") || startsWith(text_, i, "PUBLIC");
  if (externalId) {
    std::size_t literal = skipSpace(text_, i + 6);
    if (startsWith(text_, i, "PUBLIC")) literal = skipSpace(text_, literalEnd(text_, literal));
    i = literalEnd(text_, literal);
    if (!requote(literal, i, convert)) return false;
    i = skipSpace(text_, i);
  }
  const std::size_t subsetAt =
      i < text_.length() && text_.data()[i] == '[' ? i + 1 : text_.length();
  const std::size_t subsetLength = text_.length() - subsetAt;
  if (read) read(std::string_view(text_.data() + subsetAt, subsetLength), externalId);
  text_ += ">";
  if (convert) {
    RWEString converted = convert(text_.data(), text_.length());
    // Converted alone, the header comes out as at the start of the whole, and
    // the closing ">" as it is: the subset's conversion lies between.
    const std::size_t header = convert(text_.data(), subsetAt).length();
    const std::size_t convertedSubset = converted.length() - header - 1;
    if (!sameAscii(converted.data() + header, convertedSubset, text_.data() + subsetAt,
                   subsetLength)) {
      return false;
    }
    text_ = std::move(converted);
  }
  declaration = std::move(text_);
  text_.assign("", 0);
  return true;
}

// A public identifier is ASCII and never holds '"'; it stays as written. A
// system identifier may hold one kind of quote but not both.
bool DoctypeText::requote(std::size_t from, std::size_t to, const Convert& convert) {
  const char* const literal = text_.data() + from + 1;
  const RWEString seen =
      convert ? convert(literal, to - from - 2) : RWEString(literal, to - from - 2);
  const char* seenEnd = seen.data() + seen.length();
  const bool doubleQuote = std::find(seen.data(), seenEnd, '"') != seenEnd;
  const bool singleQuote = std::find(seen.data(), seenEnd, '\'') != seenEnd;
  if (doubleQuote && singleQuote) return false;
  // The quotes as written, unless the identifier comes to hold them.
  const char written = text_.data()[from];
  if ((written == '"' && doubleQuote) || (written == '\'' && singleQuote)) {
    const char other = written == '"' ? '\'' : '"';
    text_[from] = other;
    text_[to - 1] = other;
  }
  return true;
}

}  // namespace ztxml
