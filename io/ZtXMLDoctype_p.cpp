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

}  // namespace

void DoctypeText::start() {
  text_.assign("", 0);
  subsetAt_ = kNoSubset;
  publicId_ = false;
  headerTokens_ = 0;
  literals_ = 0;
  open_ = true;
}

bool DoctypeText::append(const char* data, std::size_t length, const Convert& convert) {
  if (subsetAt_ == kNoSubset && length != 0 && !isCSpace(data[0])) {
    // "<!DOCTYPE", the name, then the keyword of an external identifier.
    ++headerTokens_;
    if (data[0] == '"' || data[0] == '\'') return appendLiteral(data, length, convert);
    if (headerTokens_ == 3 && length == 6 && std::memcmp(data, "PUBLIC", 6) == 0) {
      publicId_ = true;
    }
    if (length == 1 && data[0] == '[') subsetAt_ = text_.length() + 1;
  }
  text_.append(data, length);
  return true;
}

// A public identifier is ASCII and never holds '"'; it stays as written. A
// system identifier may hold one kind of quote but not both.
bool DoctypeText::appendLiteral(const char* data, std::size_t length, const Convert& convert) {
  ++literals_;
  if (literals_ != (publicId_ ? 2 : 1)) {
    text_.append(data, length);
    return true;
  }
  const char* id = data + 1;
  const std::size_t idLength = length - 2;
  const RWEString seen = convert(id, idLength);
  const char* seenEnd = seen.data() + seen.length();
  const bool doubleQuote = std::find(seen.data(), seenEnd, '"') != seenEnd;
  const bool singleQuote = std::find(seen.data(), seenEnd, '\'') != seenEnd;
  if (doubleQuote && singleQuote) return false;
  // The quotes as written, unless the identifier comes to hold them.
  char quote = data[0];
  if ((quote == '"' && doubleQuote) || (quote == '\'' && singleQuote)) {
    quote = quote == '"' ? '\'' : '"';
  }
  text_.append(&quote, 1);
  text_.append(id, idLength);
  text_.append(&quote, 1);
  return true;
}

bool DoctypeText::end(const Convert& convert, RWEString& declaration) {
  open_ = false;
  if (subsetAt_ != kNoSubset) {
    const char* subset = text_.data() + subsetAt_;
    const std::size_t subsetLength = text_.length() - subsetAt_;
    const RWEString converted = convert(subset, subsetLength);
    if (!sameAscii(converted.data(), converted.length(), subset, subsetLength)) return false;
  }
  text_ += ">";
  declaration = std::move(text_);
  text_.assign("", 0);
  return true;
}

}  // namespace ztxml
