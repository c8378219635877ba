#include "BasicIncrementer.h"

std::size_t BasicIncrementer::nextCapacity(std::size_t capacity, std::size_t required) const {
  std::size_t grown = capacity < 2 ? 4 : capacity * 2;
  return grown < required ? required : grown;
}

BasicIncrementer& BasicIncrementer::global() {
  // Never destroyed, so vectors destroyed at exit may still refer to it.
  static BasicIncrementer* const policy = new BasicIncrementer;
  return *policy;
}
