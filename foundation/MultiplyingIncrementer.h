// MultiplyingIncrementer: grows a capacity by a factor, with each step kept
// between a least and a greatest number of items (so small vectors grow
// quickly and huge ones do not over-allocate).
#ifndef ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H
#define ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H

#include "Incrementer.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT MultiplyingIncrementer : public Incrementer {
 public:
  // New capacity = capacity * factor, the step limited to [minStep, maxStep]
  // items. A factor below 1 or steps below 1 are taken as 1; a minStep above
  // maxStep is taken as maxStep.
  MultiplyingIncrementer(float factor, int maxStep, int minStep);
  std::size_t nextCapacity(std::size_t capacity, std::size_t required) const override;

 private:
  float factor_;
  std::size_t maxStep_;
  std::size_t minStep_;
};

#endif  // ZTXML_FOUNDATION_MULTIPLYINGINCREMENTER_H
