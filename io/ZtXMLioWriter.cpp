// The writing half of ZtXMLio: a tree as text, in memory or to a stream.
#include <cstring>
#include <iostream>
#include <string>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLDocument.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLText.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../foundation/IndentDepth.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLEscaping_p.h"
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
  const_cast<ZtXMLElement*>(root)->output(*this, 0);
  return buffer_.release();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element, _XMLOutputPolicy policy) {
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
  return writer.output();
}

RWEString ZtXMLio::writeToString(const ZtXMLElement* element) {
  return writeToString(element, INDENTED);
}

bool ZtXMLio::writeToStream(const ZtXMLElement* element, std::ostream& out,
                            _XMLOutputPolicy policy) {
  if (element == nullptr) {
    traceNothingToWrite();
    return false;
  }
  ZtXMLio writer(nullptr);
  writer.setPolicy(policy);
  writer.sink_ = &out;
  writer.buffer_ = DataBuffer(2 * kStreamPieceBytes);
  const_cast<ZtXMLElement*>(element)->output(writer, 0);
  writer.flushToSink();
  return !out.fail();
}

void ZtXMLio::flushToSink() {
  sink_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.length()));
  buffer_.clear();
}

void ZtXMLio::indent(int depth) { buffer_.append(' ', indentWidth(depth)); }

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
  const bool lines = indented();
  const std::size_t margin = lines ? indentWidth(depth) : 0;
  const RWEString& name = element->getName();
  const bool empty = element->getChildNodeCount() == 0;
  std::size_t bound = margin + name.length() + 4;  // with "<" and, at most, "/>\n"
  for (const ZtXMLAttr& attribute : element->attributes())
    bound += 4 + ztxml::kLongestReference * (attribute.name.length() + attribute.value.length());
  writeBounded(buffer_, bound, [&](auto& out) {
    out.append(' ', margin);
    out.append("<", 1);
    out.append(name.data(), name.length());
    for (const ZtXMLAttr& attribute : element->attributes()) {
      out.append(" ", 1);
      ztxml::appendEscaped<XMLContext::NAME>(out, attribute.name.data(), attribute.name.length());
      out.append("=\"", 2);
      ztxml::appendEscaped<XMLContext::ATTRIBUTE_VALUE>(out, attribute.value.data(),
                                                        attribute.value.length());
      out.append("\"", 1);
    }
    if (empty) {
      out.append("/>\n", lines ? 3 : 2);
    } else {
      out.append(">\n", lines ? 2 : 1);
    }
  });
  if (empty) return;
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
      const RWEString& endName = walk.element()->getName();
      const std::size_t endMargin = lines ? indentWidth(level) : 0;
      writeBounded(buffer_, endMargin + 4 + ztxml::kLongestReference * endName.length(),
                   [&](auto& out) {
                     out.append(' ', endMargin);
                     out.append("</", 2);
                     ztxml::appendEscaped<XMLContext::NAME>(out, endName.data(), endName.length());
                     out.append(">\n", lines ? 2 : 1);
                   });
      continue;
    }
    descend_ = false;
    const_cast<ZtXMLNode*>(walk.node())->output(*this, level);
    if (!descend_) walk.skipChildren();
  }
}

void ZtXMLio::outputNode(const ZtXMLCharacterData* data, int depth) {
  ztxml::appendCDataSections(
      buffer_, data->data.data(), data->data.length(),
      [this, depth](DataBuffer&) {
        if (indented()) indent(depth);
      },
      true);
}

void ZtXMLio::outputNode(const ZtXMLText* node, int depth) {
  const bool lines = indented();
  if (lines) indent(depth);
  ztxml::appendEscaped<XMLContext::TEXT>(buffer_, node->data.data(), node->data.length());
  if (lines) buffer_.append("\n", 1);
}
