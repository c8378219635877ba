// With ZT_XML_ENCODING set, the parser hands strings on in ISO-8859-1 and the
// writers write those bytes as they are, but the next read takes them as the
// forced encoding: UTF-8 and US-ASCII read every byte from 0x80 otherwise, the
// family's encodings the bytes 0x7F-0x9F. Text holding such a byte need not
// read back.
#ifndef ZTXML_FUZZ_FORCED_ENCODING_H
#define ZTXML_FUZZ_FORCED_ENCODING_H

#include <cstdlib>
#include <string>

using ByteTest = bool (*)(unsigned char);

inline bool nonAscii(unsigned char b) { return b >= 0x80; }
inline bool familyReadsOtherwise(unsigned char b) { return b >= 0x7F && b <= 0x9F; }

// The bytes of ISO-8859-1 text that the forced encoding reads otherwise; null
// when no encoding is forced.
inline ByteTest readOtherwise() {
  const char* forced = std::getenv("ZT_XML_ENCODING");
  if (forced == nullptr) return nullptr;
  const std::string name(forced);
  if (name == "UTF-8" || name == "US-ASCII") return nonAscii;
  if (name == "ZT-RAW8" || name == "ZT-WINDOWS" || name == "ZT-WINDOWS-0") {
    return familyReadsOtherwise;
  }
  return nullptr;
}

#endif  // ZTXML_FUZZ_FORCED_ENCODING_H
