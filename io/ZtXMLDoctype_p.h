// The text of a document type declaration, written again for clients that
// write the document as it stands: expat hands over the DOCTYPE, its header
// and its internal subset, as written, in pieces (but for the final ">").
// One declaration at a time; one thread at a time.
#ifndef ZTXML_IO_ZTXMLDOCTYPE_P_H
#define ZTXML_IO_ZTXMLDOCTYPE_P_H

#include <cstddef>
#include <functional>
#include <string_view>

#include "../foundation/RWEString.h"

namespace ztxml {

class DoctypeText {
 public:
  // Text as the client gets it, which may differ from what expat reports
  // (folded, translated): a character may become a quote or other markup.
  // Empty when the client gets the text as expat reports it. It converts each
  // character by itself, so converting a text converts each of its parts.
  using Convert = std::function<RWEString(const char* text, std::size_t length)>;

  // Starts a declaration at its "<!DOCTYPE" token.
  void start();
  // Whether a declaration is started and not yet ended.
  bool open() const { return open_; }
  // Appends what expat hands over next, as written.
  void append(const char* data, std::size_t length) { text_.append(data, length); }
  // The declaration so far, as expat reports it.
  const RWEString& text() const { return text_; }
  // What reads the internal subset as written (up to its "]"), before it is
  // converted; externalId: the DOCTYPE names an external subset.
  using ReadSubset = std::function<void(std::string_view subset, bool externalId)>;
  // Ends the declaration: hands its internal subset to read (when not
  // empty) and sets declaration to its text, "<!DOCTYPE" to ">", converted
  // (the text so far is converted once, never held twice over), but for the
  // system identifier's literal, which goes in the quotes that its text as
  // convert makes it can stand in (a fold can turn a character into a quote:
  // ZT-WINDOWS-0's 0x93 becomes '"'). Returns false when that text holds
  // both quotes, which no literal can hold, or when convert makes a
  // non-ASCII character of the internal subset into an ASCII one
  // (ZT-WINDOWS-0's 0x93 into '"', ending a literal; 0x96 into '-', ending a
  // comment), which could change what the subset declares.
  bool end(const Convert& convert, const ReadSubset& read, RWEString& declaration);

 private:
  // Puts the literal text_[from, to) in the quotes that its text can stand
  // in; false as end().
  bool requote(std::size_t from, std::size_t to, const Convert& convert);

  RWEString text_;  // the declaration so far
  bool open_ = false;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLDOCTYPE_P_H
