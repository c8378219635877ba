// ZtXMLDocument: the owner of one tree's root element (the document element)
// and of what a document holds around it: the XML declaration, the DOCTYPE,
// and the comments and processing instructions before and after the root.
// The reader fills these only under its rule that keeps a document as written;
// the writer writes whatever the document holds. Not a node and not a
// collectable; it has exactly one owner, so it is neither copied nor assigned.
// Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLDOCUMENT_H
#define ZTXML_DOM_ZTXMLDOCUMENT_H

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLElement;
class ZtXMLNode;

namespace ztxml {

// The parts of an XML declaration as a document gives them.
struct XMLDeclaration {
  RWEString version;
  RWEString encoding;   // as declared; empty when not given
  int standalone = -1;  // -1 not given, 0 "no", 1 "yes"
};

}  // namespace ztxml

class ZTXML_EXPORT ZtXMLDocument {
 public:
  // Takes ownership of root, which may be null.
  explicit ZtXMLDocument(ZtXMLElement* root);
  // Destroys the document element and its tree, if any, and the nodes held
  // before and after it.
  ~ZtXMLDocument();
  ZtXMLDocument(const ZtXMLDocument&) = delete;
  ZtXMLDocument& operator=(const ZtXMLDocument&) = delete;

  // The document element, or null; the document keeps ownership.
  ZtXMLElement* getDocumentElement() const { return root_.get(); }
  // Takes ownership of root. The previous document element is neither destroyed
  // nor returned: whoever replaces it keeps it. Null detaches the tree.
  void setDocumentElement(ZtXMLElement* root);

  // The XML declaration, or none (the default).
  const std::optional<ztxml::XMLDeclaration>& getXMLDeclaration() const { return declaration_; }
  void setXMLDeclaration(std::optional<ztxml::XMLDeclaration> declaration) {
    declaration_ = std::move(declaration);
  }
  // The whole document type declaration, "<!DOCTYPE" to ">", or "" for none.
  const RWEString& getDoctype() const { return doctype_; }
  // Sets it; it stands after the nodes appended before the root so far.
  void setDoctype(const RWEString& declaration);
  // How many of the nodes before the root stand before the DOCTYPE.
  std::size_t getDoctypePosition() const { return doctypePosition_; }

  // Comments and processing instructions outside the root, in document order.
  // Appending takes ownership of node; a null node, or one that has a parent
  // or is held by a child list or a document, is refused with ZtException
  // "ZtXMLDocument::<operation> - ..." and stays the caller's.
  void appendBeforeRoot(ZtXMLNode* node);
  void appendAfterRoot(ZtXMLNode* node);
  const std::vector<std::unique_ptr<ZtXMLNode>>& nodesBeforeRoot() const { return before_; }
  const std::vector<std::unique_ptr<ZtXMLNode>>& nodesAfterRoot() const { return after_; }

 private:
  void append(std::vector<std::unique_ptr<ZtXMLNode>>& nodes, ZtXMLNode* node,
              const char* operation);

  std::unique_ptr<ZtXMLElement> root_;
  std::optional<ztxml::XMLDeclaration> declaration_;
  RWEString doctype_;
  std::size_t doctypePosition_ = 0;
  std::vector<std::unique_ptr<ZtXMLNode>> before_;
  std::vector<std::unique_ptr<ZtXMLNode>> after_;
};

#endif  // ZTXML_DOM_ZTXMLDOCUMENT_H
