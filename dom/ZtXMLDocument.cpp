#include "ZtXMLDocument.h"

#include "ZtXMLElement.h"

ZtXMLDocument::ZtXMLDocument(ZtXMLElement* root) : root_(root) {}

ZtXMLDocument::~ZtXMLDocument() = default;

void ZtXMLDocument::setDocumentElement(ZtXMLElement* root) {
  (void)root_.release();  // the caller that replaces the element keeps it
  root_.reset(root);
}
