// XMLStreamFormatter: writes a document again as it is read, from the
// parser's events, keeping everything a reader sees: the character data of
// every element, CDATA sections, comments, processing instructions, the XML
// declaration, the DOCTYPE and references that the parser leaves unexpanded.
// Only whitespace-only text between the items of an element that holds no
// other text is replaced: by a line end and two spaces per level (INDENTED)
// or by nothing (COMPACT). The items are child elements, comments and
// instructions (element-only content), or CDATA sections, comments and
// instructions (character-data content, laid out as the tree writer lays out
// a character-data node: a section to a line). An element with other text,
// or with both child elements and CDATA sections (mixed content), and
// everything inside it, is written as read; so is an element marked
// xml:space="preserve". Formatting the output again gives the same bytes.
// Memory stays bounded whatever the input's size: what waits for an element's
// decision is held up to a limit in bytes; beyond it the outermost waiting
// element keeps its own whitespace as written.
// The output is UTF-8 (the strings as the parser hands them over); an XML
// declaration that names an encoding names UTF-8. While ZT_XML_ENCODING
// forces an encoding, the output is written in it and its declaration names
// it (one is written first where the document has none and a reader would
// take the output for UTF-8), so that it reads again under the same setting:
// bytes that the encoding cannot hold as themselves become character
// references, or UTF-8 where it is UTF-8.
// One object formats one document, used by one thread at a time.
#ifndef ZTXML_IO_XMLSTREAMFORMATTER_H
#define ZTXML_IO_XMLSTREAMFORMATTER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLParser.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLio.h"

namespace ztxml {

class ForcedOutput;

class ZTXML_EXPORT XMLStreamFormatter : public ZtXMLParserClient {
 public:
  // The flags of the ZtXMLParser whose client a formatter is. It writes each
  // name as it comes and keeps none.
  static const int kParserFlags =
      ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT | ZtXMLParser::UNTRIMMED | ZtXMLParser::COMMENTS |
      ZtXMLParser::INSTRUCTIONS | ZtXMLParser::PROLOG | ZtXMLParser::REFERENCES |
      ZtXMLParser::CDATA_BOUNDS | ZtXMLParser::TRANSIENT_NAMES;
  // Bytes held at most while layout decisions wait: the output that waits
  // (tags, text, CDATA sections) with kBreakBytes for each place between two
  // items where a line end may go; and apart, up to the same amount, the
  // whitespace read at those places.
  static constexpr std::size_t kHoldLimit = std::size_t{8} << 20;
  static constexpr std::size_t kBreakBytes = 24;

  // Writes to out (not owned; it must outlive the formatter) in pieces of
  // about 64 KB. Any layout other than INDENTED writes COMPACT. A holdLimit
  // above 1 GiB counts as 1 GiB.
  XMLStreamFormatter(std::ostream& out, ZtXMLio::_XMLOutputPolicy layout,
                     std::size_t holdLimit = kHoldLimit);
  XMLStreamFormatter(const XMLStreamFormatter&) = delete;
  XMLStreamFormatter& operator=(const XMLStreamFormatter&) = delete;
  ~XMLStreamFormatter() override;

  // Reads in to its end through a parser of its own and writes the document
  // to out. 1, or 0 with *error (when non-null) set to the parser's message
  // and *errorLine, *errorColumn (each when non-null) to its position, as the
  // parser gives them; what was written before the error stays written.
  // Reading stops when out fails; check out for failures of writing. An input
  // that cannot be read gives 0 with in.bad() and the parser's read error
  // (ZtXMLParser::readFailed()); a parse error leaves in not bad.
  static int format(std::istream& in, std::ostream& out, ZtXMLio::_XMLOutputPolicy layout,
                    RWEString* error, std::uint64_t* errorLine = nullptr,
                    std::uint64_t* errorColumn = nullptr);

  // Writes what is still held; call once the parser took the last piece.
  void finish();

  // Parser callbacks.
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override;
  void startElementViews(const RWEString& name, const XMLAttributeViews& attributes) override;
  void endElement(const RWEString& name) override;
  void text(const RWEString& data) override;
  void comment(const RWEString& data) override;
  void processingInstruction(const RWEString& target, const RWEString& data) override;
  void xmlDeclaration(const RWEString& version, const RWEString& encoding, int standalone) override;
  void doctype(const RWEString& declaration) override;
  void entityReference(const RWEString& name) override;
  void startCData() override;
  void endCData() override;

 private:
  // How an open element's own whitespace is written.
  enum class Content : unsigned char {
    UNDECIDED,  // no text yet: its whitespace waits in slots
    FORCED,     // waited too long: its whitespace is written as read
    MIXED       // holds text: it and everything inside are written as read
  };
  struct Frame {
    Content content;
    bool children;              // an item came: an element, comment, instruction or CDATA section
    bool elements;              // a child element came
    bool sections;              // a CDATA section came
    bool slotOpen;              // the last own slot still takes whitespace
    std::uint64_t firstSlot;    // slots from here on lie inside this element
    std::uint64_t lastOwnSlot;  // newest own slot, or kNoSlot
  };
  // Whitespace between two pieces of an undecided element's content.
  enum class SlotFate : unsigned char { OPEN, INDENT, AS_READ };
  struct Slot {
    std::uint64_t at;       // position in the held output, counted from the start
    std::uint64_t prevOwn;  // the owner's previous slot, or kNoSlot
    std::uint32_t space;    // bytes of its whitespace as read, next in spaces_
    std::uint16_t steps;    // indentation steps when it becomes INDENT
    SlotFate fate;
  };
  static_assert(sizeof(Slot) <= kBreakBytes, "a slot counts the bytes it takes");
  static const std::uint64_t kNoSlot = ~std::uint64_t{0};

  // The start tag, from a ZtNamedValuePairs or an XMLAttributeViews.
  template <class Attributes>
  void writeStartTag(const RWEString& name, const Attributes& attributes);
  std::string& sink() { return slots_.empty() ? out_ : held_; }
  // Forces every waiting element when an item of bytes would be more than the
  // hold limit; true then.
  bool large(std::size_t bytes);
  // Appends an item to the sink through appendPiece(to, from, upto), which
  // appends its bytes [from, upto), a piece at a time, writing out between
  // pieces what is ready.
  template <class Append>
  void appendInPieces(std::size_t bytes, Append&& appendPiece);
  void appendInPieces(const RWEString& s);
  void closeStartTag();
  // An item (an element, comment, instruction or CDATA section) comes as a
  // child of the top frame.
  void childMarkup();
  // The top frame holds text from now on.
  void becomeMixed();
  void topLevelItem();
  // Content of the open CDATA section, which must not end it early.
  void appendCDataContent(const char* s, std::size_t n);
  Slot& slot(std::uint64_t seq) { return slots_[static_cast<std::size_t>(seq - slotsFront_)]; }
  Slot& openSlot(Frame& frame);
  // Slot of frame at this boundary, closed, indented by depth if it comes to that.
  void closeSlot(Frame& frame, int depth);
  void setOwnSlots(Frame& frame, SlotFate fate);
  void force();
  // Writes what no waiting element can change any more, and forces waiting
  // elements while too much is held.
  void release();
  void writeOut(bool all);

  std::ostream& stream_;
  const std::unique_ptr<const ForcedOutput> forced_;  // the output's encoding
  const bool indented_;
  const std::size_t holdLimit_;
  std::vector<Frame> frames_;
  std::deque<std::size_t> undecided_;  // indices of UNDECIDED frames, outermost first
  std::deque<Slot> slots_;             // waiting slots, oldest first
  // Spans of slot numbers that elements turning mixed left as read, in order.
  std::deque<std::pair<std::uint64_t, std::uint64_t>> asRead_;
  std::uint64_t slotsFront_ = 0;  // number of the oldest slot
  std::string held_;              // output from the oldest slot's position on
  std::size_t heldDone_ = 0;      // bytes at its start handed on already
  std::uint64_t heldFront_ = 0;   // position of held_[0]
  std::string spaces_;            // the waiting slots' whitespace, oldest first
  std::size_t spacesDone_ = 0;    // bytes at its start whose slots are gone
  std::string out_;               // output ready to go
  std::string recoded_;           // out_ in a forced encoding
  bool declared_ = false;         // the document has an XML declaration
  bool started_ = false;          // output went to the stream
  bool tagOpen_ = false;          // a start tag waits for its ">" or "/>"
  bool inCData_ = false;
  int cdataBrackets_ = 0;  // the ']' that end the open section's content so far, up to 2
};

}  // namespace ztxml

#endif  // ZTXML_IO_XMLSTREAMFORMATTER_H
