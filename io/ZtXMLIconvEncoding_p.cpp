#include "ZtXMLIconvEncoding_p.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "ZtXMLEncodingAliases_p.h"
#include "ZtXMLIconvOpen_p.h"
#include "ZtXMLNameCache_p.h"

namespace {

// One iconv descriptor. Each run starts from the initial shift state and
// flushes what the converter holds back, so runs are independent of each other.
class Converter {
 public:
  struct Result {
    int error = 0;             // 0, or errno: EINVAL (input ends inside a sequence), EILSEQ, E2BIG
    std::size_t produced = 0;  // bytes written for the input itself
    std::size_t flushed = 0;   // bytes written when the converter returned to its initial state
  };

  Converter(const char* to, const char* from) : cd_(ztxml::openIconv(to, from)) {}
  ~Converter() { ztxml::closeIconv(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool opened() const { return cd_ != ztxml::kNoIconv; }

  Result run(const char* bytes, std::size_t length, unsigned char* out, std::size_t capacity) {
    Result r;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);  // iconv's prototype; it only reads the input
    char* to = reinterpret_cast<char*>(out);
    std::size_t inLeft = length, outLeft = capacity;
    if (iconv(cd_, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) r.error = errno;
    r.produced = capacity - outLeft;
    if (r.error == 0 &&
        iconv(cd_, nullptr, nullptr, &to, &outLeft) == static_cast<std::size_t>(-1)) {
      r.error = errno;
    }
    r.flushed = capacity - outLeft - r.produced;
    return r;
  }

 private:
  iconv_t cd_;
};

// What the decoder makes of a byte sequence taken as a whole.
enum class Decoded {
  CHARACTER,   // exactly one character
  SEVERAL,     // more than one character
  INCOMPLETE,  // the start of a longer sequence
  INVALID,     // no sequence of the encoding
  SHIFT        // consumed without a character: a change of shift state
};

const char kUnicode[] = "UTF-32LE";

class Decoder {
 public:
  explicit Decoder(const char* name) : converter_(kUnicode, name) {}
  bool opened() const { return converter_.opened(); }

  // Decoders such as windows-1255's hold a letter back until they see whether
  // a combining mark follows: the flush gives it up.
  Decoded decode(const char* bytes, std::size_t length, int& codePoint) {
    unsigned char out[16];
    const Converter::Result r = converter_.run(bytes, length, out, sizeof out);
    if (r.error == EINVAL) return Decoded::INCOMPLETE;
    if (r.error == E2BIG) return Decoded::SEVERAL;
    if (r.error != 0) return Decoded::INVALID;
    const std::size_t total = r.produced + r.flushed;
    if (total == 0) return Decoded::SHIFT;
    if (total != 4) return Decoded::SEVERAL;
    codePoint = out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24;
    return Decoded::CHARACTER;
  }

 private:
  Converter converter_;
};

// The ASCII characters that can be markup or part of a name. expat takes a map
// only where each such byte stands for itself and no other byte stands for one.
bool isMarkupAscii(int c) {
  if (c == '\t' || c == '\n' || c == '\r') return true;
  return c >= 0x20 && c < 0x7F && std::strchr("$@\\^`{}~", c) == nullptr;
}

// Why an encoding cannot be read, or null.
using Refusal = const char*;
const Refusal kStateful = " is a stateful encoding, shifting between character sets";
const Refusal kNotAscii = " does not write markup in ASCII";
const Refusal kLengthUntold = ": the first byte of a character does not tell its length";
// The parser cuts its input after '<' bytes, which must therefore start markup.
const Refusal kLessThanInside = ": a '<' byte can be part of a character";

// An encoder that leaves a shift sequence behind a character it wrote.
bool shiftsOnOutput(Converter& encoder) {
  // Latin, Cyrillic, kana, Han and Hangul: one of them is outside what any
  // stateful encoding writes in its initial state.
  const char32_t samples[] = {0x00E9, 0x0416, 0x3042, 0x4E2D, 0xAC00};
  for (const char32_t sample : samples) {
    const unsigned char in[4] = {static_cast<unsigned char>(sample),
                                 static_cast<unsigned char>(sample >> 8), 0, 0};
    unsigned char out[32];
    const Converter::Result r =
        encoder.run(reinterpret_cast<const char*>(in), sizeof in, out, sizeof out);
    if (r.error == 0 && r.produced != 0 && r.flushed != 0) return true;
  }
  return false;
}

using PairRow = std::array<std::uint16_t, 256>;

}  // namespace

struct ztxml::IconvDescription {
  int map[256];
  unsigned char length[256];  // of the character each byte starts
  // The two-byte characters by second byte, one row per lead byte of them
  // (rows[row[lead] - 1]); 0 where the pair is no character expat can take.
  unsigned char row[256] = {};
  std::vector<PairRow> rows;
  bool multibyte = false;
  // Some character the map cannot carry: beyond U+FFFF, several code points
  // from one character, a high byte standing for markup.
  bool partial = false;
  bool splits = false;  // some character comes out as several code points
  Refusal refusal = nullptr;
  std::string source;  // iconv's name for the encoding
};

namespace {

using Description = ztxml::IconvDescription;

// What expat's conversion callback needs: the description, and a descriptor
// for the characters longer than two bytes.
struct Multibyte {
  explicit Multibyte(std::shared_ptr<const Description> d)
      : decoder(d->source.c_str()), description(std::move(d)) {}
  Decoder decoder;
  std::shared_ptr<const Description> description;
};

// Two-byte characters come from the table: 8 MB of Shift_JIS parse in 50 ms
// against 270 ms through iconv for every character, the same text in UTF-8 in
// 34 ms (BM_ParseJapanese, median CPU time of 9 interleaved processes).
extern "C" int convertCharacter(void* data, const char* bytes) {
  Multibyte& m = *static_cast<Multibyte*>(data);
  const Description& d = *m.description;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (d.row[lead] != 0) {
    const int codePoint = d.rows[d.row[lead] - 1][static_cast<unsigned char>(bytes[1])];
    return codePoint != 0 ? codePoint : -1;
  }
  int codePoint = -1;
  return m.decoder.decode(bytes, d.length[lead], codePoint) == Decoded::CHARACTER ? codePoint : -1;
}

extern "C" void releaseMultibyte(void* data) { delete static_cast<Multibyte*>(data); }

// The lengths of the characters that the given leads start, learned from the
// encoder: the decoders ask for the whole length before they look at the
// bytes, so extending a lead byte by byte cannot find it.
Refusal learnLengths(Converter& encoder, const bool* deep, Description& d) {
  for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 0, 0};
    unsigned char out[16];
    const Converter::Result r =
        encoder.run(reinterpret_cast<const char*>(in), sizeof in, out, sizeof out);
    const std::size_t n = r.produced + r.flushed;
    if (r.error != 0 || n < 2 || !deep[out[0]]) continue;
    if (std::memchr(out + 1, '<', n - 1) != nullptr) return kLessThanInside;
    unsigned char& length = d.length[out[0]];
    if (length != 0 && length != n) return kLengthUntold;
    length = static_cast<unsigned char>(n);
  }
  // The legacy encodings' characters beyond U+FFFF (JIS X 0213's, CNS 11643's)
  // all lie in the ideographic plane.
  for (char32_t c = 0x20000; c <= 0x2FFFF && !d.partial; ++c) {
    const unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c >> 16), 0};
    unsigned char out[16];
    const Converter::Result r =
        encoder.run(reinterpret_cast<const char*>(in), sizeof in, out, sizeof out);
    d.partial = r.error == 0 && r.produced + r.flushed != 0;
  }
  return nullptr;
}

// Whether the characters that lead starts have two bytes (length 2, their
// code points in pairs), more (longer), or none starts with it (length 0),
// from the decoder.
Refusal leadLength(Decoder& decoder, unsigned char lead, unsigned char& length, bool& longer,
                   PairRow& pairs, bool& partial, bool& splits) {
  char pair[2] = {static_cast<char>(lead)};
  bool complete = false;
  longer = false;
  for (int next = 0; next < 256; ++next) {
    pair[1] = static_cast<char>(next);
    int codePoint = 0;
    const Decoded d = decoder.decode(pair, 2, codePoint);
    if (d == Decoded::SHIFT) return kStateful;
    if (d == Decoded::INCOMPLETE) longer = true;
    if (d != Decoded::CHARACTER && d != Decoded::SEVERAL) continue;
    if (next == '<') return kLessThanInside;
    complete = true;
    // expat takes no character beyond U+FFFF from a caller-defined encoding.
    if (d == Decoded::CHARACTER && codePoint <= 0xFFFF) {
      pairs[next] = static_cast<std::uint16_t>(codePoint);
    } else {
      partial = true;
    }
    if (d == Decoded::SEVERAL) splits = true;
  }
  if (complete && longer) return kLengthUntold;
  length = complete ? 2 : 0;
  return nullptr;
}

// The map entry for a byte that stands for codePoint by itself: -1 where expat
// could not take the character from a single byte, so that the byte fails in
// a document instead of the whole map failing.
int singleByteEntry(int byte, int codePoint) {
  if (codePoint > 0xFFFF) return -1;
  if (codePoint < 0x80 && codePoint != byte && isMarkupAscii(codePoint)) return -1;
  return codePoint;
}

Refusal describe(Decoder& decoder, Description& d) {
  Converter encoder(d.source.c_str(), kUnicode);
  if (encoder.opened() && shiftsOnOutput(encoder)) return kStateful;
  Decoded single[256];
  for (int byte = 0; byte < 256; ++byte) {
    const char b = static_cast<char>(byte);
    int codePoint = -1;
    single[byte] = decoder.decode(&b, 1, codePoint);
    if (single[byte] == Decoded::SHIFT) return kStateful;
    d.map[byte] = single[byte] == Decoded::CHARACTER ? singleByteEntry(byte, codePoint) : -1;
    if (single[byte] == Decoded::SEVERAL ||
        (single[byte] == Decoded::CHARACTER && d.map[byte] == -1)) {
      d.partial = true;
    }
    if (single[byte] == Decoded::SEVERAL) d.splits = true;
    d.length[byte] = 1;
  }
  for (int byte = 0; byte < 0x80; ++byte) {
    if (isMarkupAscii(byte) && d.map[byte] != byte) return kNotAscii;
  }
  bool deep[256] = {};  // leads of characters longer than two bytes
  bool anyDeep = false;
  for (int byte = 0; byte < 256; ++byte) {
    if (single[byte] != Decoded::INCOMPLETE) continue;
    const unsigned char lead = static_cast<unsigned char>(byte);
    PairRow pairs{};
    if (Refusal why =
            leadLength(decoder, lead, d.length[byte], deep[byte], pairs, d.partial, d.splits)) {
      return why;
    }
    anyDeep = anyDeep || deep[byte];
    if (d.length[byte] == 2) {
      d.rows.push_back(pairs);
      d.row[byte] = static_cast<unsigned char>(d.rows.size());
    }
  }
  if (anyDeep) {
    if (Refusal why = learnLengths(encoder, deep, d)) return why;
  }
  for (int byte = 0; byte < 256; ++byte) {
    if (single[byte] != Decoded::INCOMPLETE) continue;
    if (d.length[byte] >= 2 && d.length[byte] <= 4) {
      d.map[byte] = -d.length[byte];
      d.multibyte = true;
    }
  }
  return nullptr;
}

std::atomic<std::size_t> descriptionsMade{0};

// iconv's name for the encoding called name: the name itself, else the
// common name's alias; empty when iconv knows neither.
std::string iconvSource(const char* name) {
  for (const char* candidate : {name, ztxml::iconvAlias(name)}) {
    if (candidate == nullptr) continue;
    const iconv_t cd = ztxml::openIconv(kUnicode, candidate);
    if (cd == ztxml::kNoIconv) continue;
    ztxml::closeIconv(cd);
    return candidate;
  }
  return {};
}

// The description of the encoding called name, or null when iconv does not
// know the name.
std::shared_ptr<const Description> describeAnew(const char* name) {
  auto d = std::make_shared<Description>();
  d->source = iconvSource(name);
  if (d->source.empty()) return nullptr;
  Decoder decoder(d->source.c_str());
  if (!decoder.opened()) return nullptr;
  d->refusal = describe(decoder, *d);
  descriptionsMade.fetch_add(1, std::memory_order_relaxed);
  return d;
}

// Describing an encoding takes 2-3 ms when its characters have two bytes
// (GBK: 2.8 ms) and ~8 ms when they run to four (EUC-TW), against 18 us to
// parse a 2 KB GBK document once described, so each is described once and
// kept, unknown names too. Names are upper-cased, as iconv takes them. At
// most 64 are kept, so that documents cannot make the cache grow without end,
// and names seen once (aliases, refused or unknown names) pass through 16 of
// them: an encoding that documents keep using stays described.
ztxml::NameCache<std::shared_ptr<const Description>, 16, 48> descriptions;

std::shared_ptr<const Description> describedOnce(const char* name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return descriptions.get(key, [name] { return describeAnew(name); });
}

}  // namespace

namespace ztxml {

int iconvEncoding(const char* name, XML_Encoding* info, std::string& refusal,
                  const IconvReading* declared) {
  try {
    const std::shared_ptr<const Description> d =
        declared != nullptr && declared->description ? declared->description : describedOnce(name);
    if (!d) {
      refusal = unknownEncoding(name);
      return 0;
    }
    if (d->refusal != nullptr) {
      refusal = name + std::string(d->refusal);
      return 0;
    }
    std::memcpy(info->map, d->map, sizeof d->map);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    if (d->multibyte) {
      std::unique_ptr<Multibyte> m(new Multibyte(d));
      if (!m->decoder.opened()) return 0;
      info->data = m.release();
      info->convert = convertCharacter;
      info->release = releaseMultibyte;
    }
    return 1;
  } catch (...) {  // std::bad_alloc, or std::system_error from the lock
    return 0;
  }
}

std::string unknownEncoding(const char* name) {
  return "no encoding called " + std::string(name) + " is known";
}

IconvReading iconvReading(const char* name) {
  const std::shared_ptr<const Description> d = describedOnce(name);
  if (!d) return {IconvReading::UNKNOWN, std::string(), nullptr};
  if (d->refusal == nullptr && !d->partial) return {IconvReading::MAP, d->source, d};
  return {IconvReading::CONVERT, d->source, nullptr, d->splits};
}

std::size_t iconvDescriptionsMade() { return descriptionsMade.load(std::memory_order_relaxed); }

}  // namespace ztxml
