// BasicIncrementer: the default growth policy: double the capacity, at least 4.
#ifndef ZTXML_FOUNDATION_BASICINCREMENTER_H
#define ZTXML_FOUNDATION_BASICINCREMENTER_H

#include "Incrementer.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT BasicIncrementer : public Incrementer {
 public:
  std::size_t nextCapacity(std::size_t capacity, std::size_t required) const override;
  // The shared default policy; lives as long as the program.
  static BasicIncrementer& global();
};

#endif  // ZTXML_FOUNDATION_BASICINCREMENTER_H
