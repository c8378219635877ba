/*
 * Builds the index-error text and throws it, so callers pass only the index and the entry count.
 */
#include "RWBoundsErr.h"

std::string RWBoundsErr::indexMessage(std::size_t index, std::size_t entries) {
  return "RWTOOL_INDEXERR: index " + std::to_string(index) + " out of range for " +
         std::to_string(entries) + " entries";
}

void RWBoundsErr::throwIndex(std::size_t index, std::size_t entries) {
  throw RWBoundsErr(indexMessage(index, entries));
}
