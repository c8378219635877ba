#include "MultiplyingIncrementer.h"

#include <algorithm>

MultiplyingIncrementer::MultiplyingIncrementer(float factor, int maxStep, int minStep)
    : factor_(factor < 1.0f ? 1.0f : factor),
      maxStep_(static_cast<std::size_t>(std::max(maxStep, 1))),
      minStep_(std::min(static_cast<std::size_t>(std::max(minStep, 1)), maxStep_)) {}

std::size_t MultiplyingIncrementer::nextCapacity(std::size_t capacity, std::size_t required) const {
  const double wanted = static_cast<double>(capacity) * (factor_ - 1.0);
  std::size_t step =
      wanted >= static_cast<double>(maxStep_) ? maxStep_ : static_cast<std::size_t>(wanted);
  step = std::max(step, minStep_);
  return std::max(capacity + step, required);
}
