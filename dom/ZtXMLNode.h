// ZtXMLNode: abstract base of everything that can stand in an element tree
// (elements, character data, text, comments, processing instructions). It holds the non-owning link
// to the parent element and the four virtual operations through which trees are written, compared
// and hashed. Tree objects are used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLNODE_H
#define ZTXML_DOM_ZTXMLNODE_H

#include <cstdint>

#include "../foundation/RWCollectable.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLTreeObject.h"

class RWFile;
class RWvistream;
class ZtXMLioBase;

class ZTXML_EXPORT ZtXMLNode : public RWCollectable, public ztxml::TreeObject {
 public:
  enum NodeType {
    ELEMENT_NODE = 0,                // ZtXMLElement and every class derived from it
    CHARACTER_DATA_NODE = 1,         // ZtXMLCharacterData (written as CDATA sections)
    TEXT_NODE = 2,                   // ZtXMLText (written as escaped text)
    COMMENT_NODE = 3,                // ZtXMLComment
    PROCESSING_INSTRUCTION_NODE = 4  // ZtXMLProcessingInstruction
  };

  // Sets the parent link only; the node is not put into the parent's child list.
  explicit ZtXMLNode(ZtXMLNode* parent);
  // A copy never belongs to the source's tree: its parent link is null.
  ZtXMLNode(const ZtXMLNode& other);
  // Takes nothing from other and clears this node's parent link.
  ZtXMLNode& operator=(const ZtXMLNode& other);
  // Does not unlink the node from its parent: remove a child before deleting it.
  ~ZtXMLNode() override;

  ZtXMLNode* self() override;
  const ZtXMLNode* self() const override;

  // The element whose child list holds this node, or null. Never owning.
  ZtXMLNode* getParentNode() const { return reinterpret_cast<ZtXMLNode*>(link_ & ~kInChildList); }
  // Sets the parent link; touches no child list.
  void setParentNode(ZtXMLNode* parent) {
    link_ = reinterpret_cast<std::uintptr_t>(parent) | (link_ & kInChildList);
  }

  // Double dispatch: calls the writer's outputNode overload for this node's own
  // class with the same depth (0 for a document element).
  virtual void output(ZtXMLioBase& io, int depth);
  virtual NodeType getNodeType() const = 0;
  // 1 when both nodes have the same class identifier, else 0; derived classes
  // call it first and then compare their own content.
  virtual int deepCompare(const ZtXMLNode& other) const;
  // Combined hash of the node's strings and parts; equal trees hash equal.
  virtual unsigned getHashValue() const = 0;

 private:
  friend class ZtXMLElement;   // keeps the mark in step with its child list
  friend class ZtXMLDocument;  // and the document with its nodes outside the root
  // Held by an element's child list or a document: may go into no other.
  bool inChildList() const { return (link_ & kInChildList) != 0; }
  void setInChildList(bool listed) {
    link_ = (link_ & ~kInChildList) | (listed ? kInChildList : 0);
  }

  // The parent link, and in its lowest bit (nodes are aligned) the list mark.
  static constexpr std::uintptr_t kInChildList = 1;
  std::uintptr_t link_;
};

// Restore one object from an object stream: p becomes the restored node, or null
// when the stream holds a null reference or an object that is not a node (that
// object is deleted). The stream carries the class identity only.
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLNode*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLNode*& p);

#endif  // ZTXML_DOM_ZTXMLNODE_H
