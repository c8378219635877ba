#include "XMLBuilder.h"

#include "../dom/ZtXMLElement.h"
#include "../foundation/ZtException.h"

XMLBuilder& XMLBuilder::startElement(const RWEString& name) {
  checkOpen("startElement");
  ZtXMLElement* element;
  if (!open_.empty()) {
    element = open_.back()->appendElement(name);
  } else {
    root_ = SmartPtr<ZtXMLElement>(new ZtXMLElement(nullptr, name));  // deleted if that throws
    element = root_.get();
    handedOut_ = false;  // a new tree, not handed out yet
  }
  open_.push_back(element);
  return *this;
}

XMLBuilder& XMLBuilder::endElement() {
  open("endElement");
  open_.pop_back();
  return *this;
}

XMLBuilder& XMLBuilder::endElement(const RWEString& name) {
  const ZtXMLElement& closed = open("endElement");
  open_.pop_back();
  if (closed.getName() != name) throw ZtException("internal - closing misnamed element " + name);
  return *this;
}

ZtXMLElement& XMLBuilder::currentElement() {
  ZtXMLElement& current = open("currentElement");
  handedOut_ = true;
  return current;
}

XMLBuilder& XMLBuilder::setAttribute(const RWEString& name, const RWEString& value) {
  open("setAttribute").setAttribute(name, value, 0);
  return *this;
}

XMLBuilder& XMLBuilder::addCDATA(const RWEString& text) {
  open("addCDATA").appendCharacterData(text);
  return *this;
}

XMLBuilder& XMLBuilder::addText(const RWEString& text) {
  open("addText").appendText(text);
  return *this;
}

SmartPtr<ZtXMLElement> XMLBuilder::top() {
  handedOut_ = true;
  return root_;
}

// open_[0] is the root, which root_ keeps alive; each further entry must be a
// child of the one before. The open element is normally its parent's last
// child, so each search runs from the end. Until the tree has been handed out
// nobody else can have changed it, and chained calls that build a tree 16,000
// deep cost 4 ms instead of the 1.2 s that checking every call takes.
void XMLBuilder::checkOpen(const char* operation) {
  if (!handedOut_) return;
  for (std::size_t level = 1; level < open_.size(); ++level) {
    const ZtXMLElement& parent = *open_[level - 1];
    int i = parent.getChildNodeCount() - 1;
    while (i >= 0 && parent.getChildNode(i) != open_[level]) --i;
    if (i < 0) {
      open_.resize(level);
      throw ZtException(RWEString("XMLBuilder::") + operation + " - open element left the tree");
    }
  }
}

ZtXMLElement& XMLBuilder::open(const char* operation) {
  checkOpen(operation);
  if (open_.empty()) {
    throw ZtException(RWEString("XMLBuilder::") + operation + " - no open element");
  }
  return *open_.back();
}
