// The text of a document type declaration, written again for clients that
// write the document as it stands: expat hands over the DOCTYPE's header
// parsed and its internal subset token by token, as written. One declaration
// at a time; one thread at a time.
#ifndef ZTXML_IO_ZTXMLDOCTYPE_P_H
#define ZTXML_IO_ZTXMLDOCTYPE_P_H

#include <cstddef>
#include <functional>

#include "../foundation/RWEString.h"

namespace ztxml {

class DoctypeText {
 public:
  // Text as the client gets it, which may differ from what expat reports
  // (folded, translated): a character may become a quote or other markup.
  // Empty when the client gets the text as expat reports it. It converts each
  // character by itself, so converting a text converts each of its parts.
  using Convert = std::function<RWEString(const char* text, std::size_t length)>;

  // Starts a declaration from the parts expat reports (identifiers null when
  // absent). Returns false, with nothing started, when the system identifier
  // as convert makes it holds both quotes, which no literal can hold.
  bool start(const char* name, const char* systemId, const char* publicId, bool hasInternalSubset,
             const Convert& convert);
  // Whether a declaration is started and not yet ended.
  bool open() const { return open_; }
  // Appends a token of the internal subset, as written.
  void append(const char* data, std::size_t length) { text_.append(data, length); }
  // The declaration so far, as expat reports it.
  const RWEString& text() const { return text_; }
  // Ends the declaration and sets declaration to its text, "<!DOCTYPE" to
  // ">", converted (the text so far is converted once, never held twice
  // over). Returns false when convert makes a non-ASCII
  // character of the internal subset into an ASCII one (ZT-WINDOWS-0's 0x93
  // into '"', ending a literal; 0x96 into '-', ending a comment), which could
  // change what the subset declares.
  bool end(const Convert& convert, RWEString& declaration);

 private:
  RWEString text_;            // the declaration so far
  std::size_t subsetAt_ = 0;  // where the internal subset starts in text_
  bool hasSubset_ = false;
  bool open_ = false;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLDOCTYPE_P_H
