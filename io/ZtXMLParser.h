// ZtXMLParser: one expat parser reading one document into a ZtXMLParserClient.
// Names and texts reach the client as RWEString: element and attribute names
// interned (one string object per distinct name, kept at least until the
// parser is destroyed), text trimmed of ASCII whitespace unless asked
// otherwise, each CDATA section gathered into one piece. Errors come back as
// 0 from parse() with a message that carries the line number.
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
#include <deque>
#include <exception>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "../dom/ZtXMLNameView.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWTPtrHashMultiSet.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../foundation/ZtxmlExport.h"

class ZtEncoding;
class ZtXMLParserClient;
struct XML_ParserStruct;
namespace ztxml {
struct ParserNames;
}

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
    REFERENCES = 128,    // entityReference for references left unexpanded (with TEXT)
    CDATA_BOUNDS = 256,  // startCData and endCData around each section; without
                         // CDATA, its content arrives through text in pieces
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
  // or after an error. The callbacks run inside this call. Text outside CDATA
  // sections is reported in the same pieces however the document is cut: one
  // piece per run of text, a reference or a line end standing alone (with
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
  // the result of the last parse() call. When keepReading (if given) answers
  // false before a piece, it stops there with 1 and no final piece.
  int parse(std::istream& in, std::size_t pieceBytes,
            const std::function<bool()>& keepReading = nullptr);

  // Message of the last error: expat's description (for an encoding refused,
  // followed by why in parentheses), " at line " and the line number;
  // "Internal - Failed to create parser" when there is no expat parser.
  // While an encoding is forced, strings reach the client in ISO-8859-1, and a
  // document with an element or attribute name, a processing instruction's
  // target, an unexpanded reference's name or (with PROLOG) a DOCTYPE that it
  // cannot hold, or whose system identifier comes out holding both quotes,
  // or whose internal subset comes out holding more markup characters,
  // fails with "name not representable in ISO-8859-1" in place of expat's
  // description.
  RWEString errorMessage() const;
  // Where the last error was found, as expat counts when it stops: the line
  // (from 1) and the column in characters, from 1 (expat's column + 1). Both 0
  // while parse() has not failed, and when there is no expat parser.
  std::uint64_t errorLine() const { return errorLine_; }
  std::uint64_t errorColumn() const { return errorColumn_; }

 private:
  using NameSet = RWTPtrHashMultiSet<RWEString, RWEStringHash, std::equal_to<RWEString>>;
  struct ExpatFree {
    void operator()(XML_ParserStruct* handle) const;
  };

  // Last name seen at a given expat name pointer; saves the hash lookup for
  // the names that expat keeps handing over from the same buffers. Used only
  // while strings are handed on as expat gives them. Without it parsing took
  // 0.89-1.16x the time on bench_io's rows, 0.98-1.35x on attributes and
  // 0.97-1.54x on small (medians of 7 to 21 interleaved processes, each spread
  // over +-50% on a loaded machine): no clear win.
  struct NameCacheSlot {
    const char* raw = nullptr;
    const RWEString* name = nullptr;
  };
  static const int kNameCacheBits = 6;
  static const int kNameCacheSlots = 1 << kNameCacheBits;
  // Untrimmed text comes in pieces of at most this many bytes.
  static const std::size_t kRunPiece = std::size_t{1} << 20;

  static void startElementHandlerCB(void* self, const char* name, const char** attributes);
  static void endElementHandlerCB(void* self, const char* name);
  static void characterDataHandlerCB(void* self, const char* data, int length);
  static void commentHandlerCB(void* self, const char* data);
  static void startCdataSectionHandlerCB(void* self);
  static void endCdataSectionHandlerCB(void* self);

  void startElement(const char* name, const char** attributes);
  void endElement(const char* name);
  void characterData(const char* data, int length);
  void comment(const char* data);
  void endCdataSection();
  // Runs one callback body, after the text joined so far unless kFlushText
  // is false; an exception is kept for parse() and stops expat.
  template <bool kFlushText = true, class Body>
  void guarded(Body&& body);
  int feed(const char* data, std::size_t length, int isFinal);
  // How the document spells ASCII characters: as bytes, or as 16-bit units of
  // either byte order, judged as expat judges from the first two bytes.
  enum class MarkupUnits : unsigned char { UNDECIDED, BYTES, UTF16_LE, UTF16_BE };
  static MarkupUnits markupUnitsOf(unsigned char first, unsigned char second);
  // The ASCII character at p in the document's units, 0x100 for another
  // character, -1 when fewer than one unit of left bytes remain.
  int asciiAt(const char* p, std::size_t left);
  int feedExpat(const char* data, std::size_t length, int isFinal);
  // Keeps expat's current position as the error's; returns 0.
  int failed();
  void reportText(const char* data, std::size_t length);
  void flushText();

  // The string as the client sees it: folded, then translated, as configured.
  RWEString convert(const char* data, std::size_t length) const;
  // The same in into, whose storage is reused; data may lie in into.
  const RWEString& convert(const char* data, std::size_t length, RWEString& into) const;
  // Whether the name expat gives comes through into ISO-8859-1 exactly.
  bool fitsLatin1(const char* markup, std::size_t length) const;
  // Stops the parse with the refusal when an encoding is forced and markup
  // does not fit ISO-8859-1; true then.
  bool refusedMarkup(const char* markup, std::size_t length);
  bool refusedMarkup(const char* markup);
  void refuseMarkup();
  const RWEString* intern(NameSet& set, NameCacheSlot* cache, const char* raw);
  const RWEString* getString(NameSet& set, const RWEString& name);

  ZtXMLParserClient& client_;
  std::unique_ptr<ZtEncoding> translator_;               // only while an encoding is forced
  std::unique_ptr<XML_ParserStruct, ExpatFree> handle_;  // null when expat failed
  int flags_;
  bool inCData_;
  bool folding_;         // the document is ZT-WINDOWS-0: fold its stand-ins to ASCII
  bool done_;            // the last piece or an error was seen
  const char* refusal_;  // why the parser stopped a document expat takes, or null
  RWEString cdata_;      // the open CDATA section's bytes as expat gives them
  RWEString piece_;      // the text handed to the client; its storage is reused
  // The interned names, taken from the thread's last parser when it left
  // them (see the destructor): the names themselves, with stable addresses
  // and one allocation per block of names rather than per name, and the sets
  // that point into them.
  std::unique_ptr<ztxml::ParserNames> names_;
  std::deque<RWEString>& interned_;
  NameSet& elementNames_;
  NameSet& attributeNames_;
  ZtNamedValuePairs attributes_;
  unsigned char head_[2];  // the document's first bytes, for units_
  std::size_t headSize_;
  std::string encodingRefusal_;  // why the declared encoding cannot be read
  MarkupUnits units_;
  std::string run_;   // a run of text that the next report may continue
  long long runEnd_;  // where in the input that run ends
  std::exception_ptr thrown_;
  std::uint64_t errorLine_;
  std::uint64_t errorColumn_;
  NameCacheSlot elementCache_[kNameCacheSlots];
  NameCacheSlot attributeCache_[kNameCacheSlots];

  // The events of INSTRUCTIONS, PROLOG, REFERENCES and CDATA_BOUNDS.
  void installMarkupHandlers();
  static void instructionHandlerCB(void* self, const char* target, const char* data);
  static void xmlDeclHandlerCB(void* self, const char* version, const char* encoding,
                               int standalone);
  static void startDoctypeHandlerCB(void* self, const char* name, const char* systemId,
                                    const char* publicId, int hasInternalSubset);
  static void endDoctypeHandlerCB(void* self);
  static void defaultHandlerCB(void* self, const char* data, int length);
  static void startCdataBoundHandlerCB(void* self);
  static void endCdataBoundHandlerCB(void* self);
  // True when the event being reported lies inside the DOCTYPE and went to its text.
  bool keptInDoctype();

  bool inDoctype_ = false;  // between the DOCTYPE's start and end, with PROLOG
  bool doctypeSubset_ = false;
  std::size_t doctypeHeader_ = 0;  // where the internal subset starts in doctype_
  RWEString doctype_;              // the DOCTYPE's text so far

  // What decides whether the expat parser may serve the thread's next parser:
  // only one that read a small document without a DOCTYPE is kept.
  static void doctypeSeenCB(void* self, const char* name, const char* systemId,
                            const char* publicId, int hasInternalSubset);
  std::uint64_t fedBytes_ = 0;  // bytes handed to expat
  bool sawDoctype_ = false;
};

#endif  // ZTXML_IO_ZTXMLPARSER_H
