// RWCollectableAssociation: a key/value pair of collectables, compared,
// ordered and hashed by its key. It owns neither key nor value; the key must
// not be null.
#ifndef ZTXML_FOUNDATION_RWCOLLECTABLEASSOCIATION_H
#define ZTXML_FOUNDATION_RWCOLLECTABLEASSOCIATION_H

#include "RWCollectable.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWCollectableAssociation : public RWCollectable {
 public:
  static constexpr RWClassID myAtom = 0x8002;

  RWCollectableAssociation(RWCollectable* key, RWCollectable* value) : key_(key), value_(value) {}
  ~RWCollectableAssociation() override;

  RWCollectable* key() const { return key_; }
  RWCollectable* value() const { return value_; }
  // Replaces the value; returns the old one.
  RWCollectable* value(RWCollectable* newValue);

  // A new association sharing key and value.
  RWCollectable* copy() const override;
  RWClassID isA() const override;
  // Key against other's key (or against other itself when it is no association).
  int compareTo(const RWCollectable* other) const override;
  unsigned hash() const override;
  bool isEqual(const RWCollectable* other) const override;

 private:
  RWCollectable* key_;
  RWCollectable* value_;
};

#endif  // ZTXML_FOUNDATION_RWCOLLECTABLEASSOCIATION_H
