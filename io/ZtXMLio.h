// ZtXMLio: the XML reader/writer. The writer turns a document (or any element,
// through writeToString) into text in the INDENTED or COMPACT layout; the reader
// builds a tree from text through ZtXMLParser, whose client it is. The static
// escaping operations fix how text goes into XML and comes out of it.
// Ownership: the document pointer is not owned (the destructor leaves it alone);
// trees returned by elementFromString/elementFromStream belong to the caller.
// An object is used by one thread at a time; the static operations use only
// temporaries and may run in several threads at once (on different trees).
// Trees of any depth are written and read without deep recursion.
#ifndef ZTXML_IO_ZTXMLIO_H
#define ZTXML_IO_ZTXMLIO_H

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "../dom/ZtXMLNameView.h"
#include "../foundation/DataBuffer.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLioBase.h"

class RWCString;
class ZtNamedValuePairs;
class ZtXMLParser;
class ZtXMLTreeWalker;

class ZTXML_EXPORT ZtXMLio : public ZtXMLioBase, public ZtXMLParserClient {
 public:
  // Layout of the output. Any value other than INDENTED writes COMPACT.
  // INDENTED indents no further below ztxml::kIndentDepthLimit levels
  // (foundation/IndentDepth.h), so deep trees give text linear in their size.
  enum _XMLOutputPolicy : int {
    INDENTED = 0,  // every tag, text and CDATA section on its own line, 2 spaces per level
    COMPACT = 1    // no indentation, no line ends except the one closing each CDATA section
  };

  // Holds document (may be null) without taking it; INDENTED; no element open.
  explicit ZtXMLio(ZtXMLDocument* document);
  // Releases the buffer; the document is left alone, also one made by parse.
  ~ZtXMLio() override;

  // How text is laid out under either policy.
  enum TextLayout : int {
    TEXT_ON_LINES = 0,  // as the policies above say; the default
    // Text and CDATA exactly as held. Only element-only content (child
    // elements, comments and instructions, with text that is only white
    // space between them) is laid out: its white space is replaced, INDENTED,
    // by a line end and 2 spaces per level before each child and the end
    // tag; COMPACT, by nothing. An element with other text or CDATA, or
    // marked xml:space="preserve", is written with all it holds as held,
    // and so is white space alone in an element. With the document's parts
    // around the root, a tree read under DOCUMENT_AS_WRITTEN comes out as
    // `ztxml fmt` writes the document (`fmt --compact` under COMPACT).
    TEXT_AS_HELD = 1
  };

  // Layout of the following output() calls.
  void setPolicy(_XMLOutputPolicy policy) { policy_ = policy; }
  void setTextLayout(TextLayout layout) { textLayout_ = layout; }

  // The document as text; empty (with a trace on std::cerr) when there is no
  // document or it has no document element. Allocation failures propagate.
  // What the document holds around the root is written too, in document
  // order, each part followed by a line end under INDENTED: the XML
  // declaration (naming UTF-8 as the encoding when it names one), the nodes
  // before the root with the DOCTYPE among them, and the nodes after it.
  RWEString output() override;
  // document as output() writes it in the given layout; the document is not
  // changed.
  static RWEString writeToString(const ZtXMLDocument& document, _XMLOutputPolicy policy,
                                 TextLayout layout);
  // element and its subtree as a document in the given layout; the element is
  // neither taken nor changed. A null element gives "" and the trace of output().
  static RWEString writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy);
  static RWEString writeToString(const ZtXMLElement* element);  // INDENTED
  static RWEString writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy,
                                 TextLayout layout);
  // The same text written to out in pieces of about 64 KB, so that no copy of
  // the whole text is held. True when out has not failed; a null element
  // writes nothing, gives the trace of output() and false.
  static bool writeToStream(const ZtXMLElement* element, std::ostream& out,
                            _XMLOutputPolicy policy);
  static bool writeToStream(const ZtXMLElement* element, std::ostream& out, _XMLOutputPolicy policy,
                            TextLayout layout);
  // The document as writeToString(document, ...) writes it, in pieces; a
  // document without a document element writes nothing, traces as output()
  // does and gives false.
  static bool writeToStream(const ZtXMLDocument& document, std::ostream& out,
                            _XMLOutputPolicy policy, TextLayout layout);

  // Append one node's text to the buffer; reached through the nodes' output().
  // An element's children are written through their own output(), in order.
  // The ZtXMLNode form stands for node classes without their own output: it
  // traces the class identifier and writes "<internal output error/>".
  void outputNode(const ZtXMLNode* node, int depth) override;
  void outputNode(const ZtXMLElement* element, int depth) override;
  void outputNode(const ZtXMLCharacterData* data, int depth) override;
  void outputNode(const ZtXMLText* node, int depth) override;
  // A comment or instruction is laid out as a text node is.
  void outputNode(const ZtXMLComment* comment, int depth) override;
  void outputNode(const ZtXMLProcessingInstruction* instruction, int depth) override;

  // Reads text into a new document held by this object: 1 on success; 0 on
  // failure, with errorMessage() set to the parser's message, no document held
  // and nothing of the partial tree left. A document made by an earlier parse
  // is destroyed first; a document set through document(...) never is. The
  // held document is the caller's to take (document()) and destroy.
  int parse(const RWEString& text) override;
  // The root element of text, or null on failure; the caller owns it and its
  // parent is null. *error (when error is non-null) becomes the parser's
  // message, or "" on success.
  static ZtXMLElement* elementFromString(const RWEString& text, RWEString* error);
  // The same for the bytes of a view, read in place; C strings and std::string
  // reach it through the template. ztxml::elementFromString (ZtXMLReader.h)
  // gives the tree in a std::unique_ptr.
  static ZtXMLElement* elementFromString(std::string_view text, RWEString* error);
  template <class S, ztxml::IfNameView<S> = 0>
  static ZtXMLElement* elementFromString(const S& text, RWEString* error) {
    return elementFromString(ztxml::nameView(text), error);
  }
  // The same for the rest of in, fed to the parser piece by piece. A stream not
  // in a good state gives null and "Error: bad xml stream" on std::cerr, with
  // *error untouched. The stream is read up to its end or to the first error.
  // A stream whose buffer fails (throws) gives null, nothing thrown, with
  // in.bad() and the parser's read error (ZtXMLParser::readFailed()) in
  // *error at position 0, 0; a parse error leaves in not bad.
  static ZtXMLElement* elementFromStream(std::istream& in, RWEString* error);
  // Where the error of the last failed parse lies, as the parser's errorLine()
  // and errorColumn() give it (line and column from 1); 0 and 0 until a parse
  // fails. Kept, like errorMessage(), until the next failure.
  std::uint64_t errorLine() const { return errorLine_; }
  std::uint64_t errorColumn() const { return errorColumn_; }
  // elementFromString and elementFromStream that also set *errorLine and
  // *errorColumn (each when non-null) to the error's position, 0 on success;
  // a stream not in a good state leaves them untouched, like *error.
  static ZtXMLElement* elementFromString(const RWEString& text, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn);
  static ZtXMLElement* elementFromStream(std::istream& in, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn);

  // How the reader turns character data into text nodes.
  enum _XMLReadingRule : int {
    TRIMMED_PIECES = 0,      // each piece the parser reports, trimmed, is a node; the default
    TEXT_AS_WRITTEN = 1,     // the text between two pieces of markup is one node, untrimmed
    DOCUMENT_AS_WRITTEN = 2  // every character of content kept, and all markup (see below)
  };
  // Reading rule of the following parse() calls. With TEXT_AS_WRITTEN the
  // pieces of text between two tags or CDATA sections (comments and
  // instructions are no break) become one text node as written, references
  // decoded; text that is only white space gives no node, as with
  // TRIMMED_PIECES. With DOCUMENT_AS_WRITTEN every run of text between two
  // pieces of markup (tags, CDATA sections, comments, instructions) is one
  // text node as written, white space alone included; comments and processing
  // instructions become ZtXMLComment and ZtXMLProcessingInstruction nodes
  // (outside the root, the document's nodes before and after it); the XML
  // declaration and the DOCTYPE are kept on the document.
  void setReadingRule(_XMLReadingRule rule) { rule_ = rule; }
  // elementFromString and elementFromStream with the given reading rule.
  static ZtXMLElement* elementFromString(const RWEString& text, RWEString* error,
                                         _XMLReadingRule rule);
  static ZtXMLElement* elementFromStream(std::istream& in, RWEString* error, _XMLReadingRule rule);
  // The whole document of text (of the rest of in) under rule, or null on
  // failure; the caller owns it. error, errorLine and errorColumn (each when
  // non-null) as elementFromString and elementFromStream set them; a stream
  // not in a good state gives null and leaves them untouched.
  // ztxml::documentFromString (ZtXMLReader.h) gives it in a std::unique_ptr.
  static ZtXMLDocument* documentFromString(std::string_view text, _XMLReadingRule rule,
                                           RWEString* error, std::uint64_t* errorLine,
                                           std::uint64_t* errorColumn);
  static ZtXMLDocument* documentFromStream(std::istream& in, _XMLReadingRule rule, RWEString* error,
                                           std::uint64_t* errorLine, std::uint64_t* errorColumn);

  // Parser callbacks, called during parse: they build the tree. Whitespace-only
  // text arrives trimmed away; a CDATA piece starting with "]>" is joined to a
  // preceding character-data or text child that ends with "]" (under
  // DOCUMENT_AS_WRITTEN, to a character-data child only). Called with no
  // element open or no document to take one, they report on std::cerr and
  // change nothing.
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override;
  // The form the parser calls: each value is copied once, straight into its
  // attribute. In a class derived from ZtXMLio it calls startElement with the
  // list of pairs, so that an override of startElement still sees every element.
  void startElementViews(const RWEString& name,
                         const ztxml::XMLAttributeViews& attributes) override;
  void endElement(const RWEString& name) override;
  void text(const RWEString& data) override;
  void CData(const RWEString& data) override;
  // Under DOCUMENT_AS_WRITTEN only; otherwise they do nothing.
  void comment(const RWEString& data) override;
  void processingInstruction(const RWEString& target, const RWEString& data) override;
  void xmlDeclaration(const RWEString& version, const RWEString& encoding, int standalone) override;
  void doctype(const RWEString& declaration) override;

  // Escaping; none of these fails on any input (allocation failures propagate).

  // text with & < > ' " replaced by &amp; &lt; &gt; &apos; &quot;.
  static RWEString makeXMLString(const RWEString& text);
  // text with the five named references and decimal character references
  // (their number taken modulo 256; 0 gives nothing) turned into bytes; any
  // other reference is dropped. The end of text closes a reference like ";".
  static RWEString unmakeXMLString(const RWEString& text);
  // text as CDATA sections, cut inside every "]]>" so that any content
  // survives; each section is preceded by prefix and, when newline is non-zero,
  // followed by "\n". An empty text gives one empty section.
  static RWEString makeCDATAString(const RWEString& prefix, const RWEString& text, int newline);
  // True when text, without surrounding white space, starts with "<" and ends
  // with ">" (at least two characters).
  static bool isDataXML(const RWCString& text);

  // Appending forms for writers that build text in their own buffer.
  // value escaped as the writer escapes attribute values: makeXMLString plus
  // line feed, carriage return and tab as "&#10;", "&#13;", "&#9;" (readers
  // would otherwise turn them into blanks).
  static void appendXMLAttributeString(DataBuffer& out, const RWEString& value);
  // text as makeCDATAString("", text, 0) gives it.
  static void appendCDATAString(DataBuffer& out, const RWEString& text);
  // Whether the reader joins the CDATA piece to the character data previous
  // before it: the writer cuts "]]>" between its brackets, so a piece starting
  // with "]>" continues one ending with "]".
  static bool continuesCDATA(std::string_view previous, std::string_view piece) {
    return piece.size() >= 2 && piece[0] == ']' && piece[1] == '>' && !previous.empty() &&
           previous.back() == ']';
  }
  static bool continuesCDATA(const RWEString& previous, const RWEString& piece) {
    return continuesCDATA(std::string_view(previous.data(), previous.length()),
                          std::string_view(piece.data(), piece.length()));
  }

 private:
  // Reads into a new document through feed, which hands the text to the
  // parser; whole, when non-null, is the whole text in memory, which the plain
  // scanner reads first where its events are the parser's (scansPlainly()).
  template <class Feed>
  int parseFeeding(const std::string_view* whole, Feed&& feed);
  // True when the plain scanner hands this reader exactly the parser's events.
  bool scansPlainly() const;
  // The document io made, taken from it (null when parsed is 0), with its
  // error and position passed on.
  static ZtXMLDocument* takeDocument(ZtXMLio& io, int parsed, RWEString* error,
                                     std::uint64_t* errorLine, std::uint64_t* errorColumn);
  // The root of document, which is destroyed; null for a null document.
  static ZtXMLElement* takeRoot(ZtXMLDocument* document);
  bool indented() const { return policy_ == INDENTED; }
  bool asHeld() const { return textLayout_ == TEXT_AS_HELD; }
  void indent(int depth);
  // Under TEXT_AS_HELD: what replaces the white space of a laid-out place.
  void newLine(int depth);
  // A line end under INDENTED, after each part of a document at its top.
  void endTopLevelItem();
  // An element and, unless a running walk writes them, its children; in the
  // layout that keeps text as held when kHeld.
  template <bool kHeld>
  void writeElement(const ZtXMLElement* element, int depth);
  template <bool kHeld>
  void writeEndTag(const ZtXMLElement* element, int depth);
  // The root, and under TEXT_AS_HELD the line end that INDENTED puts after it.
  void writeRoot(const ZtXMLElement* root);
  void writeDocument(const ZtXMLDocument& document);
  // Hands what the buffer holds to sink_ and empties it.
  void flushToSink();
  // Writes what write(writer) writes to out in pieces; true when out has not failed.
  template <class Write>
  static bool writeInPieces(std::ostream& out, _XMLOutputPolicy policy, TextLayout layout,
                            const Write& write);

  _XMLOutputPolicy policy_;
  ZtXMLElement* current_;  // element being read; owned by the document
  DataBuffer buffer_;
  std::ostream* sink_;       // where full pieces go while writing to a stream, or null
  ZtXMLTreeWalker* walker_;  // traversal in progress, or null
  bool descend_;             // the element just entered wants its children written
  TextLayout textLayout_;
  // Under TEXT_AS_HELD: the depth of the outermost element being written whose
  // content is written as held (everything inside it is), or -1.
  int heldFrom_;
  std::uint64_t errorLine_;
  std::uint64_t errorColumn_;
  _XMLReadingRule rule_;
  RWEString run_;  // text since the last markup, under the rules that keep text as written
  // Makes a text node of run_ (under TEXT_AS_WRITTEN, unless it is only
  // white space); empties it.
  void endTextRun();
  // Puts a comment or instruction just read (taken) in the open element, or
  // before or after the root.
  void placeMarkup(ZtXMLNode* node);
  // What startElement and startElementViews do, for either list of attributes.
  template <class Attributes>
  void openElement(const RWEString& name, const Attributes& attributes);
};

#endif  // ZTXML_IO_ZTXMLIO_H
