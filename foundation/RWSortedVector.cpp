/*
 * Places and finds items by binary search over the base vector's array, with before as the order
 * both searches share.
 */
#include "RWSortedVector.h"

#include <algorithm>

RWCollectable* RWSortedVector::insert(RWCollectable* item) {
  RWCollectable* const* begin = data();
  RWCollectable* const* at = std::upper_bound(begin, begin + entries(), item, before);
  return insertAt(static_cast<std::size_t>(at - begin), item);
}

std::size_t RWSortedVector::index(const RWCollectable* target) const {
  RWCollectable* const* begin = data();
  RWCollectable* const* end = begin + entries();
  // Stops at the first item not before target, so one compareTo tells a match from a gap.
  RWCollectable* const* at = std::lower_bound(begin, end, target, before);
  return at != end && (*at)->compareTo(target) == 0 ? static_cast<std::size_t>(at - begin)
                                                    : RW_NPOS;
}
