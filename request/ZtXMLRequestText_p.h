// What the request builders let into a document: texts that some reader
// setting reads and names that are XML names, so that nothing they write is
// refused by every reader. Bytes that are not UTF-8 pass: a peer reading
// under a forced encoding may rely on them.
#ifndef ZTXML_REQUEST_ZTXMLREQUESTTEXT_P_H
#define ZTXML_REQUEST_ZTXMLREQUESTTEXT_P_H

#include <string_view>

namespace ztxml {

// Throws ZtException "<operation> - <what> holds byte 0x01 at 3, which no XML
// reader takes" for the first NUL or control byte other than tab, line feed
// and carriage return in text. what names the statement and the part: "SQL
// Query", "BIND Value".
void checkRequestText(const char* operation, std::string_view what, std::string_view text);

// checkRequestText on the Name, Type and Value of a variable element.
void checkRequestVariable(const char* operation, std::string_view element, std::string_view type,
                          std::string_view value, std::string_view name);

// Throws ZtException "<operation> - <what> '<name>' is not an XML name" when
// no reader takes name as an element or attribute name.
void checkRequestName(const char* operation, std::string_view what, std::string_view name);

}  // namespace ztxml

#endif  // ZTXML_REQUEST_ZTXMLREQUESTTEXT_P_H
