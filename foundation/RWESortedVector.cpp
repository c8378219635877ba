/*
 * Reorders the stored pointers in place without touching the items; the sort mode is ignored,
 * since both branches sort stably.
 */
#include "RWESortedVector.h"

#include <algorithm>

void RWESortedVector::sort(RWESVsortType, RWESVcompare compare) {
  RWCollectable** begin = items();
  if (compare != nullptr) {
    std::stable_sort(
        begin, begin + entries(),
        [compare](const RWCollectable* a, const RWCollectable* b) { return compare(a, b) < 0; });
  } else {
    std::stable_sort(begin, begin + entries(), before);
  }
}
