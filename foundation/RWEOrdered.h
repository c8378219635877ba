// RWEOrdered: an RWOrdered with a chosen growth policy and freeSpace. Same
// ownership rules: items are not owned except by clearAndDestroy.
#ifndef ZTXML_FOUNDATION_RWEORDERED_H
#define ZTXML_FOUNDATION_RWEORDERED_H

#include <cstddef>

#include "Incrementer.h"
#include "RWOrdered.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWEOrdered final : public RWOrdered {
 public:
  // capacity is a hint (nothing is allocated before the first insertion);
  // a null incrementer means BasicIncrementer::global(). The policy is not
  // owned and must outlive the vector.
  explicit RWEOrdered(std::size_t capacity = DEFAULT_CAPACITY,
                      const Incrementer* incrementer = nullptr)
      : RWOrdered(capacity, incrementer) {}
  // Makes room for n more items without further allocation.
  void freeSpace(std::size_t n) { reserveTotal(entries() + n); }
};

#endif  // ZTXML_FOUNDATION_RWEORDERED_H
