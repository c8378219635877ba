// ZtXMLCharacterData: a text child that the writer puts out as CDATA sections.
// The text is held unescaped and may contain any bytes, "]]>" included.
// ZtXMLText derives from it for text written as escaped character content.
// The parent link is not owning. Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLCHARACTERDATA_H
#define ZTXML_DOM_ZTXMLCHARACTERDATA_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLNode.h"

class ZTXML_EXPORT ZtXMLCharacterData : public ZtXMLNode {
 public:
  // Parent link and text as given; the node is not put into parent's child list
  // (ZtXMLElement::appendCharacterData does that).
  ZtXMLCharacterData(ZtXMLNode* parent, const RWEString& text);
  explicit ZtXMLCharacterData(ZtXMLNode* parent);
  ZtXMLCharacterData();
  // Copies the text; the copy's parent link is null.
  ZtXMLCharacterData(const ZtXMLCharacterData& other);
  // Takes other's text; this node keeps its own parent link and place.
  ZtXMLCharacterData& operator=(const ZtXMLCharacterData& other);
  ~ZtXMLCharacterData() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new empty node / a copy of this one; the caller owns it.
  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  ZtXMLCharacterData* self() override;
  const ZtXMLCharacterData* self() const override;

  void output(ZtXMLioBase& io, int depth) override;
  NodeType getNodeType() const override;  // CHARACTER_DATA_NODE
  // 1 when other has the same class identifier and the same text bytes.
  int deepCompare(const ZtXMLNode& other) const override;
  // Case-sensitive hash of the text.
  unsigned getHashValue() const override;

  void setData(const RWEString& text) { data = text; }
  void appendData(const RWEString& text) { data += text; }

  static const RWClassID myAtom = 259;

  RWEString data;  // unescaped text
};

// Registers ZtXMLCharacterData (259, "ZtXMLCharacterData") with the object
// factory for as long as it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLCharacterData {
 public:
  RWInitCtorZtXMLCharacterData();
  ~RWInitCtorZtXMLCharacterData();
  RWInitCtorZtXMLCharacterData(const RWInitCtorZtXMLCharacterData&) = delete;
  RWInitCtorZtXMLCharacterData& operator=(const RWInitCtorZtXMLCharacterData&) = delete;
};

// Factory creation function: a new empty node; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLCharacterData();
// Restore from an object stream: character data or text, or null for a null
// reference or an object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLCharacterData*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLCharacterData*& p);

#endif  // ZTXML_DOM_ZTXMLCHARACTERDATA_H
