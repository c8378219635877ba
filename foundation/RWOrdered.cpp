/*
 * Adds searching, copying and a growth policy to a pointer vector; copies and moves transfer
 * pointers, never the items behind them.
 */
#include "RWOrdered.h"

#include "BasicIncrementer.h"

RWOrdered::RWOrdered(const RWOrdered& other)
    : RWCollection(other), items_(other.entries()), incrementer_(other.incrementer_) {
  // growth() reads incrementer_, so this runs in the body, after that member is set.
  items_.assign(other.items_, growth());
}

RWOrdered::RWOrdered(RWOrdered&& other) noexcept
    : RWCollection(other), items_(0), incrementer_(other.incrementer_) {
  items_.take(other.items_);
}

RWOrdered& RWOrdered::operator=(const RWOrdered& other) {
  // Copy assignment keeps this vector's own growth policy, whereas move assignment takes over the
  // other's.
  items_.assign(other.items_, growth());
  return *this;
}

RWOrdered& RWOrdered::operator=(RWOrdered&& other) noexcept {
  if (this == &other) return *this;
  incrementer_ = other.incrementer_;
  items_.take(other.items_);
  return *this;
}

RWOrdered::~RWOrdered() = default;

const Incrementer& RWOrdered::growth() const {
  return incrementer_ != nullptr ? *incrementer_ : BasicIncrementer::global();
}

std::size_t RWOrdered::index(const RWCollectable* target) const { return items_.index(target); }

RWCollectable* RWOrdered::find(const RWCollectable* target) const {
  const std::size_t i = items_.index(target);
  return i == RW_NPOS ? nullptr : items_.slots()[i];
}

RWCollectable* RWOrdered::remove(const RWCollectable* target) {
  // Goes through the virtual index, so a derived class's search decides which item is removed;
  // find searches items_ directly.
  const std::size_t i = index(target);
  return i == RW_NPOS ? nullptr : removeAt(i);
}
