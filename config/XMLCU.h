// XMLCU: turns a configuration value written as XML into a string. A value is
// an element whose children are literal text, STRING elements (text in
// "Value"), PARAMETER elements ("Name", optional "Format" or FORMAT child) and
// FILE elements ("Name" is a path whose content stands in). Stateless; each
// call touches only the element, collection and configuration handed to it.
// Trees of any depth are safe. Nothing is thrown by these functions; the
// element operations' and the configuration's exceptions pass through.
#ifndef ZTXML_CONFIG_XMLCU_H
#define ZTXML_CONFIG_XMLCU_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class RWCollection;
class ZTConfiguration;
class ZtXMLElement;

class ZTXML_EXPORT XMLCU {
 public:
  // The element's attribute name (null reads as "") when it is not empty, else
  // the text of its first character-data or text child, else "". A null
  // element gives "".
  static RWEString attributeOrCDATA(ZtXMLElement* element, const char* name);

  // Turns every "$" reference (CU::PARAMREGEXP) in the text children of
  // element and in the text of its STRING children into a PARAMETER element
  // ("Name" = the reference without "$") placed directly under element between
  // the surrounding text; text after a reference goes into a new character-data
  // node. A reference right after a backslash stays text.
  static void expandParameters(ZtXMLElement& element);

  // The children joined into one string: text (through CU::unquoteString),
  // STRING values (likewise), PARAMETER values from config (GlobalCurrentConfig
  // when config is null; nothing when both are null) or, with evaluate zero,
  // "$" and the name, and FILE contents. A FILE that is not a readable regular
  // file gives the marker "XXX File \"<Name attribute>\" not found XXX".
  static RWEString constructString(ZtXMLElement& element, ZTConfiguration* config, int evaluate);

  // Inserts into names (the caller owns the new RWCollectableString objects)
  // the "Name" of every PARAMETER element below entry, at any depth but not
  // inside STRING elements, without a final ":" suffix holding no "."; names
  // already in the collection are not added again. Returns how many were added.
  // config is not consulted.
  static int parametersInEntry(RWCollection& names, ZtXMLElement& entry, ZTConfiguration* config);
};

#endif  // ZTXML_CONFIG_XMLCU_H
