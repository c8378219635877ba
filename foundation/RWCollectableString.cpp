/*
 * Gives a string the collectable interface by testing the other object's type first: two
 * collectable strings compare by content, while anything else gets the base order or counts as
 * unequal.
 */
#include "RWCollectableString.h"

RWCollectableString::~RWCollectableString() = default;

RWCollectable* RWCollectableString::newSpecies() const { return new RWCollectableString; }
RWCollectable* RWCollectableString::copy() const { return new RWCollectableString(*this); }
RWClassID RWCollectableString::isA() const { return myAtom; }

int RWCollectableString::compareTo(const RWCollectable* other) const {
  const RWCollectableString* s = dynamic_cast<const RWCollectableString*>(other);
  if (s == nullptr) return RWCollectable::compareTo(other);
  return compareToSpecial(s->data(), s->length(), RWCString::exact);
}

// Uses the same exact mode as compareTo, so case matters in both.
unsigned RWCollectableString::hash() const { return RWCString::hash(RWCString::exact); }

bool RWCollectableString::isEqual(const RWCollectable* other) const {
  const RWCollectableString* s = dynamic_cast<const RWCollectableString*>(other);
  // A null other also fails the cast and so is unequal.
  return s != nullptr && static_cast<const RWCString&>(*this) == *s;
}
