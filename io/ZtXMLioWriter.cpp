// The writing half of ZtXMLio: a tree as text, in memory or to a stream.
#include <cstring>
#include <iostream>
#include <string>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLComment.h"
#include "../dom/ZtXMLDocument.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLProcessingInstruction.h"
#include "../dom/ZtXMLText.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../foundation/IndentDepth.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLEscaping_p.h"
#include "XMLMarkup_p.h"
#include "ZtXMLio.h"

using ztxml::XMLContext;

namespace {

// Size of the pieces handed to a stream when writing to one.
constexpr std::size_t kStreamPieceBytes = std::size_t{1} << 16;
// First size of the buffer of output(): room for a small document.
constexpr std::size_t kFirstCapacity = 4096;

// Writes into room taken from a DataBuffer beforehand: the appends of the
// escaping templates without a test of the capacity each, and with the buffer's
// length kept in a register rather than reloaded after every byte stored.
// Tags written this way: rows of bench_io 1232 -> 1318 MB/s compact, the
// attribute-heavy input 985 -> 1148 (medians of 5 processes).
struct RoomOut {
  char* at;
  void append(const char* s, std::size_t n) { at = DataBuffer::put(at, s, n); }
  void append(char c, std::size_t count) {
    std::memset(at, c, count);
    at += count;
  }
};

// Most a tag may reserve at once; longer tags are appended piece by piece.
constexpr std::size_t kRoomLimit = 1 << 16;

// Writes what write(out) writes, into room when bound (the most it can
// write) is small enough, else straight into the buffer.
template <class Write>
void writeBounded(DataBuffer& buffer, std::size_t bound, const Write& write) {
  if (bound <= kRoomLimit) {
    RoomOut out{buffer.room(bound)};
    write(out);
    buffer.setEnd(out.at);
  } else {
    write(buffer);
  }
}

// Blanks before a line at depth in the indented layout.
std::size_t indentWidth(int depth) {
  return 2 * static_cast<std::size_t>(ztxml::indentSteps(depth));
}

// A start tag with margin blanks before it and, when lineEnd, a line end
// after it; attribute values escaped as kValue escapes them.
template <XMLContext kValue>
void writeStartTag(DataBuffer& buffer, const ZtXMLElement* element, std::size_t margin,
                   bool lineEnd) {
  const RWEString& name = element->getName();
  const bool empty = element->getChildNodeCount() == 0;
  std::size_t bound = margin + name.length() + 4;  // with "<" and, at most, "/>\n"
  for (const ZtXMLAttr& attribute : element->attributes())
    bound += 4 + ztxml::kLongestReference * (attribute.name.length() + attribute.value.length());
  writeBounded(buffer, bound, [&](auto& out) {
    out.append(' ', margin);
    out.append("<", 1);
    out.append(name.data(), name.length());
    for (const ZtXMLAttr& attribute : element->attributes()) {
      out.append(" ", 1);
      ztxml::appendEscaped<XMLContext::NAME>(out, attribute.name.data(), attribute.name.length());
      out.append("=\"", 2);
      ztxml::appendEscaped<kValue>(out, attribute.value.data(), attribute.value.length());
      out.append("\"", 1);
    }
    if (empty) {
      out.append("/>\n", lineEnd ? 3 : 2);
    } else {
      out.append(">\n", lineEnd ? 2 : 1);
    }
  });
}

bool isSpaceText(const ZtXMLNode& node) {
  if (node.isA() != ZtXMLText::myAtom) return false;
  const RWEString& text = static_cast<const ZtXMLText&>(node).data;
  return ztxml::isXMLSpaceOnly(text.data(), text.length());
}

// Whether, under TEXT_AS_HELD, the element's content is laid out: it holds
// markup and, besides it, text that is only white space; CDATA sections
// beside child elements are mixed content, kept as held.
bool laysOut(const ZtXMLElement& element) {
  const ZtXMLAttr* space = element.getAttributeNode("xml:space");
  if (space != nullptr && space->value == "preserve") return false;
  bool markup = false, sections = false, elements = false;
  for (const ZtXMLNode& child : element.children()) {
    const RWClassID id = child.isA();
    if (id == ZtXMLText::myAtom && !isSpaceText(child)) return false;
    sections = sections || id == ZtXMLCharacterData::myAtom;
    elements = elements || id == ZtXMLElement::myAtom;
    markup = markup || id != ZtXMLText::myAtom;
  }
  return markup && !(sections && elements);
}

void traceNothingToWrite() {
  ZtTraceStatic::output("ZtXMLio::output()", "Error: no valid document to output", std::cerr);
}

}  // namespace

ZtXMLio::ZtXMLio(ZtXMLDocument* document)
    : ZtXMLioBase(document),
      policy_(INDENTED),
      current_(nullptr),
      buffer_(0),
      sink_(nullptr),
      walker_(nullptr),
      descend_(false),
      textLayout_(TEXT_ON_LINES),
      heldFrom_(-1),
      errorLine_(0),
      errorColumn_(0),
      rule_(TRIMMED_PIECES) {}

ZtXMLio::~ZtXMLio() = default;

RWEString ZtXMLio::output() {
  buffer_.clear();
  const ZtXMLElement* root = document() != nullptr ? document()->getDocumentElement() : nullptr;
  if (root == nullptr) {
    traceNothingToWrite();
    return RWEString();
  }
  // Nothing of this result may leak into the next one, also after a throw.
  struct Empty {
    DataBuffer& buffer;
    ~Empty() { buffer.clear(); }
  } empty{buffer_};
  // Grown as written rather than sized by a walk of its own beforehand: a
  // second pass over the tree cost more than the growth (rows of bench_io,
  // compact: 1240 -> 1514 MB/s, medians of 5 processes).
  buffer_ = DataBuffer(kFirstCapacity);
  writeDocument(*document());
  return buffer_.release();
}

void ZtXMLio::writeDocument(const ZtXMLDocument& document) {
  if (const auto& declaration = document.getXMLDeclaration()) {
    // The output is UTF-8.
    ztxml::appendXMLDeclaration(buffer_, declaration->version,
                                declaration->encoding.length() != 0 ? "UTF-8" : nullptr,
                                declaration->standalone);
    endTopLevelItem();
  }
  const RWEString& doctype = document.getDoctype();
  const auto& before = document.nodesBeforeRoot();
  for (std::size_t i = 0; i <= before.size(); ++i) {
    if (i == document.getDoctypePosition() && doctype.length() != 0) {
      buffer_.append(doctype.data(), doctype.length());
      endTopLevelItem();
    }
    if (i < before.size()) {
      before[i]->output(*this, 0);
      if (asHeld()) endTopLevelItem();
    }
  }
  writeRoot(document.getDocumentElement());
  for (const auto& node : document.nodesAfterRoot()) {
    node->output(*this, 0);
    if (asHeld()) endTopLevelItem();
  }
}

void ZtXMLio::writeRoot(const ZtXMLElement* root) {
  heldFrom_ = -1;  // whatever a write that threw left there
  const_cast<ZtXMLElement*>(root)->output(*this, 0);
  if (asHeld()) endTopLevelItem();
}

void ZtXMLio::endTopLevelItem() {
  if (indented()) buffer_.append("\n", 1);
}

RWEString ZtXMLio::writeToString(const ZtXMLDocument& document, _XMLOutputPolicy policy,
                                 TextLayout layout) {
  ZtXMLio writer(const_cast<ZtXMLDocument*>(&document));
  writer.setPolicy(policy);
  writer.setTextLayout(layout);
  return writer.output();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy) {
  return writeToString(element, policy, TEXT_ON_LINES);
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy,
                                 TextLayout layout) {
  ZtXMLDocument document(nullptr);
  document.setDocumentElement(const_cast<ZtXMLElement*>(element));
  // The element goes back to the caller however writing ends.
  struct GiveBack {
    ZtXMLDocument& document;
    ~GiveBack() { document.setDocumentElement(nullptr); }
  } giveBack{document};
  ZtXMLio writer(nullptr);
  writer.document(&document);
  writer.setPolicy(policy);
  writer.setTextLayout(layout);
  return writer.output();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element) {
  return writeToString(element, INDENTED);
}

bool ZtXMLio::writeToStream(const ZtXMLElement* element, std::ostream& out,
                            _XMLOutputPolicy policy) {
  return writeToStream(element, out, policy, TEXT_ON_LINES);
}

bool ZtXMLio::writeToStream(const ZtXMLElement* element, std::ostream& out, _XMLOutputPolicy policy,
                            TextLayout layout) {
  if (element == nullptr) {
    traceNothingToWrite();
    return false;
  }
  return writeInPieces(out, policy, layout,
                       [element](ZtXMLio& writer) { writer.writeRoot(element); });
}

bool ZtXMLio::writeToStream(const ZtXMLDocument& document, std::ostream& out,
                            _XMLOutputPolicy policy, TextLayout layout) {
  if (document.getDocumentElement() == nullptr) {
    traceNothingToWrite();
    return false;
  }
  return writeInPieces(out, policy, layout,
                       [&document](ZtXMLio& writer) { writer.writeDocument(document); });
}

template <class Write>
bool ZtXMLio::writeInPieces(std::ostream& out, _XMLOutputPolicy policy, TextLayout layout,
                            const Write& write) {
  ZtXMLio writer(nullptr);
  writer.setPolicy(policy);
  writer.setTextLayout(layout);
  writer.sink_ = &out;
  writer.buffer_ = DataBuffer(2 * kStreamPieceBytes);
  write(writer);
  writer.flushToSink();
  return !out.fail();
}

void ZtXMLio::flushToSink() {
  sink_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.length()));
  buffer_.clear();
}

void ZtXMLio::indent(int depth) { buffer_.append(' ', indentWidth(depth)); }

void ZtXMLio::newLine(int depth) {
  if (!indented()) return;
  buffer_.append("\n", 1);
  indent(depth);
}

void ZtXMLio::outputNode(const ZtXMLNode* node, int) {
  const std::string message =
      "Error: Unsupported method called. isA() = " + std::to_string(node->isA());
  ZtTraceStatic::output("ZtXMLio::outputNode(ZtXMLNode*)", message.c_str(), std::cerr);
  buffer_.append("<internal output error/>", 24);
  if (indented()) buffer_.append("\n", 1);
}

// An element's children are written by one walk with an explicit stack: the
// walk calls each child's output(), and an element reached that way only writes
// its start tag and asks (descend_) for its children, so the depth of the tree
// never becomes depth of the call stack.
void ZtXMLio::outputNode(const ZtXMLElement* element, int depth) {
  if (asHeld()) {
    writeElement<true>(element, depth);
  } else {
    writeElement<false>(element, depth);
  }
}

// The layout is chosen once per element, at compile time in the loop, so
// that the default layouts run the code they ran before the held layout
// came: writing bench_io's attributes input indented takes 302.3 M
// instructions against 301.9 M before (callgrind).
template <bool kHeld>
void ZtXMLio::writeElement(const ZtXMLElement* element, int depth) {
  const bool empty = element->getChildNodeCount() == 0;
  if constexpr (kHeld) {
    writeStartTag<XMLContext::FORMATTED_VALUE>(buffer_, element, 0, false);
    if (empty) return;
    if (heldFrom_ < 0 && !laysOut(*element)) heldFrom_ = depth;
  } else {
    const bool lines = indented();
    writeStartTag<XMLContext::ATTRIBUTE_VALUE>(buffer_, element, lines ? indentWidth(depth) : 0,
                                               lines);
    if (empty) return;
  }
  if (walker_ != nullptr && walker_->element() == element) {
    descend_ = true;
    return;
  }

  // Not reached from a running walk: this element roots a walk of its own.
  ZtXMLTreeWalker walk(*element);
  struct Restore {
    ZtXMLTreeWalker*& walker;
    ZtXMLTreeWalker* outer;
    ~Restore() { walker = outer; }
  } restore{walker_, walker_};
  walker_ = &walk;
  walk.next();  // the element itself, whose start tag stands
  while (walk.next()) {
    if (sink_ != nullptr && buffer_.length() >= kStreamPieceBytes) flushToSink();
    const int level = depth + walk.depth();
    if (walk.leaving()) {
      writeEndTag<kHeld>(walk.element(), level);
      continue;
    }
    if constexpr (kHeld) {
      if (heldFrom_ < 0) {  // a child of laid-out content
        if (isSpaceText(*walk.node())) continue;
        newLine(level);
      }
    }
    descend_ = false;
    const_cast<ZtXMLNode*>(walk.node())->output(*this, level);
    if (!descend_) walk.skipChildren();
  }
}

template <bool kHeld>
void ZtXMLio::writeEndTag(const ZtXMLElement* element, int depth) {
  if constexpr (kHeld) {
    if (heldFrom_ < 0) newLine(depth);
  }
  const bool lines = !kHeld && indented();
  const RWEString& name = element->getName();
  const std::size_t margin = lines ? indentWidth(depth) : 0;
  writeBounded(buffer_, margin + 4 + ztxml::kLongestReference * name.length(), [&](auto& out) {
    out.append(' ', margin);
    out.append("</", 2);
    ztxml::appendEscaped<XMLContext::NAME>(out, name.data(), name.length());
    out.append(">\n", lines ? 2 : 1);
  });
  if constexpr (kHeld) {
    if (heldFrom_ == depth) heldFrom_ = -1;
  }
}

void ZtXMLio::outputNode(const ZtXMLCharacterData* data, int depth) {
  const bool held = asHeld();
  bool first = true;
  ztxml::appendCDataSections(
      buffer_, data->data.data(), data->data.length(),
      [this, depth, held, &first](DataBuffer&) {
        if (!held) {
          if (indented()) indent(depth);
        } else if (!first && heldFrom_ < 0) {
          newLine(depth);  // laid out, a cut section is an item of its own
        }
        first = false;
      },
      !held);
}

void ZtXMLio::outputNode(const ZtXMLText* node, int depth) {
  const RWEString& text = node->data;
  if (asHeld()) {
    ztxml::appendEscaped<XMLContext::FORMATTED_TEXT>(buffer_, text.data(), text.length());
    return;
  }
  const bool lines = indented();
  if (lines) indent(depth);
  ztxml::appendEscaped<XMLContext::TEXT>(buffer_, text.data(), text.length());
  if (lines) buffer_.append("\n", 1);
}

void ZtXMLio::outputNode(const ZtXMLComment* comment, int depth) {
  const bool lines = !asHeld() && indented();
  if (lines) indent(depth);
  const RWEString& text = comment->data;
  buffer_.append("<!--", 4);
  ztxml::appendApart(buffer_, text.data(), text.length(), 0, text.length(), '-', '-');
  if (ztxml::endsInDash(text)) buffer_.append(" ", 1);
  buffer_.append("-->", 3);
  if (lines) buffer_.append("\n", 1);
}

void ZtXMLio::outputNode(const ZtXMLProcessingInstruction* instruction, int depth) {
  const bool lines = !asHeld() && indented();
  if (lines) indent(depth);
  const RWEString& target = instruction->target;
  const RWEString& data = instruction->data;
  buffer_.append("<?", 2);
  buffer_.append(target.data(), target.length());
  if (data.length() != 0) {
    buffer_.append(" ", 1);
    ztxml::appendApart(buffer_, data.data(), data.length(), 0, data.length(), '?', '>');
  }
  buffer_.append("?>", 2);
  if (lines) buffer_.append("\n", 1);
}
