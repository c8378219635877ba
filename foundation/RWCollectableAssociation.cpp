/*
 * Lets a key/value pair stand in for its key: ordering, hashing and equality all forward to the
 * key, so a search target may be a bare key or another association.
 */
#include "RWCollectableAssociation.h"

#include <utility>

namespace {

// What other is compared by: its key when it is an association.
const RWCollectable* keyOf(const RWCollectable* other) {
  // The cast yields null for a null other as well, so null is passed on to the key's own
  // comparison.
  const RWCollectableAssociation* a = dynamic_cast<const RWCollectableAssociation*>(other);
  return a != nullptr ? a->key() : other;
}

}  // namespace

RWCollectableAssociation::~RWCollectableAssociation() = default;

RWCollectable* RWCollectableAssociation::value(RWCollectable* newValue) {
  return std::exchange(value_, newValue);
}

RWCollectable* RWCollectableAssociation::copy() const {
  return new RWCollectableAssociation(*this);
}

RWClassID RWCollectableAssociation::isA() const { return myAtom; }

int RWCollectableAssociation::compareTo(const RWCollectable* other) const {
  return key_->compareTo(keyOf(other));
}

unsigned RWCollectableAssociation::hash() const { return key_->hash(); }

bool RWCollectableAssociation::isEqual(const RWCollectable* other) const {
  return key_->isEqual(keyOf(other));
}
