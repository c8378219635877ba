// The tree reader's entry points with owning results: the tree comes back in a
// std::unique_ptr, so no caller deletes it by hand. Same reading, same
// failures and same threading as ZtXMLio::elementFromString/elementFromStream
// and documentFromString/documentFromStream, which they call. The forms that
// take a reading rule give the tree and what went wrong in one ReadResult:
//   auto read = ztxml::documentFromString(text);
//   if (!read) report(read.message, read.line, read.column);
#ifndef ZTXML_IO_ZTXMLREADER_H
#define ZTXML_IO_ZTXMLREADER_H

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <utility>

#include "../dom/ZtXMLDocument.h"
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

// A read's outcome: the tree, or null with the parser's message and the
// error's place (line and column from 1; both 0 when the stream could not be
// read, and when it was not in a good state, which also leaves the message
// empty and gives a report on std::cerr).
template <class Tree>
struct ReadResult {
  std::unique_ptr<Tree> tree;
  RWEString message;  // "" on success
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  explicit operator bool() const { return tree != nullptr; }
};

// The whole document of text (of the rest of in) under rule: the declaration,
// DOCTYPE, comments and instructions around the root kept under
// DOCUMENT_AS_WRITTEN, the default.
inline ReadResult<ZtXMLDocument> documentFromString(
    std::string_view text, ZtXMLio::_XMLReadingRule rule = ZtXMLio::DOCUMENT_AS_WRITTEN) {
  ReadResult<ZtXMLDocument> read;
  read.tree.reset(ZtXMLio::documentFromString(text, rule, &read.message, &read.line, &read.column));
  return read;
}
template <class S, IfText<S> = 0>
ReadResult<ZtXMLDocument> documentFromString(
    const S& text, ZtXMLio::_XMLReadingRule rule = ZtXMLio::DOCUMENT_AS_WRITTEN) {
  return documentFromString(nameView(text), rule);
}
inline ReadResult<ZtXMLDocument> documentFromStream(
    std::istream& in, ZtXMLio::_XMLReadingRule rule = ZtXMLio::DOCUMENT_AS_WRITTEN) {
  ReadResult<ZtXMLDocument> read;
  read.tree.reset(ZtXMLio::documentFromStream(in, rule, &read.message, &read.line, &read.column));
  return read;
}

// The root element alone of text (of the rest of in) under rule.
inline ReadResult<ZtXMLElement> rootOf(ReadResult<ZtXMLDocument>&& read) {
  ReadResult<ZtXMLElement> root{nullptr, std::move(read.message), read.line, read.column};
  if (read.tree != nullptr) {
    root.tree.reset(read.tree->getDocumentElement());
    read.tree->setDocumentElement(nullptr);
  }
  return root;
}
inline ReadResult<ZtXMLElement> elementFromString(std::string_view text,
                                                  ZtXMLio::_XMLReadingRule rule) {
  return rootOf(documentFromString(text, rule));
}
template <class S, IfText<S> = 0>
ReadResult<ZtXMLElement> elementFromString(const S& text, ZtXMLio::_XMLReadingRule rule) {
  return elementFromString(nameView(text), rule);
}
inline ReadResult<ZtXMLElement> elementFromStream(std::istream& in, ZtXMLio::_XMLReadingRule rule) {
  return rootOf(documentFromStream(in, rule));
}

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLREADER_H
