/*
 * Keeps the root and the nodes around it in unique_ptrs, so destroying the document frees them
 * all. Both append operations share one checked helper.
 */
#include "ZtXMLDocument.h"

#include "../foundation/ZtException.h"
#include "ZtXMLElement.h"

ZtXMLDocument::ZtXMLDocument(ZtXMLElement* root) : root_(root) {}

// Defaulted here because unique_ptr needs the complete element and node types, which the header
// only forward declares.
ZtXMLDocument::~ZtXMLDocument() = default;

// Releasing first keeps reset from deleting the old tree, and makes passing the current root
// harmless.
void ZtXMLDocument::setDocumentElement(ZtXMLElement* root) {
  (void)root_.release();  // the caller that replaces the element keeps it
  root_.reset(root);
}

// With two nodes already in before_ the position is 2; nodes appended later follow the DOCTYPE.
void ZtXMLDocument::setDoctype(const RWEString& declaration) {
  doctype_ = declaration;
  doctypePosition_ = before_.size();
}

void ZtXMLDocument::appendBeforeRoot(ZtXMLNode* node) { append(before_, node, "appendBeforeRoot"); }

void ZtXMLDocument::appendAfterRoot(ZtXMLNode* node) { append(after_, node, "appendAfterRoot"); }

void ZtXMLDocument::append(std::vector<std::unique_ptr<ZtXMLNode>>& nodes, ZtXMLNode* node,
                           const char* operation) {
  const char* complaint = node == nullptr ? "null node"
                          : node->getParentNode() != nullptr || node->inChildList()
                              ? "node already has an owner"
                              : nullptr;
  if (complaint != nullptr)
    throw ZtException(RWCString("ZtXMLDocument::") + operation + " - " + complaint);
  nodes.reserve(nodes.size() + 1);  // so that push_back cannot throw with node taken
  nodes.emplace_back(node);
  // The parent link stays null, so this mark alone makes a second append fail.
  node->setInChildList(true);
}
