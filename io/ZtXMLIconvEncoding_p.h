// Documents in any encoding that the C library's iconv converts, described to
// expat through its unknown-encoding handler: a single-byte encoding as a map
// of its 256 bytes, a multi-byte one (Shift_JIS, EUC-JP, GBK, Big5 ...) as the
// length of each character told by its first byte, with a conversion callback
// that decodes one character at a time through iconv.
// An encoding is described once per process and the description shared
// read-only; the names that documents keep using stay described however many
// other names come between. A parser reading a multi-byte encoding opens its
// own iconv descriptor (for characters longer than two bytes), owned by the
// XML_Encoding it fills and closed by its release callback. What the map
// cannot carry (the refused encodings, characters beyond U+FFFF) the reader
// converts to UTF-8 before expat instead (iconvReading).
#ifndef ZTXML_IO_ZTXMLICONVENCODING_P_H
#define ZTXML_IO_ZTXMLICONVENCODING_P_H

#include <expat.h>

#include <cstddef>
#include <memory>
#include <string>

namespace ztxml {

// Fills info for the encoding called name (or iconv's name for it, for the
// common names iconv lacks) and returns 1; expat then owns what info->data
// holds and frees it through info->release. Returns 0 and leaves info alone
// when iconv does not know the name or expat cannot read the encoding: then
// refusal tells why, naming it. Encodings that shift between character sets
// (ISO-2022-*, UTF-7), whose characters' length their first byte does not
// tell (GB18030), or that spell markup other than in ASCII (UTF-16 under
// another name, EBCDIC) are refused. Never throws.
// With declared, what iconvReading told of the encoding that the document
// declares (and expat asks for), the description it holds is taken instead
// of looking the name up again.
struct IconvReading;
int iconvEncoding(const char* name, XML_Encoding* info, std::string& refusal,
                  const IconvReading* declared = nullptr);

// How a document that declares the encoding called name is best read: not at
// all (iconv does not know the name), through iconvEncoding's map when it
// carries every character of the encoding, else converted to UTF-8 before
// expat, from iconv's name for the encoding (source). Throws std::bad_alloc.
struct IconvDescription;
struct IconvReading {
  enum Route { UNKNOWN, MAP, CONVERT };
  Route route;
  std::string source;
  std::shared_ptr<const IconvDescription> description;  // MAP's, shared
  // CONVERT: iconv makes several code points of some character (JIS X
  // 0213's kana with a semi-voiced mark, say), as far as can be told: not
  // of the stateful encodings.
  bool splits = false;
};
IconvReading iconvReading(const char* name);

// What a refusal says of a name that iconv does not know, under any alias.
std::string unknownEncoding(const char* name);

// How many descriptions iconvEncoding has made in this process: one for each
// name (in any case) that it did not hold described when asked.
std::size_t iconvDescriptionsMade();

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLICONVENCODING_P_H
