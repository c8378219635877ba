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
#include <vector>

#include "../foundation/CSpace_p.h"
#include "../foundation/ZtEncoding.h"
#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLAttributeViews.h"
#include "ZtXMLDeclaredEntities_p.h"
#include "ZtXMLDoctype_p.h"
#include "ZtXMLDocumentStart_p.h"
#include "ZtXMLExpatSetup_p.h"
#include "ZtXMLIconvEncoding_p.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLParserPool_p.h"
#include "ZtXMLParser_p.h"
#include "ZtXMLPieces_p.h"
#include "ZtXMLTextRuns_p.h"
#include "ZtXMLTranscoder_p.h"
#include "ZtXMLWindows0Fold_p.h"

const ZtEnvironment ztxml::kParseTrace("ZT_TRACE_XML_PARSE", nullptr);

namespace {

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

// Text converted a piece at a time, so that converting a large comment or
// DOCTYPE holds no whole intermediate copy.
constexpr std::size_t kConvertPiece = std::size_t{1} << 16;

// Appends s[0, n) to `to` with each CR LF pair and each other CR made one LF,
// as expat gives comments to its comment handler; afterCr carries a CR that
// ends one piece over to the next.
void appendLineEndsNormalized(RWEString& to, const char* s, std::size_t n, bool& afterCr) {
  std::size_t at = afterCr && n != 0 && s[0] == '\n' ? 1 : 0;
  if (n != 0) afterCr = false;
  while (at < n) {
    const void* cr = std::memchr(s + at, '\r', n - at);
    const std::size_t upto =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - s) : n;
    to.append(s + at, upto - at);
    if (cr == nullptr) return;
    to += '\n';
    at = upto + 1;
    if (at == n) {
      afterCr = true;
    } else if (s[at] == '\n') {
      ++at;
    }
  }
}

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
  void readFailed(const std::string& message);
  bool readFailed() const { return !readError_.empty(); }
  std::string_view currentMarkup() const;
  std::uint64_t currentMarkupEnd() const;

 private:
  using NameSet = ztxml::NameSet;
  struct ExpatFree {
    void operator()(XML_Parser handle) const { XML_ParserFree(handle); }
  };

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
  // A piece of a comment as written, from "<!--" to "-->", through the default handler.
  void commentPiece(const char* data, std::size_t length);
  void reportComment(RWEString& data);
  void endCdataSection();
  // Runs one callback body, after the text joined so far unless kFlushText
  // is false; an exception is kept for parse() and stops expat.
  template <bool kFlushText = true, class Body>
  void guarded(Body&& body);
  int feed(const char* data, std::size_t length, int isFinal);
  // Sets the parse up as the document's first bytes tell; 0 when it cannot go on.
  int decideStart(const ztxml::DocumentStart& start);
  // Stops the parse for good: the document cannot be converted past the
  // position given (line, and column from 1).
  int conversionFailed(const std::string& why, std::uint64_t line, std::uint64_t column);
  int feedDocument(const char* data, std::size_t length, int isFinal);
  static bool endsTooSoon(int code);
  int feedExpat(const char* data, std::size_t length, int isFinal);
  // Keeps expat's current position as the error's, unless a refusal kept
  // its own; returns 0.
  int failed();
  // expat's current position as the error's, its columns in characters.
  void keepPosition();
  // After an error: the text joined so far goes out, the open parts are dropped.
  void stopped();
  void reportText(const char* data, std::size_t length);
  void flushText() { runs_.flush(); }
  static void reportTextCB(void* self, const char* data, std::size_t length) {
    static_cast<Impl*>(self)->reportText(data, length);
  }
  // Drops what an open run, CDATA section, comment or start tag gathered.
  void forgetOpenItems();

  // The string as the client sees it: folded, then translated, as configured.
  RWEString convert(const char* data, std::size_t length) const;
  // The same in into, whose storage is reused; data may lie in into.
  const RWEString& convert(const char* data, std::size_t length, RWEString& into) const;
  // One piece of text (UTF-8, whole characters) folded and translated.
  RWEString convertPiece(const char* piece, std::size_t length) const;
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
  // The value as the client gets it: expat's own string, or converted into
  // a scratch string by its position.
  std::string_view attributeValue(const char* raw, std::size_t position);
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
  // The open start tag's attributes, handed over as views; the list is
  // built from them only for clients that take ZtNamedValuePairs.
  std::vector<ztxml::XMLAttributeView> attributeViews_;
  std::deque<RWEString> attributeValueScratch_;  // converted values; grows without moving them
  ZtNamedValuePairs attributes_;
  // Under TRANSIENT_NAMES, the names reported last: element names by a key
  // of their pointer and first byte, attribute names by position.
  RWEString elementNameScratch_[1 << kElementScratchBits];
  std::deque<RWEString> attributeNameScratch_;  // grows without moving its strings
  ztxml::DeclaredEncoding encoding_;            // what the document's declaration asks for
  ztxml::TextRuns runs_;
  std::exception_ptr thrown_;
  std::uint64_t errorLine_;
  std::uint64_t errorColumn_;
  std::string readError_;           // why the stream could not be read, or empty
  ztxml::DocumentStartHold start_;  // the document's first bytes until they tell how to read it
  // Converts the document to UTF-8 for expat, for an encoding expat's
  // converter cannot carry; null otherwise.
  std::unique_ptr<ztxml::Utf8Transcoder> transcoder_;
  std::string conversionError_;   // why the document could not be converted, or empty
  ztxml::IconvReading declared_;  // how iconv reads the encoding declared, when expat's map does
  // With PROLOG and TEXT, comments come as written through the default
  // handler, which expat gives them without a copy of its own (with a comment
  // handler a large comment was held three times: expat's input, its copy,
  // ours). Every other token that could hold "<!--" then has a handler of its
  // own (instructions, the XML declaration, the DOCTYPE, text, CDATA), so a
  // piece that starts with it starts a comment.
  const bool commentsAsWritten_;
  bool inComment_ = false;         // between a comment's first piece and its last
  bool commentAfterCr_ = false;    // the comment's last piece so far ended in CR
  std::size_t commentDashes_ = 0;  // its '-' at the end of that piece, not yet taken
  RWEString comment_;              // its content so far, line ends normalized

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
      done_(false),
      refusal_(nullptr),
      names_(ztxml::takeParserNames()),
      interned_(names_->interned),
      elementNames_(names_->elements),
      attributeNames_(names_->attributes),
      elementCache_(names_->elementCache),
      attributeCache_(names_->attributeCache),
      runs_(reportTextCB, this, (flags & UNTRIMMED) != 0),
      errorLine_(0),
      errorColumn_(0),
      commentsAsWritten_((flags & (PROLOG | TEXT)) == (PROLOG | TEXT)) {
  XML_Parser handle = handle_.get();
  encoding_.declared = &declared_;
  if (handle != nullptr) ztxml::readUnknownEncodings(handle, encoding_);
  if (const char* forced = ztxml::forceEncoding(handle)) {
    // The family's encodings reach expat through the unknown-encoding handler
    // and are read as bytes; the names expat knows leave it telling UTF-16 by
    // the first bytes.
    if (std::strncmp(forced, "ZT-", 3) == 0) runs_.setUnits(ztxml::MarkupUnits::BYTES);
    translator_.reset(new ZtEncoding(ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1));
  }
  if (handle == nullptr) return;
  if (translator_) start_.skipJudging();  // a forced encoding is read whatever the document says
  XML_SetUserData(handle, this);
  if (flags_ & ELEMENTS) XML_SetElementHandler(handle, startElementHandlerCB, endElementHandlerCB);
  if (flags_ & TEXT) XML_SetCharacterDataHandler(handle, characterDataHandlerCB);
  // With TEXT alone too: the text joiner must know where '<' and '&' are characters.
  if (flags_ & (TEXT | CDATA | CDATA_BOUNDS)) {
    XML_SetCdataSectionHandler(handle, startCdataSectionHandlerCB, endCdataSectionHandlerCB);
  }
  if ((flags_ & (TEXT | CDATA | COMMENTS)) && !commentsAsWritten_) {
    XML_SetCommentHandler(handle, commentHandlerCB);
  }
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
  if (ztxml::parseTraceLevel() >= 2) {
    ZtTraceStatic::output("ZtXMLParser::parse()", RWEString(text.data(), text.size()).data());
  }
  if (!handle_ || readFailed()) return 0;
  // An empty view may carry no pointer at all; the pieces are copied with memcpy.
  if (text.data() == nullptr) text = std::string_view("", 0);
  if (!start_.holding()) return feed(text.data(), text.size(), isFinal);
  return start_.take(
      text.data(), text.size(), isFinal != 0,
      [this](const ztxml::DocumentStart& start) { return decideStart(start); },
      [this](const char* data, std::size_t length, int final) {
        return feed(data, length, final);
      });
}

int ZtXMLParser::Impl::decideStart(const ztxml::DocumentStart& start) {
  declared_ = start.declared;
  if (start.verdict == ztxml::DocumentStart::REFUSED) {
    return conversionFailed(
        std::string(XML_ErrorString(XML_ERROR_UNKNOWN_ENCODING)) + " (" + start.refusal + ")", 1,
        1);
  }
  if (start.verdict == ztxml::DocumentStart::CONVERT) {
    transcoder_.reset(new ztxml::Utf8Transcoder(start.source, start.splits));
    if (!transcoder_->opened()) {
      return conversionFailed("iconv cannot convert " + start.source + " to UTF-8", 1, 1);
    }
    // expat reads UTF-8 whatever the declaration says, markup as bytes.
    XML_SetEncoding(handle_.get(), "UTF-8");
    runs_.setUnits(ztxml::MarkupUnits::BYTES);
  }
  return 1;
}

int ZtXMLParser::Impl::conversionFailed(const std::string& why, std::uint64_t line,
                                        std::uint64_t column) {
  conversionError_ = why;
  errorLine_ = line;
  errorColumn_ = column;
  done_ = true;
  stopped();
  return 0;
}

int ZtXMLParser::Impl::feed(const char* data, std::size_t length, int isFinal) {
  if (!conversionError_.empty()) return 0;
  if (!transcoder_ || done_) return feedDocument(data, length, isFinal);
  if (isFinal) done_ = true;
  const auto toExpat = [this](const char* utf8, std::size_t n, bool final) {
    if (!feedExpat(utf8, n, final)) return false;
    // expat's errors from here on lie on its current line or after it.
    transcoder_->forgetBefore(XML_GetCurrentLineNumber(handle_.get()));
    return true;
  };
  if (transcoder_->convert(data, length, isFinal != 0, toExpat)) return 1;
  if (transcoder_->error().empty()) return 0;  // expat's error, kept
  // expat may hold back the end of what it was given: it reads that first, as
  // the document's end, and an error it finds there comes before this one.
  if (!feedExpat("", 0, 1) && !endsTooSoon(XML_GetErrorCode(handle_.get()))) return 0;
  return conversionFailed(transcoder_->error(), transcoder_->line(), transcoder_->column() + 1);
}

// The errors of a document cut short, which a document cut where it could not
// be converted meets without being malformed before.
bool ZtXMLParser::Impl::endsTooSoon(int code) {
  return code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN ||
         code == XML_ERROR_PARTIAL_CHAR || code == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

int ZtXMLParser::Impl::feedDocument(const char* data, std::size_t length, int isFinal) {
  if (done_) {
    // expat refuses the input and keeps its error for errorMessage().
    XML_Parse(handle_.get(), data, static_cast<int>(length < INT_MAX ? length : INT_MAX), isFinal);
    return failed();
  }
  if (isFinal) done_ = true;
  return feedExpat(data, length, isFinal);
}

int ZtXMLParser::Impl::feedExpat(const char* data, std::size_t length, int isFinal) {
  // Every report comes from expat, once it has the first bytes (or all there are).
  if (runs_.units() == ztxml::MarkupUnits::UNDECIDED) runs_.setUnits(start_.units());
  fedBytes_ += length;
  const int fed =
      feedInPieces(data, length, isFinal, INT_MAX, [this](const char* piece, int n, int final) {
        return XML_Parse(handle_.get(), piece, n, final) == XML_STATUS_OK;
      });
  // Nothing can continue the text joined so far: it goes out (flushed first).
  if (isFinal && fed) guarded([] {});
  if (!fed || thrown_) {
    failed();
    stopped();
  }
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  return fed;
}

void ZtXMLParser::Impl::stopped() {
  guarded([] {});
  done_ = true;
  forgetOpenItems();
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
}

int ZtXMLParser::Impl::failed() {
  if (refusal_ == nullptr) keepPosition();  // else where refuse() found it
  return 0;
}

void ZtXMLParser::Impl::keepPosition() {
  XML_Parser handle = handle_.get();
  errorLine_ = XML_GetCurrentLineNumber(handle);
  errorColumn_ = XML_GetCurrentColumnNumber(handle) + 1;
  // expat counts code points; a converted document's columns count characters.
  const XML_Index at = XML_GetCurrentByteIndex(handle);
  if (transcoder_ && at >= 0) {
    errorColumn_ -= transcoder_->splitBefore(errorLine_, static_cast<std::uint64_t>(at));
  }
}

void ZtXMLParser::Impl::readFailed(const std::string& message) {
  readError_ = message;
  errorLine_ = 0;
  errorColumn_ = 0;
  done_ = true;
  forgetOpenItems();
}

void ZtXMLParser::Impl::forgetOpenItems() {
  inCData_ = false;
  inSection_ = false;
  cdata_.assign("", 0);
  runs_.clear();
  attributeViews_.clear();
  attributes_.clear();
  inComment_ = false;
  commentAfterCr_ = false;
  commentDashes_ = 0;
  comment_ = RWEString();
}

std::string_view ZtXMLParser::Impl::currentMarkup() const {
  int offset = 0, size = 0;
  const char* context = XML_GetInputContext(handle_.get(), &offset, &size);
  const int count = XML_GetCurrentByteCount(handle_.get());
  if (context == nullptr || count <= 0 || count > size - offset) return {};
  return {context + offset, static_cast<std::size_t>(count)};
}

std::uint64_t ZtXMLParser::Impl::currentMarkupEnd() const {
  const XML_Index at = XML_GetCurrentByteIndex(handle_.get());
  const int count = XML_GetCurrentByteCount(handle_.get());
  return static_cast<std::uint64_t>(at < 0 ? 0 : at) + static_cast<std::uint64_t>(count);
}

RWEString ZtXMLParser::Impl::errorMessage() const {
  RWEString message;
  if (readFailed()) {
    message = readError_.c_str();
  } else if (!conversionError_.empty()) {
    message = conversionError_.c_str();
    message += " at line ";
    message.appendFormat(RWEString::formatInt, static_cast<int>(errorLine_));
  } else if (!handle_) {
    message = "Internal - Failed to create parser";
  } else {
    XML_Parser handle = handle_.get();
    message = ztxml::expatErrorMessage(
        handle, refusal_, encoding_,
        refusal_ != nullptr ? errorLine_ : XML_GetCurrentLineNumber(handle));
  }
  if (ztxml::parseTraceLevel() != 0)
    ZtTraceStatic::output("ZtXMLParser::errorMessage()", message.data());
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
    Impl& parser;
    ~Emptied() {
      // A large converted value's storage goes; a small one's serves the next tag.
      const std::size_t converted =
          std::min(parser.attributeViews_.size(), parser.attributeValueScratch_.size());
      for (std::size_t i = 0; i < converted; ++i) {
        RWEString& value = parser.attributeValueScratch_[i];
        if (value.capacity() > ztxml::TextRuns::kRunPiece) value = RWEString();
      }
      parser.attributeViews_.clear();
      parser.attributes_.clear();
    }
  } emptied{*this};
  if (refusedMarkup(name)) return;
  if ((flags_ & REFERENCES) && entities_.mayDrop() && droppedReference()) {
    refuse(kDroppedReference);
    return;
  }
  for (const char** a = attributes; a[0] != nullptr; a += 2) {
    if (refusedMarkup(a[0])) return;
  }
  for (const char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
    const std::size_t position = attributeViews_.size();
    const RWEString& attribute = attributeName(a[0], position);
    attributeViews_.push_back({&attribute, attributeValue(a[1], position)});
  }
  client_.startElementViews(
      elementName(name),
      ztxml::XMLAttributeViews(attributeViews_.data(), attributeViews_.size(), attributes_));
}

void ZtXMLParser::Impl::endElement(const char* name) {
  // Interned, the same text as a fresh one, without making it.
  client_.endElement(elementName(name));
}

void ZtXMLParser::Impl::comment(const char* data) {
  if (keptInDoctype() || !(flags_ & (TEXT | CDATA | COMMENTS))) return;
  client_.comment(convert(data, std::strlen(data)));
}

// A comment comes whole, or (in a document that expat converts) in pieces of
// its conversion buffer. Its content holds no "--", so the first "-->" after
// the opening ends it; the dashes that end a piece wait for the next to tell.
void ZtXMLParser::Impl::commentPiece(const char* data, std::size_t length) {
  if (!inComment_) {
    inComment_ = true;
    data += 4;  // "<!--"
    length -= 4;
    comment_.reserve(length);  // a whole comment, mostly: copied once, never regrown
  }
  std::string joined;
  if (commentDashes_ != 0) {
    joined.assign(commentDashes_, '-').append(data, length);
    data = joined.data();
    length = joined.size();
    commentDashes_ = 0;
  }
  const bool ends = length >= 3 && std::memcmp(data + length - 3, "-->", 3) == 0;
  if (ends) {
    length -= 3;
  } else {
    while (length != 0 && data[length - 1] == '-') {
      --length;
      ++commentDashes_;
    }
  }
  appendLineEndsNormalized(comment_, data, length, commentAfterCr_);
  if (!ends) return;
  inComment_ = false;
  commentAfterCr_ = false;
  reportComment(comment_);
}

void ZtXMLParser::Impl::reportComment(RWEString& data) {
  struct Reported {
    RWEString& data;
    // A large comment's storage goes; a small one's serves the next.
    ~Reported() {
      if (data.capacity() > ztxml::TextRuns::kRunPiece) {
        data = RWEString();
      } else {
        data.assign("", 0);
      }
    }
  } reported{data};
  client_.comment(convert(data.data(), data.length(), data));
}

void ZtXMLParser::Impl::characterData(const char* data, int length) {
  if (inCData_) {
    cdata_.append(data, static_cast<std::size_t>(length));
    return;
  }
  runs_.add(handle_.get(), data, length, inSection_);
}

void ZtXMLParser::Impl::reportText(const char* data, std::size_t length) {
  std::string_view text(data, length);
  if (!(flags_ & UNTRIMMED)) text = trimmedCSpace(text);
  if (!text.empty()) client_.text(convert(text.data(), text.size(), piece_));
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

RWEString ZtXMLParser::Impl::convertPiece(const char* piece, std::size_t length) const {
  RWEString folded;
  if (encoding_.folding) {
    folded = ztxml::foldStandIns(piece, length);
    if (!translator_) return folded;
    piece = folded.data();
    length = folded.length();
  }
  return translator_->translate(piece, static_cast<int>(length));
}

const RWEString& ZtXMLParser::Impl::convert(const char* data, std::size_t length,
                                            RWEString& into) const {
  const bool converts = encoding_.folding || translator_;
  if (converts && length <= kConvertPiece) {  // most strings: one piece, into into's storage
    const RWEString converted = convertPiece(data, length);
    into.assign(converted.data(), converted.length());
    return into;
  }
  if (data != into.data() || length != into.length()) into.assign(data, length);
  if (!converts) return into;
  // A long text is converted in place, a piece at a time, each written back
  // over bytes read already: a stand-in folds to one ASCII byte and most
  // characters translate to one. A transliteration can be longer ("(TM)" for
  // U+2122); from a piece that no longer fits on, the rest is gathered beside.
  char* const text = &into[0];
  std::size_t written = 0;
  RWEString beside;
  forEachUtf8Piece(text, length, kConvertPiece, [&](const char* piece, std::size_t n) {
    const std::size_t read = static_cast<std::size_t>(piece - text) + n;
    const RWEString converted = convertPiece(piece, n);
    if (beside.isNull() && written + converted.length() <= read) {
      std::memmove(text + written, converted.data(), converted.length());
      written += converted.length();
    } else {
      beside += converted;
    }
  });
  into.remove(written);
  into += beside;
  return into;
}

// UTF-8 holds U+0000-U+00FF in one byte or two with the lead 0xC2 or 0xC3.
bool ZtXMLParser::Impl::fitsLatin1(const char* markup, std::size_t length) const {
  RWEString folded;
  if (encoding_.folding) {
    folded = ztxml::foldStandIns(markup, length);
    markup = folded.data();
    length = folded.length();
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<unsigned char>(markup[i]) >= 0xC4) return false;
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
  keepPosition();
  XML_StopParser(handle_.get(), XML_FALSE);
}

bool ZtXMLParser::Impl::droppedReference() {
  XML_Parser handle = handle_.get();
  int offset = 0, size = 0;
  const char* context = XML_GetInputContext(handle, &offset, &size);
  if (context == nullptr) return false;
  const char* start = context + offset;
  const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(handle));
  const std::size_t unit = runs_.units() == ztxml::MarkupUnits::BYTES ? 1 : 2;
  return entities_.startDrops([&](std::size_t i) {
    const std::size_t at = i * unit;
    return at < count ? runs_.asciiAt(start + at, count - at) : -1;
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

std::string_view ZtXMLParser::Impl::attributeValue(const char* raw, std::size_t position) {
  const std::size_t length = std::strlen(raw);
  if (!encoding_.folding && !translator_) return {raw, length};
  if (position == attributeValueScratch_.size()) attributeValueScratch_.emplace_back();
  return ztxml::nameView(convert(raw, length, attributeValueScratch_[position]));
}

const RWEString& ZtXMLParser::Impl::transientName(const char* raw, RWEString& scratch) const {
  if (!encoding_.folding && !translator_ && holdsName(scratch, raw)) return scratch;
  return convert(raw, std::strlen(raw), scratch);
}

const RWEString* ZtXMLParser::Impl::intern(NameSet& set, ztxml::NameCacheSlot* cache,
                                           const char* raw) {
  if (translator_ || encoding_.folding) return getString(set, convert(raw, std::strlen(raw)));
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
  if (!encoding_.folding && !translator_) return nullptr;
  return [this](const char* text, std::size_t length) { return convert(text, length); };
}

void ZtXMLParser::Impl::endDoctypeHandlerCB(void* self) {
  Impl* parser = static_cast<Impl*>(self);
  parser->guarded([=] {
    // Judged as read: translated, what ISO-8859-1 lacks is a '?' already.
    const RWEString& read = parser->doctype_.text();
    if (parser->refusedMarkup(read.data(), read.length())) return;
    ztxml::DoctypeText::ReadSubset readSubset;
    if (parser->flags_ & REFERENCES) {
      readSubset = [parser](std::string_view subset, bool externalId) {
        parser->entities_.read(subset, externalId);
      };
    }
    RWEString text;
    if (!parser->doctype_.end(parser->converter(), readSubset, text)) {
      parser->refuseMarkup();
      return;
    }
    if ((parser->flags_ & REFERENCES) && parser->entities_.defaultDrops()) {
      parser->refuse(kDroppedReference);
      return;
    }
    parser->client_.doctype(text);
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
    if (parser->commentsAsWritten_ &&
        (parser->inComment_ || (n >= 4 && std::memcmp(data, "<!--", 4) == 0))) {
      parser->commentPiece(data, n);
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

// in.read(), asking in for badbit's exception meanwhile: istream keeps what
// its buffer throws to itself unless asked, and then the cause is lost. The
// caller's own exceptions() is back before anything leaves.
std::streamsize ztxml::readStreamPiece(std::istream& in, char* piece, std::size_t size) {
  const auto room = static_cast<std::streamsize>(size);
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

namespace {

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
  return parsePieces(parser, in, pieceBytes, streamPieces(in), keepReading);
}

ztxml::ReadPiece ztxml::streamPieces(std::istream& in) {
  return [&in](char* piece, std::size_t room) { return readStreamPiece(in, piece, room); };
}

namespace ztxml {

struct StreamReading {
  static void failed(ZtXMLParser& parser, const std::string& message) {
    parser.impl_->readFailed(message);
  }
};

struct MarkupReading {
  static const ZtXMLParser::Impl& impl(const ZtXMLParser& parser) { return *parser.impl_; }
};

}  // namespace ztxml

void ztxml::failReading(ZtXMLParser& parser, const std::string& message) {
  StreamReading::failed(parser, message);
}

std::string_view ztxml::currentMarkup(const ZtXMLParser& parser) {
  return MarkupReading::impl(parser).currentMarkup();
}

std::uint64_t ztxml::currentMarkupEnd(const ZtXMLParser& parser) {
  return MarkupReading::impl(parser).currentMarkupEnd();
}

ztxml::StreamFeed::StreamFeed(Parse parse, Fail fail, std::istream& in, std::size_t pieceBytes,
                              ReadPiece readPiece)
    : parse_(std::move(parse)),
      fail_(std::move(fail)),
      in_(in),
      pieceBytes_(pieceBytes),
      readPiece_(std::move(readPiece)),
      piece_(new char[pieceBytes]) {}

ztxml::StreamFeed::StreamFeed(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                              ReadPiece readPiece)
    : StreamFeed(
          [&parser](std::string_view piece, int isFinal) { return parser.parse(piece, isFinal); },
          [&parser](const std::string& message) { StreamReading::failed(parser, message); }, in,
          pieceBytes, std::move(readPiece)) {}

std::string ztxml::readErrorMessage(std::uint64_t bytesRead, const std::exception* thrown) {
  return "read error after byte " + std::to_string(bytesRead) + ": " +
         (thrown != nullptr ? causeOf(*thrown)
                            : std::make_error_code(std::io_errc::stream).message());
}

int ztxml::StreamFeed::failed(const std::exception* thrown) {
  fail_(readErrorMessage(bytesRead_, thrown));
  return 0;
}

int ztxml::StreamFeed::next() {
  more_ = false;
  std::streamsize n;
  try {
    n = readPiece_(piece_.get(), pieceBytes_);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& thrown) {
    if (!in_.bad()) throw;  // an exception that in.exceptions() asked for
    return failed(&thrown);
  }
  if (in_.bad()) return failed(nullptr);
  if (n <= 0) return parse_(std::string_view(), 1);
  bytesRead_ += static_cast<std::uint64_t>(n);
  more_ = parse_(std::string_view(piece_.get(), static_cast<std::size_t>(n)), 0) != 0;
  return more_ ? 1 : 0;
}

int ztxml::parsePieces(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                       const ReadPiece& readPiece, const std::function<bool()>& keepReading) {
  StreamFeed feed(parser, in, pieceBytes, readPiece);
  int parsed = 1;
  while (feed.more()) {
    if (keepReading && !keepReading()) return 1;
    parsed = feed.next();
  }
  return parsed;
}

RWEString ZtXMLParser::errorMessage() const { return impl_->errorMessage(); }

bool ZtXMLParser::readFailed() const { return impl_->readFailed(); }

std::uint64_t ZtXMLParser::errorLine() const { return impl_->errorLine(); }

std::uint64_t ZtXMLParser::errorColumn() const { return impl_->errorColumn(); }
