// ZtXMLAttr: one name/value pair of an element's attribute list. A collectable
// (class id 258) but not a node: no parent, no output of its own (the writer
// writes it in its element's start tag). Both strings are plain text, never
// entity references; either may be empty. Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLATTR_H
#define ZTXML_DOM_ZTXMLATTR_H

#include "../foundation/RWCollectable.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLTreeObject.h"

class RWFile;
class RWvistream;

class ZTXML_EXPORT ZtXMLAttr : public RWCollectable, public ztxml::TreeObject {
 public:
  ZtXMLAttr();
  ZtXMLAttr(const RWEString& name, const RWEString& value);
  // Takes value's bytes over instead of copying them; value is left empty.
  ZtXMLAttr(const RWEString& name, RWEString&& value);
  ZtXMLAttr(const ZtXMLAttr& other);
  ZtXMLAttr& operator=(const ZtXMLAttr& other);
  ~ZtXMLAttr() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new empty attribute / a copy; the caller owns it.
  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  ZtXMLAttr* self() override;
  const ZtXMLAttr* self() const override;

  // 1 when value and name both equal other's byte for byte, else 0.
  virtual int deepCompare(const ZtXMLAttr& other);
  // Hash of the name XOR hash of the value (so a=b and b=a hash alike).
  virtual unsigned getHashValue() const;

  static const RWClassID myAtom = 258;

  RWEString name;
  RWEString value;
};

// Registers ZtXMLAttr (258, "ZtXMLAttr") with the object factory for as long as
// it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLAttr {
 public:
  RWInitCtorZtXMLAttr();
  ~RWInitCtorZtXMLAttr();
  RWInitCtorZtXMLAttr(const RWInitCtorZtXMLAttr&) = delete;
  RWInitCtorZtXMLAttr& operator=(const RWInitCtorZtXMLAttr&) = delete;
};

// Factory creation function: a new empty attribute; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLAttr();
// Restore from an object stream: an attribute, or null for a null reference or
// an object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLAttr*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLAttr*& p);

#endif  // ZTXML_DOM_ZTXMLATTR_H
