// The tree reader's entry points with owning results: the tree comes back in a
// std::unique_ptr, so no caller deletes it by hand. Same reading, same
// failures and same threading as ZtXMLio::elementFromString/elementFromStream,
// which they call.
#ifndef ZTXML_IO_ZTXMLREADER_H
#define ZTXML_IO_ZTXMLREADER_H

#include <iosfwd>
#include <memory>
#include <string_view>

#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/RWEString.h"
#include "ZtXMLio.h"

namespace ztxml {

// The root element of text, or null on failure; *error (when error is
// non-null) becomes the parser's message, or "" on success. The bytes are
// read in place. Any string type is taken (RWEString, std::string, literals).
inline std::unique_ptr<ZtXMLElement> elementFromString(std::string_view text,
                                                       RWEString* error = nullptr) {
  return std::unique_ptr<ZtXMLElement>(ZtXMLio::elementFromString(text, error));
}
template <class S, IfText<S> = 0>
std::unique_ptr<ZtXMLElement> elementFromString(const S& text, RWEString* error = nullptr) {
  return elementFromString(nameView(text), error);
}

// The root element of the rest of in, read piece by piece, or null on failure
// (a stream not in a good state: null, a report on std::cerr, *error untouched).
inline std::unique_ptr<ZtXMLElement> elementFromStream(std::istream& in,
                                                       RWEString* error = nullptr) {
  return std::unique_ptr<ZtXMLElement>(ZtXMLio::elementFromStream(in, error));
}

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLREADER_H
