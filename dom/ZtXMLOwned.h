// Owning forms of the element operations whose result or argument is an
// owning raw pointer: what the caller owns comes back in a std::unique_ptr,
// what the tree takes goes in as one. Each calls the element operation it is
// named after and keeps its failures (a refused node stays with the caller:
// the unique_ptr still holds it). Used by one thread at a time, like the tree.
#ifndef ZTXML_DOM_ZTXMLOWNED_H
#define ZTXML_DOM_ZTXMLOWNED_H

#include <memory>
#include <string_view>

#include "ZtXMLAttr.h"
#include "ZtXMLElement.h"
#include "ZtXMLNode.h"

namespace ztxml {

// A deep copy of element without parent (the copy constructor).
inline std::unique_ptr<ZtXMLElement> deepCopy(const ZtXMLElement& element) {
  return std::make_unique<ZtXMLElement>(element);
}

// Appends node to parent and returns it, now owned by parent. Throws as
// appendChild does; node is then left in the unique_ptr.
template <class T>
T& appendChild(ZtXMLElement& parent, std::unique_ptr<T>& node) {
  T& added = *node;
  parent.appendChild(node.get());
  node.release();
  return added;
}
template <class T>
T& appendChild(ZtXMLElement& parent, std::unique_ptr<T>&& node) {
  return appendChild(parent, node);
}

// Detaches child from parent; null when it is not a child.
inline std::unique_ptr<ZtXMLNode> removeChild(ZtXMLElement& parent, ZtXMLNode& child) {
  return std::unique_ptr<ZtXMLNode>(parent.removeChild(&child));
}

// Puts newChild in oldChild's place and returns oldChild, detached. When
// nothing changes (oldChild is not a child) the result is null and newChild
// stays in its unique_ptr.
template <class T>
std::unique_ptr<ZtXMLNode> replaceChild(ZtXMLElement& parent, std::unique_ptr<T>& newChild,
                                        ZtXMLNode& oldChild) {
  std::unique_ptr<ZtXMLNode> old(parent.replaceChild(newChild.get(), &oldChild));
  if (old) newChild.release();
  return old;
}

// Detaches the first attribute of that name; null when there is none.
inline std::unique_ptr<ZtXMLAttr> removeAttribute(ZtXMLElement& element, std::string_view name) {
  return std::unique_ptr<ZtXMLAttr>(element.removeAttributeNode(element.getAttributeNode(name)));
}

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLOWNED_H
