#include "XMLBuilder.h"

#include "../dom/ZtXMLElement.h"
#include "../foundation/ZtException.h"

XMLBuilder& XMLBuilder::startElement(const RWEString& name) {
  ZtXMLElement* element;
  if (!open_.empty()) {
    element = open_.back()->appendElement(name);
  } else {
    root_ = SmartPtr<ZtXMLElement>(new ZtXMLElement(nullptr, name));  // deleted if that throws
    element = root_.get();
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

ZtXMLElement& XMLBuilder::currentElement() { return open("currentElement"); }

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

SmartPtr<ZtXMLElement> XMLBuilder::top() { return root_; }

ZtXMLElement& XMLBuilder::open(const char* operation) {
  if (open_.empty()) {
    throw ZtException(RWEString("XMLBuilder::") + operation + " - no open element");
  }
  return *open_.back();
}
