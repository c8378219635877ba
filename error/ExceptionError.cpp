#include "ExceptionError.h"

#include <exception>
#include <memory>
#include <optional>

#include "../dom/ZtXMLElement.h"
#include "../foundation/ZtException.h"
#include "../io/ZtXMLio.h"

namespace {

const RWEString kError("ERROR");
const RWEString kMessage("Message");
const RWEString kContext("Context");
const RWEString kOriginator("Originator");
const RWEString kCode("Code");
const RWEString kVendorMessage("VendorMessage");

void addField(ZtXMLElement& error, const RWEString& name, const RWEString& value) {
  if (!value.isNull()) error.setAttribute(name, RWEString(value.strip(RWCString::both, '\n')), 0);
}

// The exception an ERROR document under (or at) root carries, or none.
std::optional<ZtException> rebuild(const ZtXMLElement* root) {
  if (root == nullptr) return std::nullopt;
  const ZtXMLElement* error = root->getNamedElement(kError);
  if (error == nullptr && root->getName() == kError) error = root;
  if (error == nullptr) return std::nullopt;
  std::optional<ZtException> exception(std::in_place, error->getAttribute(kMessage, 0));
  exception->context(error->getAttribute(kContext, 0));
  exception->originator(error->getAttribute(kOriginator, 0));
  exception->code(error->getAttribute(kCode, 0));
  exception->vendorMessage(error->getAttribute(kVendorMessage, 0));
  return exception;
}

}  // namespace

ZtXMLElement* ExceptionError::generateExceptionXML(ZtException& exception) {
  return generateExceptionXML(static_cast<const ZtException&>(exception));
}

ZtXMLElement* ExceptionError::generateExceptionXML(const ZtException& exception) {
  std::unique_ptr<ZtXMLElement> error(new ZtXMLElement(nullptr, kError));
  error->setAttribute(kMessage, RWEString(exception.why()), 0);
  addField(*error, kContext, exception.context());
  addField(*error, kOriginator, exception.originator());
  addField(*error, kCode, exception.code());
  addField(*error, kVendorMessage, exception.vendorMessage());
  return error.release();
}

RWEString ExceptionError::generateExceptionString(ZtException& exception) {
  return generateExceptionString(static_cast<const ZtException&>(exception));
}

RWEString ExceptionError::generateExceptionString(const ZtException& exception) {
  return ZtXMLio::writeToString(ztxml::exceptionElement(exception).get());
}

void ExceptionError::throwExceptionFromXML(const ZtXMLElement& element) {
  if (std::optional<ZtException> exception = rebuild(&element)) throw *exception;
}

std::unique_ptr<ZtXMLElement> ztxml::exceptionElement(const ZtException& exception) {
  return std::unique_ptr<ZtXMLElement>(ExceptionError::generateExceptionXML(exception));
}

void ExceptionError::throwExceptionFromXML(ZtXMLElement* element) {
  std::optional<ZtException> exception = rebuild(element);
  if (!exception) return;
  // The element may still sit in a parent's child list: take it out first so
  // that the parent keeps no pointer to the deleted tree.
  if (ZtXMLNode* parent = element->getParentNode()) {
    if (parent->getNodeType() == ZtXMLNode::ELEMENT_NODE) {
      static_cast<ZtXMLElement*>(parent)->removeChild(element);
    }
  }
  delete element;
  throw *exception;
}

void ExceptionError::throwExceptionFromXML(const RWCString& text) {
  std::unique_ptr<ZtXMLElement> tree;
  try {
    tree.reset(ZtXMLio::elementFromString(RWEString(text), nullptr));
  } catch (const std::exception&) {
    // Whatever the reader could not take is thrown below as plain text.
  }
  if (std::optional<ZtException> exception = rebuild(tree.get())) throw *exception;
  throw ZtException(text);
}
