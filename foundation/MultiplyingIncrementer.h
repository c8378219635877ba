// MultiplyingIncrementer: grows a capacity by a factor while the vector is
// small and by half its size once it is large, so small vectors grow quickly,
// huge ones waste less room, and appending n items always costs O(n).
#ifndef ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H
#define ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H

#include "Incrementer.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT MultiplyingIncrementer : public Incrementer {
 public:
  // New capacity = capacity * factor below largeFrom items and capacity * 1.5
  // from there on, growing by at least minStep items. A factor below 1 is taken
  // as 1, a largeFrom or minStep below 1 as 1.
  MultiplyingIncrementer(float factor, int largeFrom, int minStep);
  std::size_t nextCapacity(std::size_t capacity, std::size_t required) const override;

 private:
  float factor_;
  std::size_t largeFrom_;
  std::size_t minStep_;
};

#endif  // ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H
