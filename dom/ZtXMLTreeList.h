// ztxml::TreeList: the attribute and child lists of an element, in 16 bytes:
// the storage of RWOrdered (same bounds errors, searches and growth) without
// its virtual table, and instead of a policy pointer one bit choosing
// elementGrowth() or BasicIncrementer::global(). Items are not owned, except
// by clearAndDestroy. Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLTREELIST_H
#define ZTXML_DOM_ZTXMLTREELIST_H

#include <cstddef>

#include "../foundation/MultiplyingIncrementer.h"
#include "../foundation/PointerVector.h"
#include "../foundation/ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT TreeList : public PointerVector {
 public:
  enum Growth { ELEMENT_GROWTH, BASIC_GROWTH };
  // capacity is a hint for the first allocation (none before a second item).
  TreeList(std::size_t capacity, Growth growth) : PointerVector(capacity) {
    setSpareBit(growth == BASIC_GROWTH);
  }
  // Takes other's items (and storage) and leaves other empty; keeps its growth.
  TreeList& operator=(TreeList&& other) noexcept {
    take(other);
    return *this;
  }

  // The multiplying policy (factor 2, from 4096 items by half, steps of at
  // least 4) of elements built with a parent and a name; built on first use.
  static const MultiplyingIncrementer& elementGrowth();

  bool isEmpty() const { return entries() == 0; }
  RWCollectable*& at(std::size_t i) { return (*this)[i]; }
  RWCollectable* at(std::size_t i) const { return (*this)[i]; }
  // Adds item at the end; returns it.
  RWCollectable* append(RWCollectable* item) { return PointerVector::append(item, growth()); }
  // Inserts item before position i (i == entries() appends); throws RWBoundsErr for i > entries().
  RWCollectable* insertAt(std::size_t i, RWCollectable* item) {
    return PointerVector::insertAt(i, item, growth());
  }
  // Makes room for n more items without further allocation.
  void freeSpace(std::size_t n) { reserveTotal(entries() + n, growth()); }

 private:
  const Incrementer& growth() const;
};

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLTREELIST_H
