#include "ZtXMLParser.h"

#include <expat.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <istream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "../foundation/CSpace_p.h"
#include "../foundation/ZtEncoding.h"
#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLEncoding.h"
#include "ZtXMLDeclaredEntities_p.h"
#include "ZtXMLDoctype_p.h"
#include "ZtXMLIconvEncoding_p.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLParserPool_p.h"
#include "ZtXMLParser_p.h"
#include "ZtXMLPieces_p.h"
#include "ZtXMLWindows0Fold_p.h"

namespace {

const ZtEnvironment TRACEFLAG("ZT_TRACE_XML_PARSE", nullptr);
const ZtEnvironment TRACE_ENCODING("ZT_TRACE_ENCODING", nullptr);
const ZtEnvironment __envXML("ZT_XML_ENCODING", nullptr);

// Where expat drops a reference from an attribute value without a word.
const char kDroppedReference[] = "reference to an undeclared entity in an attribute value";

const char* const known_encodings[] = {"UTF-8",      "US-ASCII",     "ISO-8859-1", "ZT-RAW8",
                                       "ZT-WINDOWS", "ZT-WINDOWS-0", nullptr};

bool isKnownEncoding(const char* name) {
  for (const char* const* known = known_encodings; *known != nullptr; ++known) {
    if (std::strcmp(name, *known) == 0) return true;
  }
  return false;
}

// expat hands names over from buffers it reuses (one per open element, so
// siblings share one); the first byte tells most siblings apart.
std::uint64_t nameKey(const char* raw) {
  return (reinterpret_cast<std::uintptr_t>(raw) + static_cast<unsigned char>(raw[0])) *
         0x9E3779B97F4A7C15ull;
}

// Whether name holds exactly the bytes of the NUL-terminated raw, reading no
// further than name's length and one byte more.
bool holdsName(const RWEString& name, const char* raw) {
  const std::size_t length = name.length();
  return std::strncmp(raw, name.data(), length) == 0 && raw[length] == '\0';
}

constexpr int kElementScratchBits = 3;

}  // namespace

const char* ztxml::encodingSwitch() { return __envXML.value(); }

const char* const* ztxml::forcibleEncodings() { return known_encodings; }

const char* ztxml::forcedEncoding() {
  const char* name = __envXML.value();
  return name != nullptr && isKnownEncoding(name) ? name : nullptr;
}

// The expat driver: expat's callbacks receive the Impl as their user data,
// join the runs of text that expat reports in pieces, and hand every name and
// text to the client as it sees them (folded and translated when asked).
class ZtXMLParser::Impl {
 public:
  Impl(ZtXMLParserClient& client, int flags);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  int parse(std::string_view text, int isFinal);
  RWEString errorMessage() const;
  std::uint64_t errorLine() const { return errorLine_; }
  std::uint64_t errorColumn() const { return errorColumn_; }
  // Stops the parse for good: its stream could not be read past bytesRead.
  void readFailed(std::uint64_t bytesRead, const std::string& cause);
  bool readFailed() const { return !readError_.empty(); }

 private:
  using NameSet = ztxml::NameSet;
  struct ExpatFree {
    void operator()(XML_Parser handle) const { XML_ParserFree(handle); }
  };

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
  // Stops the parse with why as its message.
  void refuse(const char* why);
  // With REFERENCES: whether expat may have dropped a reference from the
  // attributes of the element it reports now.
  bool droppedReference();
  // The names as the client gets them: interned, or under TRANSIENT_NAMES
  // converted into a scratch string (the attribute's by its position).
  const RWEString& elementName(const char* raw);
  const RWEString& attributeName(const char* raw, std::size_t position);
  // raw converted into scratch, unless scratch holds it already: most names
  // repeat one reported before, and comparing costs less than copying.
  const RWEString& transientName(const char* raw, RWEString& scratch) const;
  const RWEString* intern(NameSet& set, ztxml::NameCacheSlot* cache, const char* raw);
  const RWEString* getString(NameSet& set, const RWEString& name);

  ZtXMLParserClient& client_;
  std::unique_ptr<ZtEncoding> translator_;               // only while an encoding is forced
  std::unique_ptr<XML_ParserStruct, ExpatFree> handle_;  // null when expat failed
  int flags_;
  bool inCData_;         // gathering a CDATA section's content (CDATA asked for)
  bool inSection_;       // between a CDATA section's start and end, whatever is asked
  bool folding_;         // the document is ZT-WINDOWS-0: fold its stand-ins to ASCII
  bool done_;            // the last piece or an error was seen
  const char* refusal_;  // why the parser stopped a document expat takes, or null
  RWEString cdata_;      // the open CDATA section's bytes as expat gives them
  RWEString piece_;      // the text handed to the client; its storage is reused
  // The interned names, taken from the thread's last parser when it left
  // them, and the parts of them that every name passes through.
  std::unique_ptr<ztxml::ParserNames> names_;
  std::deque<RWEString>& interned_;
  NameSet& elementNames_;
  NameSet& attributeNames_;
  ztxml::NameCacheSlot* const elementCache_;
  ztxml::NameCacheSlot* const attributeCache_;
  ZtNamedValuePairs attributes_;
  // Under TRANSIENT_NAMES, the names reported last: element names by a key
  // of their pointer and first byte, attribute names by position.
  RWEString elementNameScratch_[1 << kElementScratchBits];
  std::deque<RWEString> attributeNameScratch_;  // grows without moving its strings
  unsigned char head_[2];                       // the document's first bytes, for units_
  std::size_t headSize_;
  std::string encodingRefusal_;  // why the declared encoding cannot be read
  MarkupUnits units_;
  std::string run_;   // a run of text that the next report may continue
  long long runEnd_;  // where in the input that run ends
  std::exception_ptr thrown_;
  std::uint64_t errorLine_;
  std::uint64_t errorColumn_;
  std::string readError_;  // why the stream could not be read, or empty

  // The events of INSTRUCTIONS, PROLOG and REFERENCES.
  void installMarkupHandlers();
  static void instructionHandlerCB(void* self, const char* target, const char* data);
  static void xmlDeclHandlerCB(void* self, const char* version, const char* encoding,
                               int standalone);
  static void endDoctypeHandlerCB(void* self);
  static void defaultHandlerCB(void* self, const char* data, int length);
  // True when the event being reported lies inside the DOCTYPE and went to its text.
  bool keptInDoctype();

  // The converter that the DOCTYPE's text goes through.
  ztxml::DoctypeText::Convert converter();

  ztxml::DoctypeText doctype_;        // open between the DOCTYPE's start and end, with PROLOG
  ztxml::DeclaredEntities entities_;  // with PROLOG and REFERENCES

  // What decides whether the expat parser may serve the thread's next parser:
  // only one that read a small document without a DOCTYPE is kept.
  static void doctypeSeenCB(void* self, const char* name, const char* systemId,
                            const char* publicId, int hasInternalSubset);
  std::uint64_t fedBytes_ = 0;  // bytes handed to expat
  bool sawDoctype_ = false;
  bool rootSeen_ = false;  // the root element started
};

ZtXMLParser::Impl::Impl(ZtXMLParserClient& client, int flags)
    : client_(client),
      handle_(ztxml::takeExpatParser()),
      flags_(flags),
      inCData_(false),
      inSection_(false),
      folding_(false),
      done_(false),
      refusal_(nullptr),
      names_(ztxml::takeParserNames()),
      interned_(names_->interned),
      elementNames_(names_->elements),
      attributeNames_(names_->attributes),
      elementCache_(names_->elementCache),
      attributeCache_(names_->attributeCache),
      headSize_(0),
      units_(MarkupUnits::UNDECIDED),
      runEnd_(0),
      errorLine_(0),
      errorColumn_(0) {
  XML_Parser handle = handle_.get();
  if (handle != nullptr) {
    // The family's handler, except that ZT-WINDOWS-0 is read through the
    // ZT-WINDOWS map (expat refuses its own) and folded afterwards; then
    // whatever iconv converts.
    XML_SetUnknownEncodingHandler(
        handle,
        [](void* self, const XML_Char* name, XML_Encoding* info) -> int {
          Impl* parser = static_cast<Impl*>(self);
          if (ztxml::fillWindows0Encoding(name, info)) {
            parser->folding_ = true;
            return 1;
          }
          return XMLEncoding_ZantrelixDefined(self, name, info) ||
                 ztxml::iconvEncoding(name, info, parser->encodingRefusal_);
        },
        this);
  }
  if (const char* forced = ztxml::forcedEncoding()) {
    if (TRACE_ENCODING.level() != 0) {
      ZtTraceStatic::output("ZtXMLParser::ZtXMLParser()",
                            (RWEString("Using encoding ") + forced).data());
    }
    if (handle != nullptr) XML_SetEncoding(handle, forced);
    // The family's encodings reach expat through the unknown-encoding handler
    // and are read as bytes; the names expat knows leave it telling UTF-16 by
    // the first bytes.
    if (std::strncmp(forced, "ZT-", 3) == 0) units_ = MarkupUnits::BYTES;
    translator_.reset(new ZtEncoding(ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1));
  }
  if (handle == nullptr) return;
  XML_SetUserData(handle, this);
  if (flags_ & ELEMENTS) XML_SetElementHandler(handle, startElementHandlerCB, endElementHandlerCB);
  if (flags_ & TEXT) XML_SetCharacterDataHandler(handle, characterDataHandlerCB);
  // With TEXT alone too: the text joiner must know where '<' and '&' are characters.
  if (flags_ & (TEXT | CDATA | CDATA_BOUNDS)) {
    XML_SetCdataSectionHandler(handle, startCdataSectionHandlerCB, endCdataSectionHandlerCB);
  }
  if (flags_ & (TEXT | CDATA | COMMENTS)) XML_SetCommentHandler(handle, commentHandlerCB);
  installMarkupHandlers();
  // With PROLOG, defaultHandlerCB notes the DOCTYPE; without it no handler
  // takes the DOCTYPE's parts, which none of the others reports.
  if (!(flags_ & PROLOG)) XML_SetStartDoctypeDeclHandler(handle, doctypeSeenCB);
}

ZtXMLParser::Impl::~Impl() {
  ztxml::leaveParserNames(std::move(names_));
  if (handle_) ztxml::leaveExpatParser(handle_.release(), fedBytes_, sawDoctype_);
}

void ZtXMLParser::Impl::doctypeSeenCB(void* self, const char*, const char*, const char*, int) {
  static_cast<Impl*>(self)->sawDoctype_ = true;
}

int ZtXMLParser::Impl::parse(std::string_view text, int isFinal) {
  if (TRACEFLAG.level() >= 2) {
    ZtTraceStatic::output("ZtXMLParser::parse()", RWEString(text.data(), text.size()).data());
  }
  if (!handle_ || readFailed()) return 0;
  // An empty view may carry no pointer at all; the pieces are copied with memcpy.
  if (text.data() == nullptr) text = std::string_view("", 0);
  return feed(text.data(), text.size(), isFinal);
}

int ZtXMLParser::Impl::feed(const char* data, std::size_t length, int isFinal) {
  if (done_) {
    // expat refuses the input and keeps its error for errorMessage().
    XML_Parse(handle_.get(), data, static_cast<int>(length < INT_MAX ? length : INT_MAX), isFinal);
    return failed();
  }
  if (headSize_ < sizeof head_) {
    // expat tells the encoding by the first two bytes; from one byte alone
    // it would take UTF-8, so a first byte alone waits for the next.
    const bool held = headSize_ == 1;
    std::size_t taken = 0;
    while (headSize_ < sizeof head_ && taken < length) head_[headSize_++] = data[taken++];
    if (headSize_ < sizeof head_ && !isFinal) return 1;
    if (held) {
      const int last = isFinal && taken == length;
      if (last) done_ = true;
      if (!feedExpat(reinterpret_cast<const char*>(head_), headSize_, last)) return 0;
      if (last) return 1;
      data += taken;
      length -= taken;
    }
  }
  if (isFinal) done_ = true;
  return feedExpat(data, length, isFinal);
}

// A byte order mark, or else a zero byte first (big-endian) or second
// (little-endian): expat tells UTF-16 by these, whatever encoding it was told
// by name, unless that name is one it reads through the unknown-encoding
// handler.
ZtXMLParser::Impl::MarkupUnits ZtXMLParser::Impl::markupUnitsOf(unsigned char first,
                                                                unsigned char second) {
  if (first == 0xFE && second == 0xFF) return MarkupUnits::UTF16_BE;
  if (first == 0xFF && second == 0xFE) return MarkupUnits::UTF16_LE;
  if (first == 0) return MarkupUnits::UTF16_BE;
  if (second == 0) return MarkupUnits::UTF16_LE;
  return MarkupUnits::BYTES;
}

int ZtXMLParser::Impl::asciiAt(const char* p, std::size_t left) {
  if (units_ == MarkupUnits::UNDECIDED) {
    units_ = headSize_ < sizeof head_ ? MarkupUnits::BYTES : markupUnitsOf(head_[0], head_[1]);
  }
  const auto byte = [p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
  switch (units_) {
    case MarkupUnits::UTF16_LE:
      return left < 2 ? -1 : byte(1) == 0 ? byte(0) : 0x100;
    case MarkupUnits::UTF16_BE:
      return left < 2 ? -1 : byte(0) == 0 ? byte(1) : 0x100;
    default:
      return left < 1 ? -1 : byte(0);
  }
}

int ZtXMLParser::Impl::feedExpat(const char* data, std::size_t length, int isFinal) {
  fedBytes_ += length;
  const int fed =
      feedInPieces(data, length, isFinal, INT_MAX, [this](const char* piece, int n, int final) {
        return XML_Parse(handle_.get(), piece, n, final) == XML_STATUS_OK;
      });
  // Nothing can continue the text joined so far: it goes out (flushed first).
  if (!fed || isFinal) guarded([] {});
  if (!fed || thrown_) {
    failed();
    done_ = true;
    inCData_ = false;
    inSection_ = false;
    cdata_.assign("", 0);
    attributes_.clear();
  }
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  return fed;
}

int ZtXMLParser::Impl::failed() {
  if (refusal_ != nullptr) return 0;  // where refuse() found it
  errorLine_ = XML_GetCurrentLineNumber(handle_.get());
  errorColumn_ = XML_GetCurrentColumnNumber(handle_.get()) + 1;
  return 0;
}

void ZtXMLParser::Impl::readFailed(std::uint64_t bytesRead, const std::string& cause) {
  readError_ = "read error after byte " + std::to_string(bytesRead) + ": " + cause;
  errorLine_ = 0;
  errorColumn_ = 0;
  done_ = true;
  inCData_ = false;
  cdata_.assign("", 0);
  run_.clear();
}

RWEString ZtXMLParser::Impl::errorMessage() const {
  RWEString message;
  if (readFailed()) {
    message = readError_.c_str();
  } else if (!handle_) {
    message = "Internal - Failed to create parser";
  } else {
    const XML_LChar* text =
        refusal_ != nullptr ? refusal_ : XML_ErrorString(XML_GetErrorCode(handle_.get()));
    if (text != nullptr) message = text;
    if (!encodingRefusal_.empty()) message += " (" + encodingRefusal_ + ")";
    message += " at line ";
    message.appendFormat(
        RWEString::formatInt,
        static_cast<int>(refusal_ != nullptr ? errorLine_
                                             : XML_GetCurrentLineNumber(handle_.get())));
  }
  if (TRACEFLAG.level() != 0) ZtTraceStatic::output("ZtXMLParser::errorMessage()", message.data());
  return message;
}

template <bool kFlushText, class Body>
void ZtXMLParser::Impl::guarded(Body&& body) {
  if (thrown_) return;  // expat may still report an event or two after a stop
  try {
    if (kFlushText) flushText();  // every other report follows the text before it
    if (refusal_ == nullptr) body();
  } catch (...) {
    thrown_ = std::current_exception();
    XML_StopParser(handle_.get(), XML_FALSE);
  }
}

void ZtXMLParser::Impl::startElementHandlerCB(void* self, const char* name,
                                              const char** attributes) {
  Impl* parser = static_cast<Impl*>(self);
  parser->rootSeen_ = true;
  parser->guarded([=] { parser->startElement(name, attributes); });
}

void ZtXMLParser::Impl::endElementHandlerCB(void* self, const char* name) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] { parser->endElement(name); });
}

void ZtXMLParser::Impl::characterDataHandlerCB(void* self, const char* data, int length) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded<false>([=] { parser->characterData(data, length); });
}

void ZtXMLParser::Impl::commentHandlerCB(void* self, const char* data) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] { parser->comment(data); });
}

void ZtXMLParser::Impl::startCdataSectionHandlerCB(void* self) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    parser->inSection_ = true;
    if (parser->flags_ & CDATA) parser->inCData_ = true;
    if (parser->flags_ & CDATA_BOUNDS) parser->client_.startCData();
  });
}

void ZtXMLParser::Impl::endCdataSectionHandlerCB(void* self) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    parser->inSection_ = false;
    if (parser->flags_ & CDATA) parser->endCdataSection();
    if (parser->flags_ & CDATA_BOUNDS) parser->client_.endCData();
  });
}

void ZtXMLParser::Impl::startElement(const char* name, const char** attributes) {
  struct Emptied {
    ZtNamedValuePairs& list;
    ~Emptied() { list.clear(); }
  } emptied{attributes_};
  if (refusedMarkup(name)) return;
  if ((flags_ & REFERENCES) && entities_.mayDrop() && droppedReference()) {
    refuse(kDroppedReference);
    return;
  }
  for (const char** a = attributes; a[0] != nullptr; a += 2) {
    if (refusedMarkup(a[0])) return;
  }
  std::size_t count = 0;
  for (const char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
    const RWEString* attribute = &attributeName(a[0], count++);
    if (translator_ || folding_) {
      const RWEString value = convert(a[1], std::strlen(a[1]));
      attributes_.append(attribute, value.data(), value.length());
    } else {
      attributes_.append(attribute, a[1], std::strlen(a[1]));
    }
  }
  client_.startElement(elementName(name), attributes_);
}

void ZtXMLParser::Impl::endElement(const char* name) {
  // Interned, the same text as a fresh one, without making it.
  client_.endElement(elementName(name));
}

void ZtXMLParser::Impl::comment(const char* data) {
  if (keptInDoctype() || !(flags_ & (TEXT | CDATA | COMMENTS))) return;
  client_.comment(convert(data, std::strlen(data)));
}

// expat splits a run of text where its input ends (the rest comes as a new
// report with the next piece) and, for documents it converts, wherever its
// conversion buffer fills; a reference and a line end are reports of their
// own, each starting at its '&' or line-end character in the input (in a CDATA
// section only a line end is a report of its own). A report
// that starts with some other character right where the last one ended
// therefore continues its run, and runs are joined again here: the client
// sees the same pieces however the document was cut. What this relies on
// (where a report starts, its length in the input, the input around it) is
// what expat's XML_GetCurrentByteIndex, XML_GetCurrentByteCount and
// XML_GetInputContext document; without context bytes (expat built without
// XML_CONTEXT_BYTES, unlike Debian's) every report stands alone. Nothing here
// depends on expat's verdict on malformed input.
void ZtXMLParser::Impl::characterData(const char* data, int length) {
  if (inCData_) {
    cdata_.append(data, static_cast<std::size_t>(length));
    return;
  }
  // Trimmed text loses blanks at a run's start, so blanks that start no run
  // yet (between elements, mostly) are dropped without asking where they lie.
  if (run_.empty() && !(flags_ & UNTRIMMED) &&
      isCSpaceOnly(data, static_cast<std::size_t>(length))) {
    return;
  }
  XML_Parser handle = handle_.get();
  int offset = 0, size = 0;
  const char* event = XML_GetInputContext(handle, &offset, &size);
  std::size_t left = 0;
  if (event != nullptr) {
    event += offset;
    left = static_cast<std::size_t>(size - offset);
  }
  // Inside a CDATA section '<' and '&' are characters like any other.
  const auto breaksText = [this](int c) {
    return c == '\r' || c == '\n' || (!inSection_ && (c == '&' || c == '<'));
  };
  const int first = asciiAt(event, left);
  const bool plain = first != -1 && !breaksText(first);
  const XML_Index at = XML_GetCurrentByteIndex(handle);
  // In a CDATA section of a document it converts, expat gives each report of
  // a token the token's end as its own, so there neither where a report ends
  // nor what follows it can be told: only a line end (or the section's end)
  // ends the run, and the reports between are one run.
  const bool continues = plain && (inSection_ || at == runEnd_);
  if (!run_.empty() && !continues) flushText();
  if (!plain) {
    reportText(data, static_cast<std::size_t>(length));
    return;
  }
  // Followed by markup, a reference or a line end in the input, the run ends
  // here; otherwise (the input's end, a full conversion buffer) it may go on.
  const std::size_t count = static_cast<std::size_t>(XML_GetCurrentByteCount(handle));
  const bool ends = !inSection_ && count < left && breaksText(asciiAt(event + count, left - count));
  const bool untrimmed = (flags_ & UNTRIMMED) != 0;
  if (ends && run_.empty() && !(untrimmed && static_cast<std::size_t>(length) >= kRunPiece)) {
    reportText(data, static_cast<std::size_t>(length));
    return;
  }
  run_.append(data, static_cast<std::size_t>(length));
  runEnd_ = at + static_cast<XML_Index>(count);
  // Untrimmed text needs no look at the run's end: it goes out in pieces cut
  // at the same places of the run however the input came, so a client that
  // streams it never waits for a whole run.
  while (untrimmed && run_.size() >= kRunPiece) {
    std::size_t cut = kRunPiece;
    while (cut > 0 && isUtf8Continuation(run_[cut])) --cut;
    reportText(run_.data(), cut);
    run_.erase(0, cut);
  }
  if (ends) flushText();
}

void ZtXMLParser::Impl::flushText() {
  if (run_.empty()) return;
  std::string run;
  run.swap(run_);
  reportText(run.data(), run.size());
}

void ZtXMLParser::Impl::reportText(const char* data, std::size_t length) {
  const char* begin = data;
  const char* end = data + length;
  if (!(flags_ & UNTRIMMED)) {
    while (begin != end && isCSpace(*begin)) ++begin;
    while (end != begin && isCSpace(end[-1])) --end;
  }
  if (begin != end) client_.text(convert(begin, static_cast<std::size_t>(end - begin), piece_));
}

void ZtXMLParser::Impl::endCdataSection() {
  struct Closed {
    Impl& parser;
    ~Closed() {
      parser.cdata_.assign("", 0);  // keeps the storage for the next section
      parser.inCData_ = false;
    }
  } closed{*this};
  client_.CData(convert(cdata_.data(), cdata_.length(), cdata_));
}

RWEString ZtXMLParser::Impl::convert(const char* data, std::size_t length) const {
  RWEString converted;
  convert(data, length, converted);
  return converted;
}

const RWEString& ZtXMLParser::Impl::convert(const char* data, std::size_t length,
                                            RWEString& into) const {
  if (!folding_ && !translator_) {
    if (data != into.data()) into.assign(data, length);
    return into;
  }
  RWEString folded;
  if (folding_) {
    folded = ztxml::foldStandIns(data, length);
    data = folded.data();
    length = folded.length();
  }
  if (!translator_) {
    into = std::move(folded);
    return into;
  }
  RWEString translated;
  forEachUtf8Piece(data, length, INT_MAX, [&](const char* piece, std::size_t n) {
    translated += translator_->translate(piece, static_cast<int>(n));
  });
  into = std::move(translated);
  return into;
}

// UTF-8 holds U+0000-U+00FF in one byte or two with the lead 0xC2 or 0xC3.
bool ZtXMLParser::Impl::fitsLatin1(const char* markup, std::size_t length) const {
  const RWEString folded =
      folding_ ? ztxml::foldStandIns(markup, length) : RWEString(markup, length);
  for (std::size_t i = 0; i < folded.length(); ++i) {
    if (static_cast<unsigned char>(folded.data()[i]) >= 0xC4) return false;
  }
  return true;
}

// While an encoding is forced, markup that ISO-8859-1 cannot hold (a name, a
// processing instruction's target, the DOCTYPE) would reach the client with
// "?" in it and be written back as text that no reader takes.
bool ZtXMLParser::Impl::refusedMarkup(const char* markup, std::size_t length) {
  if (!translator_ || fitsLatin1(markup, length)) return false;
  refuseMarkup();
  return true;
}

void ZtXMLParser::Impl::refuseMarkup() { refuse("name not representable in ISO-8859-1"); }

// At the start of the event refused: expat, stopped, moves past it.
void ZtXMLParser::Impl::refuse(const char* why) {
  refusal_ = why;
  errorLine_ = XML_GetCurrentLineNumber(handle_.get());
  errorColumn_ = XML_GetCurrentColumnNumber(handle_.get()) + 1;
  XML_StopParser(handle_.get(), XML_FALSE);
}

bool ZtXMLParser::Impl::droppedReference() {
  XML_Parser handle = handle_.get();
  int offset = 0, size = 0;
  const char* context = XML_GetInputContext(handle, &offset, &size);
  if (context == nullptr) return false;
  const char* start = context + offset;
  const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(handle));
  asciiAt(start, count);  // decides the units
  const std::size_t unit = units_ == MarkupUnits::BYTES ? 1 : 2;
  return entities_.startDrops([&](std::size_t i) {
    const std::size_t at = i * unit;
    return at < count ? asciiAt(start + at, count - at) : -1;
  });
}

bool ZtXMLParser::Impl::refusedMarkup(const char* markup) {
  return translator_ && refusedMarkup(markup, std::strlen(markup));
}

const RWEString& ZtXMLParser::Impl::elementName(const char* raw) {
  if (!(flags_ & TRANSIENT_NAMES)) return *intern(elementNames_, elementCache_, raw);
  return transientName(raw, elementNameScratch_[nameKey(raw) >> (64 - kElementScratchBits)]);
}

const RWEString& ZtXMLParser::Impl::attributeName(const char* raw, std::size_t position) {
  if (!(flags_ & TRANSIENT_NAMES)) return *intern(attributeNames_, attributeCache_, raw);
  if (position == attributeNameScratch_.size()) attributeNameScratch_.emplace_back();
  return transientName(raw, attributeNameScratch_[position]);
}

const RWEString& ZtXMLParser::Impl::transientName(const char* raw, RWEString& scratch) const {
  if (!folding_ && !translator_ && holdsName(scratch, raw)) return scratch;
  return convert(raw, std::strlen(raw), scratch);
}

const RWEString* ZtXMLParser::Impl::intern(NameSet& set, ztxml::NameCacheSlot* cache,
                                           const char* raw) {
  if (translator_ || folding_) return getString(set, convert(raw, std::strlen(raw)));
  // expat reuses its name buffers, so a pointer says nothing by itself: a slot
  // is trusted only when its bytes match too.
  ztxml::NameCacheSlot& slot = cache[nameKey(raw) >> (64 - ztxml::kNameCacheBits)];
  if (slot.raw == raw && holdsName(*slot.name, raw)) return slot.name;
  slot.name = getString(set, RWEString(raw));
  slot.raw = raw;
  return slot.name;
}

const RWEString* ZtXMLParser::Impl::getString(NameSet& set, const RWEString& name) {
  if (const RWEString* found = set.find(&name)) return found;
  interned_.push_back(name);
  RWEString* copy = &interned_.back();
  try {
    set.insert(copy);
  } catch (...) {
    interned_.pop_back();
    throw;
  }
  return copy;
}

// ---- instructions, prolog, references ---------------------------------------

void ZtXMLParser::Impl::installMarkupHandlers() {
  XML_Parser handle = handle_.get();
  if (flags_ & INSTRUCTIONS) XML_SetProcessingInstructionHandler(handle, instructionHandlerCB);
  if (flags_ & PROLOG) {
    XML_SetXmlDeclHandler(handle, xmlDeclHandlerCB);
    // No start handler: its parts would not reach the default handler as written.
    XML_SetEndDoctypeDeclHandler(handle, endDoctypeHandlerCB);
    // Comments and instructions of the internal subset belong to its text.
    if (!(flags_ & (TEXT | CDATA | COMMENTS))) XML_SetCommentHandler(handle, commentHandlerCB);
    if (!(flags_ & INSTRUCTIONS)) {
      XML_SetProcessingInstructionHandler(handle, instructionHandlerCB);
    }
  }
  // expat hands to the default handler what no other handler takes: the
  // internal subset token by token, and the references it leaves unexpanded.
  // The expanding form keeps internal entities expanded as without it.
  if (flags_ & (PROLOG | REFERENCES)) XML_SetDefaultHandlerExpand(handle, defaultHandlerCB);
}

bool ZtXMLParser::Impl::keptInDoctype() {
  if (!doctype_.open()) return false;
  XML_DefaultCurrent(handle_.get());  // the event as written, to defaultHandlerCB
  return true;
}

void ZtXMLParser::Impl::instructionHandlerCB(void* self, const char* target, const char* data) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    if (parser->keptInDoctype() || !(parser->flags_ & INSTRUCTIONS)) return;
    if (parser->refusedMarkup(target)) return;
    parser->client_.processingInstruction(parser->convert(target, std::strlen(target)),
                                          parser->convert(data, std::strlen(data)));
  });
}

void ZtXMLParser::Impl::xmlDeclHandlerCB(void* self, const char* version, const char* encoding,
                                         int standalone) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    // Also called for the text declaration of an external entity, which has
    // no version; none is read, but the client needs none either.
    if (version == nullptr) return;
    if (standalone == 1) parser->entities_.setStandalone();
    parser->client_.xmlDeclaration(
        parser->convert(version, std::strlen(version)),
        encoding != nullptr ? parser->convert(encoding, std::strlen(encoding)) : RWEString(),
        standalone);
  });
}

ztxml::DoctypeText::Convert ZtXMLParser::Impl::converter() {
  return [this](const char* text, std::size_t length) { return convert(text, length); };
}

void ZtXMLParser::Impl::endDoctypeHandlerCB(void* self) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    RWEString text;
    if (!parser->doctype_.end(parser->converter(), text)) {
      parser->refuseMarkup();
      return;
    }
    if (parser->refusedMarkup(text.data(), text.length())) return;
    if (parser->flags_ & REFERENCES) {
      const std::size_t at = parser->doctype_.subsetAt();
      parser->entities_.read(std::string_view(text.data() + at, text.length() - at),
                             parser->doctype_.externalId());
      if (parser->entities_.defaultDrops()) {
        parser->refuse(kDroppedReference);
        return;
      }
    }
    // Converted in place: a large internal subset is not held twice.
    parser->client_.doctype(parser->convert(text.data(), text.length(), text));
  });
}

void ZtXMLParser::Impl::defaultHandlerCB(void* self, const char* data, int length) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    const std::size_t n = static_cast<std::size_t>(length);
    if (parser->doctype_.open()) {
      parser->doctype_.append(data, n);
      return;
    }
    // Before the root, "<!DOCTYPE" is that token; after it, it can be text.
    if (n > 1 && data[0] == '<' && data[1] != '!' && data[1] != '?') parser->rootSeen_ = true;
    if ((parser->flags_ & PROLOG) && !parser->rootSeen_ && !parser->sawDoctype_ && n == 9 &&
        std::memcmp(data, "<!DOCTYPE", 9) == 0) {
      parser->sawDoctype_ = true;
      parser->doctype_.start();
      parser->doctype_.append(data, n);
      return;
    }
    // Outside the DOCTYPE only an unexpanded reference starts with '&' (with
    // TEXT, the predefined and character references go to text).
    const int wanted = REFERENCES | TEXT;
    if ((parser->flags_ & wanted) == wanted && n > 2 && data[0] == '&' && data[n - 1] == ';') {
      if (parser->refusedMarkup(data + 1, n - 2)) return;
      parser->client_.entityReference(parser->convert(data + 1, n - 2));
    }
  });
}

// ---- the public interface ---------------------------------------------------

ZtXMLParser::ZtXMLParser(ZtXMLParserClient& client, int flags) : impl_(new Impl(client, flags)) {}

ZtXMLParser::~ZtXMLParser() { delete impl_; }

int ZtXMLParser::parse(const RWEString& text, int isFinal) {
  return impl_->parse(ztxml::nameView(text), isFinal);
}

int ZtXMLParser::parse(std::string_view text, int isFinal) { return impl_->parse(text, isFinal); }

namespace {

// in.read(), asking in for badbit's exception meanwhile: istream keeps what
// its buffer throws to itself unless asked, and then the cause is lost. The
// caller's own exceptions() is back before anything leaves.
std::streamsize readKeepingCause(std::istream& in, char* piece, std::streamsize room) {
  const std::ios::iostate asked = in.exceptions();
  if (in.bad() || (asked & std::ios::badbit)) return in.read(piece, room).gcount();
  in.exceptions(asked | std::ios::badbit);
  std::streamsize n;
  try {
    n = in.read(piece, room).gcount();
  } catch (...) {
    in.exceptions(asked);
    throw;
  }
  in.exceptions(asked);
  return n;
}

// What a buffer's exception says of why it failed: the system's text for an
// error number, else its own.
std::string causeOf(const std::exception& thrown) {
  if (const auto* system = dynamic_cast<const std::system_error*>(&thrown)) {
    const std::error_category& category = system->code().category();
    if (category == std::generic_category() || category == std::system_category()) {
      return system->code().message();
    }
  }
  return thrown.what();
}

}  // namespace

int ZtXMLParser::parse(std::istream& in, std::size_t pieceBytes) {
  return ztxml::parseStream(*this, in, pieceBytes, nullptr);
}

int ztxml::parseStream(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                       const std::function<bool()>& keepReading) {
  return parsePieces(
      parser, in, pieceBytes,
      [&in](char* piece, std::size_t room) {
        return readKeepingCause(in, piece, static_cast<std::streamsize>(room));
      },
      keepReading);
}

namespace ztxml {

struct StreamReading {
  static int failed(ZtXMLParser& parser, std::uint64_t bytesRead, const std::string& cause) {
    parser.impl_->readFailed(bytesRead, cause);
    return 0;
  }
};

}  // namespace ztxml

int ztxml::parsePieces(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                       const ReadPiece& readPiece, const std::function<bool()>& keepReading) {
  const std::unique_ptr<char[]> piece(new char[pieceBytes]);
  std::uint64_t bytesRead = 0;
  for (;;) {
    if (keepReading && !keepReading()) return 1;
    std::streamsize n;
    try {
      n = readPiece(piece.get(), pieceBytes);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& thrown) {
      if (!in.bad()) throw;  // an exception that in.exceptions() asked for
      return StreamReading::failed(parser, bytesRead, causeOf(thrown));
    }
    if (in.bad()) {
      return StreamReading::failed(parser, bytesRead,
                                   std::make_error_code(std::io_errc::stream).message());
    }
    if (n <= 0) break;
    bytesRead += static_cast<std::uint64_t>(n);
    if (!parser.parse(std::string_view(piece.get(), static_cast<std::size_t>(n)), 0)) return 0;
  }
  return parser.parse(std::string_view(), 1);
}

RWEString ZtXMLParser::errorMessage() const { return impl_->errorMessage(); }

bool ZtXMLParser::readFailed() const { return impl_->readFailed(); }

std::uint64_t ZtXMLParser::errorLine() const { return impl_->errorLine(); }

std::uint64_t ZtXMLParser::errorColumn() const { return impl_->errorColumn(); }
