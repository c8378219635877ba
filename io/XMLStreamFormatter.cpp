#include "XMLStreamFormatter.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "../foundation/IndentDepth.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "XMLAttributeViews.h"
#include "XMLEscaping_p.h"
#include "XMLForcedOutput_p.h"
#include "XMLMarkup_p.h"
#include "ZtXMLParser_p.h"

namespace ztxml {

namespace {

// Pieces read from the input and written to the output.
constexpr std::size_t kPiece = std::size_t{1} << 16;
// The largest hold limit: a slot's whitespace, at most the limit and one
// piece of text (the parser's pieces of untrimmed text are at most 1 MiB),
// fits its 32-bit count.
constexpr std::size_t kMostHoldLimit = std::size_t{1} << 30;

void append(std::string& to, const RWEString& s) { to.append(s.data(), s.length()); }

// s[from, upto) kept from ending the markup it stands in early. Text as read
// holds no such pair; text translated into a forced encoding can (ZT-WINDOWS's
// dash 0x97 reaches the client as '-').
void appendApart(std::string& to, const RWEString& s, std::size_t from, std::size_t upto,
                 char first, char second) {
  ztxml::appendApart(to, s.data(), s.length(), from, upto, first, second);
}

// s[0..n) as kContext escapes it, in the output's encoding: text and
// attribute values are where a forced encoding's character references go.
template <XMLContext kContext>
void appendText(std::string& to, const char* s, std::size_t n, const ForcedOutput& forced) {
  if (!forced.recodesText()) {
    appendEscaped<kContext>(to, s, n);
    return;
  }
  struct Recoded {
    std::string& to;
    const ForcedOutput& forced;
    void append(const char* bytes, std::size_t length) { forced.append(to, bytes, length); }
  } recoded{to, forced};
  appendEscaped<kContext>(recoded, s, n);
}

}  // namespace

XMLStreamFormatter::XMLStreamFormatter(std::ostream& out, ZtXMLio::_XMLOutputPolicy layout,
                                       std::size_t holdLimit)
    : stream_(out),
      forced_(new ForcedOutput(ztxml::forcedEncoding())),
      indented_(layout == ZtXMLio::INDENTED),
      holdLimit_(std::min(holdLimit, kMostHoldLimit)) {}

XMLStreamFormatter::~XMLStreamFormatter() = default;

int XMLStreamFormatter::format(std::istream& in, std::ostream& out,
                               ZtXMLio::_XMLOutputPolicy layout, RWEString* error,
                               std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  XMLStreamFormatter formatter(out, layout);
  ZtXMLParser parser(formatter, kParserFlags);
  // Output that cannot be written stops the reading too.
  const int ok = ztxml::parseStream(parser, in, kPiece, [&out] { return !out.fail(); });
  if (out.fail()) return ok;
  if (ok) {
    formatter.finish();
    return ok;
  }
  if (error != nullptr) *error = parser.errorMessage();
  if (errorLine != nullptr) *errorLine = parser.errorLine();
  if (errorColumn != nullptr) *errorColumn = parser.errorColumn();
  return ok;
}

void XMLStreamFormatter::finish() {
  release();
  writeOut(true);
}

// ---- large items -----------------------------------------------------------

// Held with an item larger than the hold limit, every waiting element would
// be forced once it came; forced before, they let it go out a piece at a time
// instead of being held whole (a comment of 128 MiB was held twice over).
bool XMLStreamFormatter::large(std::size_t bytes) {
  if (bytes <= holdLimit_ || undecided_.empty()) return false;
  while (!undecided_.empty()) force();
  release();
  return true;
}

template <class Append>
void XMLStreamFormatter::appendInPieces(std::size_t bytes, Append&& appendPiece) {
  if (bytes <= kPiece) {  // most items: in one piece, written out with the event's release()
    appendPiece(sink(), 0, bytes);
    return;
  }
  for (std::size_t at = 0; at < bytes; at += kPiece) {
    appendPiece(sink(), at, std::min(bytes, at + kPiece));
    writeOut(false);
  }
}

inline void XMLStreamFormatter::appendInPieces(const RWEString& s) {
  if (s.length() <= kPiece) {
    sink().append(s.data(), s.length());
    return;
  }
  appendInPieces(s.length(), [&s](std::string& to, std::size_t from, std::size_t upto) {
    to.append(s.data() + from, upto - from);
  });
}

// ---- events ----------------------------------------------------------------

void XMLStreamFormatter::startElement(const RWEString& name, const ZtNamedValuePairs& attributes) {
  writeStartTag(name, attributes);
}

// The values are written from the parser's own strings: a copy of a large
// one would add its size to what a format holds.
void XMLStreamFormatter::startElementViews(const RWEString& name,
                                           const XMLAttributeViews& attributes) {
  writeStartTag(name, attributes);
}

template <class Attributes>
void XMLStreamFormatter::writeStartTag(const RWEString& name, const Attributes& attributes) {
  Content content = Content::UNDECIDED;
  if (!frames_.empty()) {
    childMarkup();
    Frame& parent = frames_.back();
    parent.elements = true;
    if (parent.sections) becomeMixed();
    if (parent.content == Content::MIXED) content = Content::MIXED;
  }
  std::size_t size = name.length();
  for (int i = 0; i < attributes.entries(); ++i) {
    size += attributes.name(i).length() + attributes.value(i).length();
  }
  // Held, the tag would force the element it starts too.
  if (large(size) && content == Content::UNDECIDED) content = Content::FORCED;
  std::string& to = sink();  // the same string to the tag's end
  to += '<';
  appendInPieces(name);
  for (int i = 0; i < attributes.entries(); ++i) {
    const RWEString& attribute = attributes.name(i);
    const auto& value = attributes.value(i);
    to += ' ';
    appendInPieces(attribute);
    to += "=\"";
    appendInPieces(value.length(), [&](std::string& into, std::size_t from, std::size_t upto) {
      appendText<XMLContext::FORMATTED_VALUE>(into, value.data() + from, upto - from, *forced_);
    });
    to += '"';
    if (attribute == "xml:space" && value == "preserve") content = Content::MIXED;
  }
  tagOpen_ = true;
  frames_.push_back(
      Frame{content, false, false, false, false, slotsFront_ + slots_.size(), kNoSlot});
  if (content == Content::UNDECIDED) undecided_.push_back(frames_.size() - 1);
  release();
}

void XMLStreamFormatter::endElement(const RWEString& name) {
  Frame& frame = frames_.back();
  const int depth = static_cast<int>(frames_.size()) - 1;
  if (frame.content == Content::UNDECIDED) {
    if (frame.children) {
      closeSlot(frame, depth);
      setOwnSlots(frame, SlotFate::INDENT);
    } else {
      setOwnSlots(frame, SlotFate::AS_READ);  // whitespace alone is the element's text
    }
    undecided_.pop_back();
  }
  if (tagOpen_) {
    sink() += "/>";
    tagOpen_ = false;
  } else {
    large(name.length());
    sink() += "</";
    appendInPieces(name);
    sink() += '>';
  }
  frames_.pop_back();
  if (frames_.empty()) topLevelItem();
  release();
}

void XMLStreamFormatter::text(const RWEString& data) {
  if (frames_.empty()) return;  // expat reports no text outside the root
  closeStartTag();
  const char* s = data.data();
  const std::size_t n = data.length();
  if (inCData_) {
    appendCDataContent(s, n);
  } else if (frames_.back().content != Content::UNDECIDED) {
    if (std::find_if_not(s, s + n, isXMLSpace) != s + n) becomeMixed();
    appendText<XMLContext::FORMATTED_TEXT>(sink(), s, n, *forced_);
  } else {
    const std::size_t space = static_cast<std::size_t>(std::find_if_not(s, s + n, isXMLSpace) - s);
    if (space > 0) {
      // The open slot is the newest: its whitespace ends spaces_.
      openSlot(frames_.back()).space += static_cast<std::uint32_t>(space);
      spaces_.append(s, space);
    }
    if (space < n) {
      becomeMixed();
      appendText<XMLContext::FORMATTED_TEXT>(sink(), s + space, n - space, *forced_);
    }
  }
  release();
}

void XMLStreamFormatter::comment(const RWEString& data) {
  if (!frames_.empty()) childMarkup();
  large(data.length());
  sink() += "<!--";
  // Neither "--" nor a final '-' may stand in a comment.
  appendInPieces(data.length(), [&data](std::string& to, std::size_t from, std::size_t upto) {
    appendApart(to, data, from, upto, '-', '-');
  });
  std::string& to = sink();
  if (endsInDash(data)) to += ' ';
  to += "-->";
  if (frames_.empty()) topLevelItem();
  release();
}

void XMLStreamFormatter::processingInstruction(const RWEString& target, const RWEString& data) {
  if (!frames_.empty()) childMarkup();
  large(target.length() + data.length());
  sink() += "<?";
  appendInPieces(target);
  if (data.length() != 0) {
    sink() += ' ';
    appendInPieces(data.length(), [&data](std::string& to, std::size_t from, std::size_t upto) {
      appendApart(to, data, from, upto, '?', '>');
    });
  }
  sink() += "?>";
  if (frames_.empty()) topLevelItem();
  release();
}

void XMLStreamFormatter::xmlDeclaration(const RWEString& version, const RWEString& encoding,
                                        int standalone) {
  // What is written declares the encoding it is in.
  appendXMLDeclaration(
      sink(), version,
      encoding.length() != 0 || forced_->needsDeclaration() ? forced_->declared() : nullptr,
      standalone);
  declared_ = true;
  topLevelItem();
}

void XMLStreamFormatter::doctype(const RWEString& declaration) {
  appendInPieces(declaration);
  topLevelItem();
}

void XMLStreamFormatter::entityReference(const RWEString& name) {
  closeStartTag();
  becomeMixed();  // what it stands for is not known: text, as far as layout goes
  std::string& to = sink();
  to += '&';
  append(to, name);
  to += ';';
  release();
}

void XMLStreamFormatter::startCData() {
  childMarkup();
  Frame& frame = frames_.back();
  frame.sections = true;
  if (frame.elements) becomeMixed();
  sink() += "<![CDATA[";
  inCData_ = true;
  cdataBrackets_ = 0;
}

// Content as read never holds "]]>"; translated into a forced encoding it can
// (ZT-WINDOWS's 0x9B comes out as '>'), and the section is then cut, however
// the content comes in pieces. The second section is an item of its own, as
// it is when the output is read again.
void XMLStreamFormatter::appendCDataContent(const char* s, std::size_t n) {
  std::size_t run = 0;
  forEachCDataCut<XMLContext::FORMATTED_CDATA>(s, n, cdataBrackets_, [&](std::size_t at) {
    sink().append(s + run, at - run);
    sink() += "]]>";
    childMarkup();
    sink() += "<![CDATA[";
    run = at;
  });
  sink().append(s + run, n - run);
}

void XMLStreamFormatter::endCData() {
  sink() += "]]>";
  inCData_ = false;
  release();
}

// ---- layout decisions ------------------------------------------------------

void XMLStreamFormatter::closeStartTag() {
  if (!tagOpen_) return;
  sink() += '>';
  tagOpen_ = false;
}

void XMLStreamFormatter::childMarkup() {
  closeStartTag();
  Frame& frame = frames_.back();
  frame.children = true;
  if (frame.content == Content::UNDECIDED) closeSlot(frame, static_cast<int>(frames_.size()));
}

void XMLStreamFormatter::becomeMixed() {
  Frame& frame = frames_.back();
  if (frame.content == Content::UNDECIDED) {
    // Nothing inside it was written yet: all of it stays as read. Elements
    // inside that turned mixed before left their slots as read already, so
    // only the gaps between their spans are visited: linear however deep.
    const std::uint64_t end = slotsFront_ + slots_.size();
    std::uint64_t upto = end;
    const auto setAsRead = [this](std::uint64_t from, std::uint64_t to) {
      for (std::uint64_t seq = std::max(from, slotsFront_); seq < to; ++seq) {
        slot(seq).fate = SlotFate::AS_READ;
      }
    };
    while (!asRead_.empty() && asRead_.back().first >= frame.firstSlot) {
      setAsRead(asRead_.back().second, upto);
      upto = asRead_.back().first;
      asRead_.pop_back();
    }
    setAsRead(frame.firstSlot, upto);
    asRead_.emplace_back(frame.firstSlot, end);
    undecided_.pop_back();
    frame.slotOpen = false;
  }
  frame.content = Content::MIXED;
}

void XMLStreamFormatter::topLevelItem() {
  if (indented_) sink() += '\n';
}

XMLStreamFormatter::Slot& XMLStreamFormatter::openSlot(Frame& frame) {
  if (frame.slotOpen) return slot(frame.lastOwnSlot);
  slots_.push_back(Slot{heldFront_ + held_.size(), frame.lastOwnSlot, 0, 0, SlotFate::OPEN});
  frame.lastOwnSlot = slotsFront_ + slots_.size() - 1;
  frame.slotOpen = true;
  return slots_.back();
}

void XMLStreamFormatter::closeSlot(Frame& frame, int depth) {
  openSlot(frame).steps = static_cast<std::uint16_t>(ztxml::indentSteps(depth));
  frame.slotOpen = false;
}

void XMLStreamFormatter::setOwnSlots(Frame& frame, SlotFate fate) {
  for (std::uint64_t seq = frame.lastOwnSlot; seq != kNoSlot && seq >= slotsFront_;
       seq = slot(seq).prevOwn) {
    Slot& own = slot(seq);
    if (own.fate == SlotFate::OPEN) own.fate = fate;
  }
  frame.slotOpen = false;
}

// The outermost waiting element gives up: its own whitespace is written as
// read, and what lies inside it decides for itself. Whether an element is
// forced depends only on the bytes of its tags and text and on the number of
// its slots, which formatting the output again leaves alone, so a second
// pass forces the same elements.
void XMLStreamFormatter::force() {
  Frame& frame = frames_[undecided_.front()];
  undecided_.pop_front();
  setOwnSlots(frame, SlotFate::AS_READ);
  frame.content = Content::FORCED;
}

void XMLStreamFormatter::release() {
  std::size_t done = heldDone_;
  for (;;) {
    const std::uint64_t limit =
        undecided_.empty() ? kNoSlot : frames_[undecided_.front()].firstSlot;
    while (!slots_.empty() && slotsFront_ < limit) {
      Slot& front = slots_.front();
      const std::size_t upto = static_cast<std::size_t>(front.at - heldFront_);
      out_.append(held_, done, upto - done);
      done = upto;
      if (front.fate == SlotFate::AS_READ) {
        appendEscaped<XMLContext::FORMATTED_TEXT>(out_, spaces_.data() + spacesDone_, front.space);
      } else if (indented_) {
        out_ += '\n';
        out_.append(2 * std::size_t{front.steps}, ' ');
      }
      spacesDone_ += front.space;
      slots_.pop_front();
      ++slotsFront_;
      writeOut(false);  // indentation makes more than was held
    }
    while (!asRead_.empty() && asRead_.front().second <= slotsFront_) asRead_.pop_front();
    // Whitespace counts apart: formatting changes it, and a second pass must
    // force the same elements.
    const std::size_t held = held_.size() - done + kBreakBytes * slots_.size();
    const std::size_t space = spaces_.size() - spacesDone_;
    if (undecided_.empty() || (held <= holdLimit_ && space <= holdLimit_)) break;
    force();
  }
  if (slots_.empty()) {
    out_.append(held_, done, std::string::npos);
    held_.clear();
    heldFront_ = 0;
    done = 0;
    spaces_.clear();
    spacesDone_ = 0;
  } else {
    // Moving what stays only once it is outweighed keeps this linear.
    if (done > held_.size() / 2) {
      held_.erase(0, done);
      heldFront_ += done;
      done = 0;
    }
    if (spacesDone_ > spaces_.size() / 2) {
      spaces_.erase(0, spacesDone_);
      spacesDone_ = 0;
    }
  }
  heldDone_ = done;
  writeOut(false);
}

void XMLStreamFormatter::writeOut(bool all) {
  if (out_.empty() || (!all && out_.size() < kPiece)) return;
  // A declaration comes first, so it was seen by now.
  if (!started_ && !declared_ && forced_->needsDeclaration()) {
    out_.insert(0, std::string("<?xml version=\"1.0\" encoding=\"") + forced_->declared() +
                       (indented_ ? "\"?>\n" : "\"?>"));
  }
  started_ = true;
  const std::string* written = &out_;
  if (forced_->recodesAll()) {
    recoded_.clear();
    forced_->append(recoded_, out_.data(), out_.size());
    written = &recoded_;
  }
  stream_.write(written->data(), static_cast<std::streamsize>(written->size()));
  out_.clear();
}

}  // namespace ztxml
