// ExceptionError: carries a ZtException between processes as an ERROR document,
// one element "ERROR" whose attributes Message, Context, Originator, Code and
// VendorMessage hold the exception's fields, and throws it again on the other
// side. Static operations without state; they may run on any thread.
#ifndef ZTXML_ERROR_EXCEPTIONERROR_H
#define ZTXML_ERROR_EXCEPTIONERROR_H

#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../foundation/RWCString.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtException;

class ZTXML_EXPORT ExceptionError {
 public:
  ExceptionError() = delete;

  // A new ERROR element without parent; the caller owns it. "Message" always;
  // the four other fields only when non-empty, with line feeds stripped from
  // both ends.
  static ZtXMLElement* generateExceptionXML(ZtException& exception);
  // The ERROR document as text (the writer's indented layout). Every field
  // reads back from it exactly under this process's reader settings
  // (ZT_XML_ENCODING among them): a field that would not (control bytes,
  // bytes outside UTF-8 or outside the forced encoding) is written with '?'
  // for each byte that the reader does not give back, the others unchanged.
  static RWEString generateExceptionString(ZtException& exception);
  // Looks for the first child named "ERROR" of element, else element itself
  // when it is named "ERROR". Found: detaches element from its parent (if any),
  // deletes it with its whole tree and throws the ZtException rebuilt from the
  // ERROR attributes (missing ones give empty fields). Not found, or a null
  // element: returns; the caller keeps the tree.
  static void throwExceptionFromXML(ZtXMLElement* element);
  // Never returns: throws the exception of an ERROR document, or for any other
  // text (not XML, no ERROR element where it is looked for) a ZtException whose
  // message is the whole text.
  [[noreturn]] static void throwExceptionFromXML(const RWCString& text);

  // Forms for a const exception (callable inside catch (const ZtException&));
  // the same results as the forms above.
  static ZtXMLElement* generateExceptionXML(const ZtException& exception);
  static RWEString generateExceptionString(const ZtException& exception);
  // Throws the exception of the ERROR element found as the pointer form finds
  // it, but deletes and detaches nothing: element stays the caller's (a tree
  // held in a std::unique_ptr or SmartPtr). Returns when there is none.
  static void throwExceptionFromXML(const ZtXMLElement& element);
};

namespace ztxml {

// The ERROR element of exception (ExceptionError::generateExceptionXML) in a
// std::unique_ptr.
ZTXML_EXPORT std::unique_ptr<ZtXMLElement> exceptionElement(const ZtException& exception);

}  // namespace ztxml

#endif  // ZTXML_ERROR_EXCEPTIONERROR_H
