// XMLCU: turns a configuration value written as XML into a string. A value is
// an element whose children are literal text, STRING elements (text in
// "Value"), PARAMETER elements ("Name", optional "Format" or FORMAT child) and
// FILE elements ("Name" is a path whose content stands in). The one state is
// the process-wide limit on FILE contents; each call touches only the element,
// collection and configuration handed to it.
// Trees of any depth are safe. Nothing is thrown by these functions; the
// element operations' and the configuration's exceptions pass through.
#ifndef ZTXML_CONFIG_XMLCU_H
#define ZTXML_CONFIG_XMLCU_H

#include <cstddef>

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
  // node. A reference right after a backslash stays text. Linear in the size
  // of the value; when memory runs out, std::bad_alloc propagates and element
  // is left as it was.
  static void expandParameters(ZtXMLElement& element);

  // The children joined into one string: text (through CU::unquoteString),
  // STRING values (likewise), PARAMETER values from config (GlobalCurrentConfig
  // when config is null; nothing when both are null) or, with evaluate zero,
  // "$" and the name, and FILE contents. A FILE that is not a readable regular
  // file gives the marker "XXX File \"<Name attribute>\" not found XXX"; so
  // does one that would take the FILE contents of this value past
  // fileSizeLimit() or that memory cannot hold, with a report on std::cerr
  // saying why. Other allocation failures propagate.
  static RWEString constructString(ZtXMLElement& element, ZTConfiguration* config, int evaluate);

  // The most bytes that the FILE elements of one value may contribute together
  // (files of /proc that state no size and never end included); 64 MiB unless
  // set. Process-wide; may be read and set from any thread.
  static constexpr std::size_t kDefaultFileSizeLimit = std::size_t{64} << 20;
  static std::size_t fileSizeLimit();
  static void setFileSizeLimit(std::size_t bytes);

  // Inserts into names (the caller owns the new RWCollectableString objects)
  // the "Name" of every PARAMETER element below entry, at any depth but not
  // inside STRING elements, without a final ":" suffix holding no "."; names
  // already in the collection are not added again. Returns how many were added.
  // config is not consulted. Allocation failures propagate.
  static int parametersInEntry(RWCollection& names, ZtXMLElement& entry, ZTConfiguration* config);
};

#endif  // ZTXML_CONFIG_XMLCU_H
