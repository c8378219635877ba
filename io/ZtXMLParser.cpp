#include "ZtXMLParser.h"

#include <expat.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "../foundation/CSpace_p.h"
#include "../foundation/ZtEncoding.h"
#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLEncoding.h"
#include "ZtXMLIconvEncoding_p.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLPieces_p.h"

namespace {

const ZtEnvironment TRACEFLAG("ZT_TRACE_XML_PARSE", nullptr);
const ZtEnvironment TRACE_ENCODING("ZT_TRACE_ENCODING", nullptr);
const ZtEnvironment __envXML("ZT_XML_ENCODING", nullptr);

const char* const known_encodings[] = {"UTF-8",      "US-ASCII",     "ISO-8859-1", "ZT-RAW8",
                                       "ZT-WINDOWS", "ZT-WINDOWS-0", nullptr};

const char kWindows0[] = "ZT-WINDOWS-0";

bool isKnownEncoding(const char* name) {
  for (const char* const* known = known_encodings; *known != nullptr; ++known) {
    if (std::strcmp(name, *known) == 0) return true;
  }
  return false;
}

// The code points that ZT-WINDOWS-0's stand-in bytes have in code page 1252,
// with the ASCII character each stands for: where the two maps differ.
struct Fold {
  int codePoint;
  char ascii;
};
struct FoldTable {
  Fold folds[32];
  int count = 0;
  FoldTable() {
    XML_Encoding windows, windows0;
    XMLEncoding_ZtWindows(&windows);
    XMLEncoding_ZtWindows0(&windows0);
    for (int b = 0x80; b < 0x100; ++b) {
      if (windows.map[b] != windows0.map[b]) {
        folds[count++] = {windows.map[b], static_cast<char>(windows0.map[b])};
      }
    }
  }
  char find(int codePoint) const {
    for (int i = 0; i < count; ++i) {
      if (folds[i].codePoint == codePoint) return folds[i].ascii;
    }
    return 0;
  }
};

// expat hands over well-formed UTF-8, so sequences are complete.
RWEString foldStandIns(const char* data, std::size_t length) {
  static const FoldTable table;
  RWEString out;
  out.reserve(length);
  for (std::size_t i = 0; i < length;) {
    const unsigned char lead = static_cast<unsigned char>(data[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (n > 1 && i + n <= length) {
      int cp = lead & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (data[i + k] & 0x3F);
      if (const char ascii = table.find(cp)) {
        out += ascii;
        i += n;
        continue;
      }
    }
    out.append(data + i, n);
    i += n;
  }
  return out;
}

// The encoding that "ZT_XML_ENCODING" forces, or null.
const char* forcedEncoding() {
  const char* name = __envXML.value();
  return name != nullptr && isKnownEncoding(name) ? name : nullptr;
}

}  // namespace

void ZtXMLParser::ExpatFree::operator()(XML_ParserStruct* handle) const { XML_ParserFree(handle); }

ZtXMLParser::ZtXMLParser(ZtXMLParserClient& client, int flags)
    : client_(client),
      handle_(XML_ParserCreate(nullptr)),
      flags_(flags),
      inCData_(false),
      folding_(false),
      done_(false),
      elementNames_(kNameSetBuckets),
      attributeNames_(kNameSetBuckets),
      units_(MarkupUnits::UNDECIDED) {
  XML_Parser handle = handle_.get();
  if (handle != nullptr) {
    // The family's handler, except that ZT-WINDOWS-0 is read through the
    // ZT-WINDOWS map (expat refuses its own) and folded afterwards; then
    // whatever iconv converts.
    XML_SetUnknownEncodingHandler(
        handle,
        [](void* self, const XML_Char* name, XML_Encoding* info) -> int {
          ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
          if (std::strcmp(name, kWindows0) == 0) {
            parser->folding_ = true;
            return XMLEncoding_ZtWindows(info);
          }
          return XMLEncoding_ZantrelixDefined(self, name, info) ||
                 ztxml::iconvEncoding(name, info, parser->encodingRefusal_);
        },
        this);
  }
  if (const char* forced = forcedEncoding()) {
    if (TRACE_ENCODING.level() != 0) {
      ZtTraceStatic::output("ZtXMLParser::ZtXMLParser()",
                            (RWEString("Using encoding ") + forced).data());
    }
    if (handle != nullptr) XML_SetEncoding(handle, forced);
    units_ = MarkupUnits::BYTES;  // every encoding that can be forced is 8-bit
    translator_.reset(new ZtEncoding(ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1));
  }
  if (handle == nullptr) return;
  XML_SetUserData(handle, this);
  if (flags_ & ELEMENTS) XML_SetElementHandler(handle, startElementHandlerCB, endElementHandlerCB);
  if (flags_ & TEXT) XML_SetCharacterDataHandler(handle, characterDataHandlerCB);
  if (flags_ & CDATA) {
    XML_SetCdataSectionHandler(handle, startCdataSectionHandlerCB, endCdataSectionHandlerCB);
  }
  if (flags_ & (TEXT | CDATA | COMMENTS)) XML_SetCommentHandler(handle, commentHandlerCB);
}

ZtXMLParser::~ZtXMLParser() { handle_.reset(); }

int ZtXMLParser::parse(const RWEString& text, int isFinal) {
  if (TRACEFLAG.level() >= 2) ZtTraceStatic::output("ZtXMLParser::parse()", text.data());
  if (!handle_) return 0;
  return feed(text.data(), text.length(), isFinal);
}

int ZtXMLParser::feed(const char* data, std::size_t length, int isFinal) {
  if (done_) {
    // expat refuses the input and keeps its error for errorMessage().
    XML_Parse(handle_.get(), data, static_cast<int>(length < INT_MAX ? length : INT_MAX), isFinal);
    return 0;
  }
  if (isFinal) {
    done_ = true;
    if (pending_.empty()) return feedExpat(data, length, 1);
    pending_.append(data, length);
    std::string all;
    all.swap(pending_);
    return feedExpat(all.data(), all.size(), 1);
  }
  if (units_ == MarkupUnits::UNDECIDED) {
    if (pending_.size() + length < 2) {
      pending_.append(data, length);
      return 1;
    }
    const auto byte = [&](std::size_t i) {
      return static_cast<unsigned char>(i < pending_.size() ? pending_[i]
                                                            : data[i - pending_.size()]);
    };
    units_ = markupUnitsOf(byte(0), byte(1));
  }
  if (units_ != MarkupUnits::BYTES) return feedUtf16(data, length);
  // Only text can be cut badly: anything up to a '<' is complete text, and
  // whatever follows the last '<' waits until the next piece comes.
  const char* first = static_cast<const char*>(std::memchr(data, '<', length));
  if (first == nullptr) {
    pending_.append(data, length);
    return 1;
  }
  const char* last = lastLessThan(data, length);
  std::size_t head = first + 1 - data;
  if (!pending_.empty()) {
    pending_.append(data, head);
    std::string joined;
    joined.swap(pending_);
    if (!feedExpat(joined.data(), joined.size(), 0)) return 0;
  } else {
    head = 0;
  }
  if (last + 1 > data + head && !feedExpat(data + head, last + 1 - (data + head), 0)) return 0;
  pending_.assign(last + 1, data + length - (last + 1));
  return 1;
}

// A byte order mark, or else a zero byte first (big-endian) or second
// (little-endian): no document in an 8-bit encoding starts with one.
ZtXMLParser::MarkupUnits ZtXMLParser::markupUnitsOf(unsigned char first, unsigned char second) {
  if (first == 0xFE && second == 0xFF) return MarkupUnits::UTF16_BE;
  if (first == 0xFF && second == 0xFE) return MarkupUnits::UTF16_LE;
  if (first == 0) return MarkupUnits::UTF16_BE;
  if (second == 0) return MarkupUnits::UTF16_LE;
  return MarkupUnits::BYTES;
}

// Everything passes through pending_, and what goes on to expat ends just
// after a whole '<' unit, so pending_ always starts at an even offset of the
// document and holds no '<' before the new piece.
int ZtXMLParser::feedUtf16(const char* data, std::size_t length) {
  const std::size_t checked = pending_.size();
  pending_.append(data, length);
  const std::size_t cut = afterLastUtf16LessThan(pending_.data(), pending_.size(), checked,
                                                 units_ == MarkupUnits::UTF16_LE);
  if (cut == 0) return 1;
  std::string ready;
  ready.swap(pending_);
  pending_.assign(ready, cut, std::string::npos);
  return feedExpat(ready.data(), cut, 0);
}

int ZtXMLParser::feedExpat(const char* data, std::size_t length, int isFinal) {
  const int fed =
      feedInPieces(data, length, isFinal, INT_MAX, [this](const char* piece, int n, int final) {
        return XML_Parse(handle_.get(), piece, n, final) == XML_STATUS_OK;
      });
  if (!fed || thrown_) {
    done_ = true;
    inCData_ = false;
    cdata_.assign("", 0);
    attributes_.clear();
  }
  if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
  return fed;
}

RWEString ZtXMLParser::errorMessage() const {
  RWEString message;
  if (!handle_) {
    message = "Internal - Failed to create parser";
  } else {
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(handle_.get()));
    if (text != nullptr) message = text;
    if (!encodingRefusal_.empty()) message += " (" + encodingRefusal_ + ")";
    message += " at line ";
    message.appendFormat(RWEString::formatInt,
                         static_cast<int>(XML_GetCurrentLineNumber(handle_.get())));
  }
  if (TRACEFLAG.level() != 0) ZtTraceStatic::output("ZtXMLParser::errorMessage()", message.data());
  return message;
}

template <class Body>
void ZtXMLParser::guarded(Body&& body) {
  if (thrown_) return;  // expat may still report an event or two after a stop
  try {
    body();
  } catch (...) {
    thrown_ = std::current_exception();
    XML_StopParser(handle_.get(), XML_FALSE);
  }
}

void ZtXMLParser::startElementHandlerCB(void* self, const char* name, const char** attributes) {
  ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
  parser->guarded([=] { parser->startElement(name, attributes); });
}

void ZtXMLParser::endElementHandlerCB(void* self, const char* name) {
  ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
  parser->guarded([=] { parser->endElement(name); });
}

void ZtXMLParser::characterDataHandlerCB(void* self, const char* data, int length) {
  ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
  parser->guarded([=] { parser->characterData(data, length); });
}

void ZtXMLParser::commentHandlerCB(void* self, const char* data) {
  ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
  parser->guarded([=] { parser->comment(data); });
}

void ZtXMLParser::startCdataSectionHandlerCB(void* self) {
  static_cast<ZtXMLParser*>(self)->inCData_ = true;
}

void ZtXMLParser::endCdataSectionHandlerCB(void* self) {
  ZtXMLParser* parser = static_cast<ZtXMLParser*>(self);
  parser->guarded([=] { parser->endCdataSection(); });
}

void ZtXMLParser::startElement(const char* name, const char** attributes) {
  struct Emptied {
    ZtNamedValuePairs& list;
    ~Emptied() { list.clear(); }
  } emptied{attributes_};
  for (const char** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2) {
    const RWEString* attributeName = intern(attributeNames_, attributeCache_, a[0]);
    if (translator_ || folding_) {
      const RWEString value = convert(a[1], std::strlen(a[1]));
      attributes_.append(attributeName, value.data(), value.length());
    } else {
      attributes_.append(attributeName, a[1], std::strlen(a[1]));
    }
  }
  client_.startElement(*intern(elementNames_, elementCache_, name), attributes_);
}

void ZtXMLParser::endElement(const char* name) {
  // The interned copy: the same text as a fresh one, without making it.
  client_.endElement(*intern(elementNames_, elementCache_, name));
}

void ZtXMLParser::comment(const char* data) { client_.comment(convert(data, std::strlen(data))); }

void ZtXMLParser::characterData(const char* data, int length) {
  if (inCData_) {
    cdata_.append(data, static_cast<std::size_t>(length));
    return;
  }
  const char* begin = data;
  const char* end = data + length;
  if (!(flags_ & UNTRIMMED)) {
    while (begin != end && isCSpace(*begin)) ++begin;
    while (end != begin && isCSpace(end[-1])) --end;
  }
  if (begin != end) client_.text(convert(begin, static_cast<std::size_t>(end - begin), piece_));
}

void ZtXMLParser::endCdataSection() {
  struct Closed {
    ZtXMLParser& parser;
    ~Closed() {
      parser.cdata_.assign("", 0);  // keeps the storage for the next section
      parser.inCData_ = false;
    }
  } closed{*this};
  client_.CData(convert(cdata_.data(), cdata_.length(), cdata_));
}

RWEString ZtXMLParser::convert(const char* data, std::size_t length) const {
  RWEString converted;
  convert(data, length, converted);
  return converted;
}

const RWEString& ZtXMLParser::convert(const char* data, std::size_t length, RWEString& into) const {
  if (!folding_ && !translator_) {
    if (data != into.data()) into.assign(data, length);
    return into;
  }
  RWEString folded;
  if (folding_) {
    folded = foldStandIns(data, length);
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

const RWEString* ZtXMLParser::intern(NameSet& set, NameCacheSlot* cache, const char* raw) {
  if (translator_ || folding_) return getString(set, convert(raw, std::strlen(raw)));
  // expat reuses its name buffers, so a pointer says nothing by itself: a slot
  // is trusted only when its bytes match too.
  const std::uint64_t key = reinterpret_cast<std::uintptr_t>(raw) * 0x9E3779B97F4A7C15ull;
  NameCacheSlot& slot = cache[key >> (64 - kNameCacheBits)];
  if (slot.raw == raw) {
    const std::size_t length = slot.name->length();
    if (std::strncmp(raw, slot.name->data(), length) == 0 && raw[length] == '\0') return slot.name;
  }
  slot.name = getString(set, RWEString(raw));
  slot.raw = raw;
  return slot.name;
}

const RWEString* ZtXMLParser::getString(NameSet& set, const RWEString& name) {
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
