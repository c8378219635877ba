#include "ExceptionError.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLElement.h"
#include "../foundation/ZtException.h"
#include "../io/ZtXMLReadable.h"
#include "../io/ZtXMLio.h"

namespace {

const RWEString kError("ERROR");
const RWEString kMessage("Message");
const RWEString kContext("Context");
const RWEString kOriginator("Originator");
const RWEString kCode("Code");
const RWEString kVendorMessage("VendorMessage");

// The document read under this process's reader settings (the forced
// encoding among them), or null when the reader refuses it.
std::unique_ptr<ZtXMLElement> readBack(const RWEString& text) {
  try {
    return std::unique_ptr<ZtXMLElement>(ZtXMLio::elementFromString(text, nullptr));
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Whether every field of error reads back from text as error holds it.
bool fieldsArrive(const ZtXMLElement& error, const RWEString& text) {
  const std::unique_ptr<ZtXMLElement> back = readBack(text);
  if (!back || back->getAttributeCount() != error.getAttributeCount()) return false;
  for (int i = 0; i < error.getAttributeCount(); ++i) {
    if (!(back->getAttributeNode(i)->value == error.getAttributeNode(i)->value)) return false;
  }
  return true;
}

bool arrives(const std::string& value) {
  ZtXMLElement probe(nullptr, kError);
  probe.setAttribute(kMessage, RWEString(value), 0);
  return fieldsArrive(probe, ZtXMLio::writeToString(&probe));
}

// What the reader under this process's settings gives back unchanged: which
// single bytes, and whether UTF-8 sequences of several bytes come back whole
// (so when strings are not translated after reading). Settings are read once
// at load, so this is worked out once.
struct Carried {
  bool byte[256];
  bool utf8;
  Carried() {
    for (int b = 0; b < 256; ++b) byte[b] = arrives(std::string(1, static_cast<char>(b)));
    utf8 = !byte[0xc3] && arrives("\xc3\xa9");  // U+00E9
  }
};

// value with '?' for each byte that the reader would not give back, keeping
// every byte it does: bytes that come back alone and, where the reader keeps
// UTF-8, whole UTF-8 characters.
RWEString readable(const RWEString& value) {
  static const Carried carried;
  std::string text = value.std();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t character = carried.utf8 ? ztxml::utf8CharacterAt(text, at) : 0;
    if (character > 1) {
      at += character;
    } else {
      if (!carried.byte[static_cast<unsigned char>(text[at])]) text[at] = '?';
      ++at;
    }
  }
  return RWEString(text);
}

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
  const std::unique_ptr<ZtXMLElement> error = ztxml::exceptionElement(exception);
  const RWEString text = ZtXMLio::writeToString(error.get());
  if (fieldsArrive(*error, text)) return text;
  for (int i = 0; i < error->getAttributeCount(); ++i) {
    ZtXMLAttr* field = error->getAttributeNode(i);
    if (!arrives(field->value.std())) field->value = readable(field->value);
  }
  return ZtXMLio::writeToString(error.get());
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
