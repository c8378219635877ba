// ZtXMLText: a text child that the writer puts out as character content with
// the XML special characters escaped. Same content and comparison as its base;
// only the class identifier (260), the node type and the output form differ.
#ifndef ZTXML_DOM_ZTXMLTEXT_H
#define ZTXML_DOM_ZTXMLTEXT_H

#include "../foundation/ZtxmlExport.h"
#include "ZtXMLCharacterData.h"

class ZTXML_EXPORT ZtXMLText : public ZtXMLCharacterData {
 public:
  // Parent link and text as given; the node is not put into parent's child list
  // (ZtXMLElement::appendText does that).
  ZtXMLText(ZtXMLNode* parent, const RWEString& text);
  explicit ZtXMLText(ZtXMLNode* parent);
  ZtXMLText();
  // Copies the text; the copy is a ZtXMLText with a null parent link.
  ZtXMLText(const ZtXMLText& other);
  // Takes other's text; this node keeps its own parent link and place.
  ZtXMLText& operator=(const ZtXMLText& other) = default;
  ~ZtXMLText() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new empty text node / a copy of this one; the caller owns it.
  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  ZtXMLText* self() override;
  const ZtXMLText* self() const override;

  void output(ZtXMLioBase& io, int depth) override;
  NodeType getNodeType() const override;  // TEXT_NODE

  static const RWClassID myAtom = 260;
};

// Registers ZtXMLText (260, "ZtXMLText") with the object factory for as long as
// it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLText {
 public:
  RWInitCtorZtXMLText();
  ~RWInitCtorZtXMLText();
  RWInitCtorZtXMLText(const RWInitCtorZtXMLText&) = delete;
  RWInitCtorZtXMLText& operator=(const RWInitCtorZtXMLText&) = delete;
};

// Factory creation function: a new empty text node; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLText();
// Restore from an object stream: a text node, or null for a null reference or
// an object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLText*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLText*& p);

#endif  // ZTXML_DOM_ZTXMLTEXT_H
