// What every reader that drives expat itself (ZtXMLParser, the answer core)
// sets up and reports alike: the encodings it understands beyond expat's own,
// a forced "ZT_XML_ENCODING", and the message of an error.
#ifndef ZTXML_IO_ZTXMLEXPATSETUP_P_H
#define ZTXML_IO_ZTXMLEXPATSETUP_P_H

#include <expat.h>

#include <string>

#include "../foundation/RWEString.h"

namespace ztxml {

// What the unknown-encoding handler found of the document's declared encoding.
struct IconvReading;
struct DeclaredEncoding {
  bool folding = false;  // ZT-WINDOWS-0: its stand-ins are folded to ASCII
  std::string refusal;   // why the declared encoding cannot be read, or empty
  // What iconv was found to make of the declared name before the parse, so
  // that it is not looked up again; null when nobody looked.
  const IconvReading* declared = nullptr;
};

// Lets handle read the family's encodings (ZT-WINDOWS-0 through the
// ZT-WINDOWS map, folded afterwards: expat refuses its own), then whatever
// iconv converts; what it finds goes to encoding, which must outlive handle's
// parse. handle's user data is left alone.
void readUnknownEncodings(XML_Parser handle, DeclaredEncoding& encoding);

// Tells handle (when not null) the encoding "ZT_XML_ENCODING" forces, and
// traces it when asked; the forced name, or null when none is forced.
const char* forceEncoding(XML_Parser handle);

// The message of handle's error: expat's description, or refusal in its
// place when not null, then the encoding's refusal in parentheses when there
// is one, " at line " and line.
RWEString expatErrorMessage(XML_Parser handle, const char* refusal,
                            const DeclaredEncoding& encoding, XML_Size line);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLEXPATSETUP_P_H
