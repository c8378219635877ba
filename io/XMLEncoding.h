// The product family's three single-byte encodings for expat: "ZT-RAW8",
// "ZT-WINDOWS" (code page 1252) and "ZT-WINDOWS-0" (code page 1252 with
// fourteen positions standing for ASCII characters). Bytes 0x00-0x7E and
// 0xA0-0xFF stand for themselves; 0x7F and every unassigned position map to 0,
// which is no XML character, so a document holding such a byte fails to parse.
// The functions keep no state and may run on any thread.
// They take expat's XML_Encoding: include <expat.h> before this header to see
// their declarations (the library's own headers never include expat).
#ifndef ZTXML_IO_XMLENCODING_H
#define ZTXML_IO_XMLENCODING_H

#ifdef XML_MAJOR_VERSION

#include "../foundation/ZtxmlExport.h"

extern "C" {

// Fill every entry of info->map for the encoding, set convert and release to
// null, leave data alone; return 1.
ZTXML_EXPORT int XMLEncoding_ZtRaw8(XML_Encoding* info);
ZTXML_EXPORT int XMLEncoding_ZtWindows(XML_Encoding* info);
// The map as the family defines it. expat refuses it (twelve of its high bytes
// stand for markup or name characters), so ZtXMLParser reads such documents
// through the ZT-WINDOWS map and folds the stand-ins itself.
ZTXML_EXPORT int XMLEncoding_ZtWindows0(XML_Encoding* info);

// expat's unknown-encoding handler: fills info for one of the three names
// (matched byte for byte, case-sensitively) and returns 1; returns 0 and
// leaves info alone for any other name. The handler data is ignored.
ZTXML_EXPORT int XMLEncoding_ZantrelixDefined(void* data, const XML_Char* name, XML_Encoding* info);
}

#endif  // XML_MAJOR_VERSION

#endif  // ZTXML_IO_XMLENCODING_H
