// ZtXMLParser: one expat parser reading one document into a ZtXMLParserClient.
// Names and texts reach the client as RWEString (attribute values as views of
// expat's strings to clients that take startElementViews): element and
// attribute names interned (one string object per distinct name, kept at least
// until the parser is destroyed) unless TRANSIENT_NAMES is asked for, text trimmed of
// ASCII whitespace unless asked otherwise, each CDATA section gathered into
// one piece. Errors come back as 0 from parse() with a message that carries
// the line number.
// Encoding: the document's own declaration, unless "ZT_XML_ENCODING" names one
// of "UTF-8", "US-ASCII", "ISO-8859-1", "ZT-RAW8", "ZT-WINDOWS", "ZT-WINDOWS-0"
// exactly; then every document is read as that encoding and strings reach the
// client in ISO-8859-1. The family's own encodings are also understood when a
// document declares them; ZT-WINDOWS-0 is read as ZT-WINDOWS with its fourteen
// stand-in characters folded to their ASCII characters in every string.
// A document may also declare any other encoding that iconv converts, single-
// byte (windows-1251, KOI8-R ...) or with characters whose first byte tells
// their length (Shift_JIS, EUC-JP, EUC-KR, GBK, Big5); its strings reach the
// client in UTF-8. Stateful encodings (ISO-2022-*, UTF-7) and GB18030 are
// refused, the message naming the encoding and why.
// A parser is used by one thread at a time; parsers on different threads share
// nothing that changes but a locked cache of encodings described for iconv.
// Parsers made one after another on a thread reuse one expat parser, reset,
// when the one before finished a document of up to 64 KiB without an error
// or a DOCTYPE, and the names interned so far while there are few: nothing
// else passes from one document to the next.
#ifndef ZTXML_IO_ZTXMLPARSER_H
#define ZTXML_IO_ZTXMLPARSER_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "../dom/ZtXMLNameView.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLParserClient;
namespace ztxml {
struct StreamReading;
struct MarkupReading;
}  // namespace ztxml

class ZTXML_EXPORT ZtXMLParser {
 public:
  // Which callbacks the client gets; any combination.
  enum {
    ELEMENTS = 1,   // startElement and endElement
    TEXT = 2,       // text; CDATA content too while CDATA is not also asked for
    CDATA = 4,      // CData, once per section
    UNTRIMMED = 8,  // text keeps its surrounding whitespace
    COMMENTS = 16,  // comment (also reported with TEXT or CDATA)
    // The rest of a document, for clients that write it again as it stands:
    INSTRUCTIONS = 32,   // processingInstruction
    PROLOG = 64,         // xmlDeclaration and doctype (comments and processing
                         // instructions inside the DOCTYPE are part of its text)
    REFERENCES = 128,    // entityReference for references left unexpanded (with TEXT);
                         // with PROLOG, one that expat would drop from an attribute
                         // value fails the parse (errorMessage())
    CDATA_BOUNDS = 256,  // startCData and endCData around each section; without
                         // CDATA, its content arrives through text in pieces
    // Element and attribute names are valid during their callback only, and
    // the parser keeps none: for clients that copy what they keep, memory
    // then does not grow with the number of distinct names.
    TRANSIENT_NAMES = 512,
    // What the tree reader asks for; readers that must see the same text
    // pieces as the tree holds ask for the same.
    TREE_READING = ELEMENTS | TEXT | CDATA
  };

  // Reads into client (not owned; it must outlive the parser) the callbacks
  // that flags ask for. Never throws for expat's sake: when expat cannot
  // create its parser, parse() returns 0 and errorMessage() says so.
  ZtXMLParser(ZtXMLParserClient& client, int flags);
  virtual ~ZtXMLParser();
  ZtXMLParser(const ZtXMLParser&) = delete;
  ZtXMLParser& operator=(const ZtXMLParser&) = delete;

  // Feeds the next piece of the document, cut anywhere; isFinal 1 marks the
  // last one. Returns 1, or 0 on malformed input, input after the last piece
  // or after an error. The callbacks run inside this call. Text, a CDATA
  // section's content through text included, is reported in the same pieces
  // however the document is cut: one piece per run of text (a section's
  // content is a run of its own, split only at line ends), a reference or a
  // line end standing alone (with
  // UNTRIMMED, a run longer than 1 MiB in pieces of at most 1 MiB, cut at the
  // same places). Only the text of a run that may go on into the next piece
  // is held (and only for clients that ask for text; with UNTRIMMED, less
  // than 1 MiB of it), none of the input. An exception thrown by a
  // callback (std::bad_alloc included) stops the parse and leaves this call;
  // the parser then takes no more input.
  int parse(const RWEString& text, int isFinal);
  // The same for the bytes of a view, read in place (no copy is made). C
  // strings and std::string reach it through the template.
  int parse(std::string_view text, int isFinal);
  template <class S, ztxml::IfNameView<S> = 0>
  int parse(const S& text, int isFinal) {
    return parse(ztxml::nameView(text), isFinal);
  }
  // Feeds the rest of in, read in pieces of pieceBytes, then the final piece;
  // the result of the last parse() call. When in
  // cannot be read (its buffer throws, whatever in.exceptions() asks, or in
  // is bad), returns 0 with in bad and readFailed() true, and takes no more
  // input; std::bad_alloc propagates.
  int parse(std::istream& in, std::size_t pieceBytes);

  // Message of the last error: expat's description (for an encoding refused,
  // followed by why in parentheses), " at line " and the line number;
  // "Internal - Failed to create parser" when there is no expat parser.
  // While an encoding is forced, strings reach the client in ISO-8859-1, and a
  // document with an element or attribute name, a processing instruction's
  // target, an unexpanded reference's name or (with PROLOG) a DOCTYPE that it
  // cannot hold, or whose system identifier comes out holding both quotes,
  // or whose internal subset comes out with an ASCII character that the
  // document spells otherwise,
  // fails with "name not representable in ISO-8859-1" in place of expat's
  // description.
  // With PROLOG and REFERENCES, where the DTD is not read whole and the
  // document is not standalone, an attribute value that refers to an entity
  // expat does not know (directly, through an entity's text, or from inside
  // an entity whose text refers to one) fails at its element, or at the end
  // of the DOCTYPE whose attribute list's default holds it, with "reference to an undeclared
  // entity in an attribute value": expat would drop the reference unsaid.
  // After a stream that could not be read: "read error after byte N: " and
  // the cause (the system's text for its error number, else what the buffer
  // threw says), N counting the bytes read from the stream before.
  RWEString errorMessage() const;
  // True when the parse stopped because its stream could not be read, not
  // because of the document; errorLine() and errorColumn() are then 0.
  bool readFailed() const;
  // Where the last error was found, as expat counts when it stops: the line
  // (from 1) and the column in characters, from 1 (expat's column + 1). Both 0
  // while parse() has not failed, and when there is no expat parser.
  std::uint64_t errorLine() const;
  std::uint64_t errorColumn() const;

 private:
  friend struct ztxml::StreamReading;  // the loop that feeds a stream (ZtXMLParser_p.h)
  friend struct ztxml::MarkupReading;  // where the markup reported lies (ZtXMLParser_p.h)
  class Impl;
  // Owned. A plain pointer keeps <memory> out of every client's headers.
  Impl* const impl_;
};

// "ZT_XML_ENCODING" as the parsers see it; it is read once, when the library
// loads, and these only report it.
namespace ztxml {
// Its value, or null when it was unset.
ZTXML_EXPORT const char* encodingSwitch();
// The names it may hold to force an encoding, spelled exactly so, in a list
// that ends in a null; any other value, the empty one too, is ignored.
ZTXML_EXPORT const char* const* forcibleEncodings();
// The encoding it forces on every parser, or null when it forces none.
ZTXML_EXPORT const char* forcedEncoding();
}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPARSER_H
