// ZtXMLDocument: the owner of one tree's root element (the document element).
// Not a node and not a collectable; it has exactly one owner, so it is neither
// copied nor assigned. Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLDOCUMENT_H
#define ZTXML_DOM_ZTXMLDOCUMENT_H

#include <memory>

#include "../foundation/ZtxmlExport.h"

class ZtXMLElement;

class ZTXML_EXPORT ZtXMLDocument {
 public:
  // Takes ownership of root, which may be null.
  explicit ZtXMLDocument(ZtXMLElement* root);
  // Destroys the document element and its tree, if any.
  ~ZtXMLDocument();
  ZtXMLDocument(const ZtXMLDocument&) = delete;
  ZtXMLDocument& operator=(const ZtXMLDocument&) = delete;

  // The document element, or null; the document keeps ownership.
  ZtXMLElement* getDocumentElement() const { return root_.get(); }
  // Takes ownership of root. The previous document element is neither destroyed
  // nor returned: whoever replaces it keeps it. Null detaches the tree.
  void setDocumentElement(ZtXMLElement* root);

 private:
  std::unique_ptr<ZtXMLElement> root_;
};

#endif  // ZTXML_DOM_ZTXMLDOCUMENT_H
