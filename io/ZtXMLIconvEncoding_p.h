// Documents in any encoding that the C library's iconv converts, described to
// expat through its unknown-encoding handler: a single-byte encoding as a map
// of its 256 bytes, a multi-byte one (Shift_JIS, EUC-JP, GBK, Big5 ...) as the
// length of each character told by its first byte, with a conversion callback
// that decodes one character at a time through iconv.
// An encoding is described once per process and the description shared
// read-only; the names that documents keep using stay described however many
// other names come between. A parser reading a multi-byte encoding opens its
// own iconv descriptor (for characters longer than two bytes), owned by the
// XML_Encoding it fills and closed by its release callback.
#ifndef ZTXML_IO_ZTXMLICONVENCODING_P_H
#define ZTXML_IO_ZTXMLICONVENCODING_P_H

#include <expat.h>

#include <cstddef>
#include <string>

namespace ztxml {

// Fills info for the encoding called name and returns 1; expat then owns what
// info->data holds and frees it through info->release. Returns 0 and leaves
// info alone when iconv does not know the name (refusal stays empty) or when
// expat cannot read the encoding: then refusal tells why, naming it. Encodings
// that shift between character sets (ISO-2022-*, UTF-7), whose characters'
// length their first byte does not tell (GB18030), or that spell markup other
// than in ASCII (UTF-16 under another name, EBCDIC) are refused. Never throws.
int iconvEncoding(const char* name, XML_Encoding* info, std::string& refusal);

// How many descriptions iconvEncoding has made in this process: one for each
// name (in any case) that it did not hold described when asked.
std::size_t iconvDescriptionsMade();

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLICONVENCODING_P_H
