// Incrementer: growth policy of the ordered vectors. Policies hold no
// mutable state, so one policy may be shared by any number of vectors and threads.
#ifndef ZTXML_FOUNDATION_INCREMENTER_H
#define ZTXML_FOUNDATION_INCREMENTER_H

#include <cstddef>

#include "ZtxmlExport.h"

class ZTXML_EXPORT Incrementer {
 public:
  virtual ~Incrementer();
  // The capacity to grow to from capacity when required items must fit;
  // always at least required.
  virtual std::size_t nextCapacity(std::size_t capacity, std::size_t required) const = 0;
};

#endif  // ZTXML_FOUNDATION_INCREMENTER_H
