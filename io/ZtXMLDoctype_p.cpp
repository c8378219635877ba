#include "ZtXMLDoctype_p.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ztxml {

namespace {

// The bytes of s[0..n) that mean something to markup in a DTD.
std::size_t markupCount(const char* s, std::size_t n) {
  return static_cast<std::size_t>(std::count_if(s, s + n, [](char c) {
    return c == '"' || c == '\'' || c == '<' || c == '>' || c == '%' || c == '&' || c == '[' ||
           c == ']';
  }));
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
    const RWEString seen = convert(systemId, std::strlen(systemId));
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
  const char* subset = text_.data() + subsetAt_;
  const std::size_t subsetLength = text_.length() - subsetAt_;
  const RWEString converted = convert(subset, subsetLength);
  if (markupCount(converted.data(), converted.length()) != markupCount(subset, subsetLength)) {
    return false;
  }
  text_ += hasSubset_ ? "]>" : ">";
  declaration = std::move(text_);
  text_.assign("", 0);
  return true;
}

}  // namespace ztxml
