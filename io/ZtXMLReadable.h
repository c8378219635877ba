// What the library's reader takes, under one setting or another: the bytes,
// names and trees that some reading of the writer's text accepts. The writer
// writes any tree; a tree that no reader takes (a name that is not an XML
// name, two attributes of one name on an element, a byte no setting reads)
// is found here before it is written:
//   if (const ztxml::Unreadable bad = ztxml::findUnreadable(root)) report(bad.message);
// The writer's text declares no encoding, so it is read as UTF-8 unless
// "ZT_XML_ENCODING" forces an encoding; ISO-8859-1 is the forced reading that
// takes the most (every byte but the control bytes), so these two readings
// decide. The verdicts on names are expat's. Everything here keeps no state
// and may run on any thread.
#ifndef ZTXML_IO_ZTXMLREADABLE_H
#define ZTXML_IO_ZTXMLREADABLE_H

#include <cstddef>
#include <string_view>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLAttr;
class ZtXMLElement;
class ZtXMLNode;

namespace ztxml {

// The position of the first byte of text that no setting reads (NUL, and the
// control bytes other than tab, line feed and carriage return), or
// std::string_view::npos. Such a byte makes a document unreadable wherever
// it stands, even written as a character reference.
ZTXML_EXPORT std::size_t unreadableByte(std::string_view text);

// The length (1 to 4) of the character that starts at position at of text
// when read as UTF-8, or 0 when the bytes there are not an XML character in
// UTF-8: an unreadable byte, a byte that starts no well-formed UTF-8
// sequence, a surrogate, U+FFFE or U+FFFF. at must be inside text.
ZTXML_EXPORT std::size_t utf8CharacterAt(std::string_view text, std::size_t at);

// Whether expat reads name as an element or attribute name, in UTF-8 or in
// ISO-8859-1 (so under some setting), name for name: "a", "x:y", "caf\xC3\xA9"
// and "caf\xE9" are names; "", "1st", "a b" and "a=b" are not.
ZTXML_EXPORT bool isXmlName(std::string_view name);

// The first place of a tree that no reader takes, in document order, or none
// (false). A plain value: its pointers point into the tree that was checked
// and are valid as long as it stays as it was.
struct Unreadable {
  enum Fault {
    NONE = 0,             // every reading that takes the tree's names takes it all
    ELEMENT_NAME,         // element's name is not an XML name
    ATTRIBUTE_NAME,       // attribute's name is not an XML name
    DUPLICATE_ATTRIBUTE,  // attribute has the name of an earlier attribute of element
    UNREADABLE_BYTE,      // attribute's value, or the text, CDATA, comment or
                          // instruction node, holds one
    NO_COMMON_READING,    // element's name or attribute reads only in ISO-8859-1, and
                          // another part of the tree only in UTF-8
    INSTRUCTION_TARGET    // the instruction node's target is not an XML name
  };
  Fault fault = NONE;
  const ZtXMLElement* element = nullptr;  // the element at fault, or holding what is
  const ZtXMLAttr* attribute = nullptr;   // the attribute at fault, or null
  const ZtXMLNode* node = nullptr;        // the child node at fault, or null
  // What is wrong and where, the element given by the names from the root:
  // "element /order/item: a second attribute named 'qty'".
  RWEString message;

  explicit operator bool() const { return fault != NONE; }
};

// Checks root and its whole subtree (any depth, no recursion). Allocation
// failures propagate; nothing else fails.
ZTXML_EXPORT Unreadable findUnreadable(const ZtXMLElement& root);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLREADABLE_H
