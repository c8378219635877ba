/*
 * Computes the next capacity as the old one plus a step, never less than the caller requires.
 */
#include "MultiplyingIncrementer.h"

#include <algorithm>

MultiplyingIncrementer::MultiplyingIncrementer(float factor, int largeFrom, int minStep)
    : factor_(factor < 1.0f ? 1.0f : factor),
      largeFrom_(static_cast<std::size_t>(std::max(largeFrom, 1))),
      minStep_(static_cast<std::size_t>(std::max(minStep, 1))) {}

std::size_t MultiplyingIncrementer::nextCapacity(std::size_t capacity, std::size_t required) const {
  const std::size_t step =
      capacity < largeFrom_
          ? static_cast<std::size_t>(static_cast<double>(capacity) * (factor_ - 1.0))
          : capacity / 2;
  // minStep_ is at least 1, so capacity 0 still grows. With factor 2 and largeFrom 100, 10 becomes
  // 20 and 200 becomes 300, if minStep is small.
  return std::max(capacity + std::max(step, minStep_), required);
}
