#include "ZtXMLDoctype_p.h"

#include <cstring>
#include <utility>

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

// A public identifier never holds '"'; a system identifier may hold one kind
// of quote but not both.
bool DoctypeText::start(const char* name, const char* systemId, const char* publicId,
                        bool hasInternalSubset, const Convert& convert) {
  text_.assign("<!DOCTYPE ", 10);
  text_ += name;
  if (publicId != nullptr) {
    text_ += " PUBLIC \"";
    text_ += publicId;
    text_ += "\"";
  } else if (systemId != nullptr) {
    text_ += " SYSTEM";
  }
  if (systemId != nullptr) {
    // The quote suits the identifier as the client gets it: folding and a
    // forced encoding can turn a character into a quote (ZT-WINDOWS-0's 0x93
    // becomes '"').
    const RWEString seen = convert ? convert(systemId, std::strlen(systemId)) : RWEString(systemId);
    const bool doubleQuote = std::strchr(seen.data(), '"') != nullptr;
    if (doubleQuote && std::strchr(seen.data(), '\'') != nullptr) return false;
    const char* quote = doubleQuote ? "'" : "\"";
    text_ += " ";
    text_ += quote;
    text_ += systemId;
    text_ += quote;
  }
  if (hasInternalSubset) text_ += " [";
  subsetAt_ = text_.length();
  hasSubset_ = hasInternalSubset;
  open_ = true;
  return true;
}

bool DoctypeText::end(const Convert& convert, RWEString& declaration) {
  open_ = false;
  const char* const closing = hasSubset_ ? "]>" : ">";
  const std::size_t subsetLength = text_.length() - subsetAt_;
  text_ += closing;
  if (convert) {
    RWEString converted = convert(text_.data(), text_.length());
    // Converted alone, the header comes out as at the start of the whole, and
    // the closing (ASCII) as it is: the subset's conversion lies between.
    const std::size_t header = convert(text_.data(), subsetAt_).length();
    const std::size_t convertedSubset = converted.length() - header - std::strlen(closing);
    if (!sameAscii(converted.data() + header, convertedSubset, text_.data() + subsetAt_,
                   subsetLength)) {
      return false;
    }
    text_ = std::move(converted);
  }
  declaration = std::move(text_);
  text_.assign("", 0);
  return true;
}

}  // namespace ztxml
