/*
 * Fills the slot at count_, growing either vector only when no cleared slot remains.
 */
#include "ZtNamedValuePairs.h"

ZtNamedValuePairs::~ZtNamedValuePairs() = default;

RWEString& ZtNamedValuePairs::append(const RWEString* name, const char* value, std::size_t n) {
  if (count_ == values_.size()) values_.push_back(std::make_unique<RWEString>());
  if (count_ == names_.size()) {
    names_.push_back(name);
  } else {
    names_[count_] = name;
  }
  RWEString& copy = *values_[count_];
  copy.assign(value, n);
  // Counted last, so an append that throws leaves entries() unchanged.
  ++count_;
  return copy;
}
