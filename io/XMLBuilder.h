// XMLBuilder: builds an element tree with chained calls, e.g.
//   XMLBuilder b; b.startElement("A").setAttribute("k", "v").addText("x").endElement("A");
// The first element started becomes the root, owned through the SmartPtr that
// top() shares; the open elements are kept on a stack (not owned). Starting an
// element when none is open starts a new root and releases the previous tree.
// Operations that need an open element throw ZtException when none is.
// The tree can be changed behind the builder's back once top() or
// currentElement() has handed it out: from then on every operation first
// checks that its open elements are still in the tree (comparing pointers from
// the root down, never following a removed one; the cost grows with the number
// of open elements), and when some are not it forgets them and the ones inside
// them and throws ZtException "XMLBuilder::<operation> - open element left the
// tree"; the next call works on the open elements that remain.
// A builder is used by one thread at a time.
#ifndef ZTXML_IO_XMLBUILDER_H
#define ZTXML_IO_XMLBUILDER_H

#include <vector>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "SmartPtr.h"

class ZTXML_EXPORT XMLBuilder {
 public:
  // No open element, no root.
  XMLBuilder() = default;
  // Releases the builder's reference to the root.
  ~XMLBuilder() = default;
  XMLBuilder(const XMLBuilder&) = delete;
  XMLBuilder& operator=(const XMLBuilder&) = delete;

  // Opens a new element: the current element's last child, or the new root.
  XMLBuilder& startElement(const RWEString& name);
  // Closes the current element.
  XMLBuilder& endElement();
  // Closes the current element; then, if its name is not name, throws
  // ZtException "internal - closing misnamed element <name>" (it stays closed).
  XMLBuilder& endElement(const RWEString& name);
  // The innermost open element; owned by the tree.
  ZtXMLElement& currentElement();
  // Appends the attribute to the current element, even if the name is taken.
  XMLBuilder& setAttribute(const RWEString& name, const RWEString& value);
  // Appends a CDATA / text node holding text to the current element.
  XMLBuilder& addCDATA(const RWEString& text);
  XMLBuilder& addText(const RWEString& text);
  // Shares the root; empty before the first startElement.
  SmartPtr<ZtXMLElement> top();

 private:
  ZtXMLElement& open(const char* operation);
  void checkOpen(const char* operation);

  std::vector<ZtXMLElement*> open_;
  SmartPtr<ZtXMLElement> root_;
  bool handedOut_ = false;  // top() or currentElement() was called
};

#endif  // ZTXML_IO_XMLBUILDER_H
