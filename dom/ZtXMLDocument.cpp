#include "ZtXMLDocument.h"

#include "ZtXMLElement.h"

ZtXMLDocument::ZtXMLDocument(ZtXMLElement* root) : root_(root) {}

ZtXMLDocument::~ZtXMLDocument() { delete root_; }
