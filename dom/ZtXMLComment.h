// ZtXMLComment: a comment child, kept by the reader that keeps a document as
// written and written back as "<!--" data "-->". The data is the text between
// the delimiters, held as is; the writer keeps a "--" in it (or a final "-")
// from ending the comment. The parent link is not owning. Used by one thread
// at a time.
#ifndef ZTXML_DOM_ZTXMLCOMMENT_H
#define ZTXML_DOM_ZTXMLCOMMENT_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLNode.h"

class ZTXML_EXPORT ZtXMLComment : public ZtXMLNode {
 public:
  // Parent link and text as given; the node is not put into parent's child list
  // (ZtXMLElement::appendChild does that).
  ZtXMLComment(ZtXMLNode* parent, const RWEString& text);
  ZtXMLComment();
  // Copies the text; the copy's parent link is null.
  ZtXMLComment(const ZtXMLComment& other);
  // Takes other's text; this node keeps its own parent link and place.
  ZtXMLComment& operator=(const ZtXMLComment& other);
  ~ZtXMLComment() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new empty comment / a copy of this one; the caller owns it.
  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  ZtXMLComment* self() override;
  const ZtXMLComment* self() const override;

  void output(ZtXMLioBase& io, int depth) override;
  NodeType getNodeType() const override;  // COMMENT_NODE
  // 1 when other is a comment with the same text bytes.
  int deepCompare(const ZtXMLNode& other) const override;
  // Case-sensitive hash of the text.
  unsigned getHashValue() const override;

  static const RWClassID myAtom = 261;

  RWEString data;  // the text between "<!--" and "-->"
};

// Registers ZtXMLComment (261, "ZtXMLComment") with the object factory for as
// long as it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLComment {
 public:
  RWInitCtorZtXMLComment();
  ~RWInitCtorZtXMLComment();
  RWInitCtorZtXMLComment(const RWInitCtorZtXMLComment&) = delete;
  RWInitCtorZtXMLComment& operator=(const RWInitCtorZtXMLComment&) = delete;
};

// Factory creation function: a new empty comment; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLComment();
// Restore from an object stream: a comment, or null for a null reference or an
// object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLComment*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLComment*& p);

#endif  // ZTXML_DOM_ZTXMLCOMMENT_H
