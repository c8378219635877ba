// ZtXMLFFETranslator: turns a form-file entry into an element tree. Without a
// directive an entry becomes an element of its name holding its strings as one
// character-data child and its subentries as child elements. A directive, an
// ENTRY form-file entry with optional STRINGS and SUBENTRIES subentries, says
// which strings and subentries become attributes, character data, text or
// elements, which names they take and how they nest.
// Static operations only; no state changes after load, so translations may run
// in several threads at once on separate entries and trees. Problems are
// reported on std::cerr, one report at a time under
// ZtOutputStreamLock::_ostream_lock. Entries of any depth are translated
// without recursion. Nothing is thrown here; exceptions of the element
// operations pass through, except running out of memory: each operation then
// reports "ERROR: ZtXMLFFETranslator::<operation>(...) out of memory" and fails
// by its result (translate destroys its element), leaving the output made so
// far. Names are matched against subentry patterns in time linear in the
// name's length.
#ifndef ZTXML_CONFIG_ZTXMLFFETRANSLATOR_H
#define ZTXML_CONFIG_ZTXMLFFETRANSLATOR_H

#include "../foundation/ZtEnvironment.h"
#include "../foundation/ZtxmlExport.h"

class FormFileEntry;
class ZtXMLElement;

class ZTXML_EXPORT ZtXMLFFETranslator {
 public:
  // A new element (no parent, the caller owns it) named after entry and filled
  // by translateEntry, or null when that fails. directive may be null.
  static ZtXMLElement* translate(FormFileEntry& entry, FormFileEntry* directive);

  // Fills element from entry under an ENTRY directive (or none): a non-empty
  // second directive string renames element, then the strings, then the
  // subentries are translated. Returns 0 when the strings or subentries step
  // fails, or when the switch is on and the directive fails the syntax check.
  static int translateEntry(ZtXMLElement& element, FormFileEntry& entry, FormFileEntry* directive);
  // Translates entry's strings under a STRINGS directive (or none); 0 for a
  // directive that is not ATTRIBUTE (with the attribute's name), CDATA or TEXT.
  static int translateStrings(ZtXMLElement& element, FormFileEntry& entry,
                              FormFileEntry* directive);
  // Translates entry's subentries under a SUBENTRIES directive (or none); 0 for
  // a pattern that does not compile or an ATTRIBUTE directive without the
  // attribute's name. Subentries that no directive takes are reported, dropped,
  // and leave the result alone.
  static int translateSubentries(ZtXMLElement& element, FormFileEntry& entry,
                                 FormFileEntry* directive);

  // The form-file syntax entry that valid directives follow: 13 lines of 44
  // characters each, without line breaks.
  static const char* const __syntaxString;
  // "XMLFFETRANSLATE", read at load: a non-zero level checks every directive
  // against __syntaxString before it is used.
  static const ZtEnvironment __envXMLFFETranslate;
};

#endif  // ZTXML_CONFIG_ZTXMLFFETRANSLATOR_H
