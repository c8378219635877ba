// ZT-WINDOWS-0 is code page 1252 with fourteen high bytes standing for ASCII
// characters, a map that expat refuses (a high byte may not stand for markup
// or a name character). A document in it is read through the ZT-WINDOWS map
// instead, and the characters that the fourteen bytes have there are folded
// to their ASCII ones in every string expat reports. Nothing here keeps state
// that changes; any thread may call it.
#ifndef ZTXML_IO_ZTXMLWINDOWS0FOLD_P_H
#define ZTXML_IO_ZTXMLWINDOWS0FOLD_P_H

#include <expat.h>

#include <cstddef>

#include "../foundation/RWEString.h"

namespace ztxml {

// For a document that declares ZT-WINDOWS-0 (the name matched exactly), fills
// info with the ZT-WINDOWS map and returns true: the document's strings are
// then to be folded. Returns false and leaves info alone for any other name.
bool fillWindows0Encoding(const char* name, XML_Encoding* info);

// text[0, length) with each of the fourteen characters replaced by its ASCII
// one and every other character kept. The text is well-formed UTF-8, as expat
// reports it: every sequence is complete.
RWEString foldStandIns(const char* text, std::size_t length);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLWINDOWS0FOLD_P_H
