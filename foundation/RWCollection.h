// RWCollection: base of the collections of RWCollectable pointers. A
// collection holds pointers it does not own, except that clearAndDestroy
// deletes them. Used by one thread at a time.
#ifndef ZTXML_FOUNDATION_RWCOLLECTION_H
#define ZTXML_FOUNDATION_RWCOLLECTION_H

#include <cstddef>

#include "RWCollectable.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWCollection : public RWCollectable {
 public:
  // Capacity hint of a collection built without one.
  static constexpr std::size_t DEFAULT_CAPACITY = 64;

  virtual std::size_t entries() const = 0;
  bool isEmpty() const { return entries() == 0; }
  // Adds item (not taken over); returns it.
  virtual RWCollectable* insert(RWCollectable* item) = 0;
  // The first item isEqual to target, or null.
  virtual RWCollectable* find(const RWCollectable* target) const = 0;
  // Empties the collection without deleting the items.
  virtual void clear() = 0;
  // Deletes every item (each must be held once) and empties the collection.
  virtual void clearAndDestroy() = 0;
};

#endif  // ZTXML_FOUNDATION_RWCOLLECTION_H
