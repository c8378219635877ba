// RWBoundsErr: the index error of the strings and collections. Derives from
// std::out_of_range, so callers may catch either.
#ifndef ZTXML_FOUNDATION_RWBOUNDSERR_H
#define ZTXML_FOUNDATION_RWBOUNDSERR_H

#include <cstddef>
#include <stdexcept>
#include <string>

#include "ZtxmlExport.h"

class ZTXML_EXPORT RWBoundsErr : public std::out_of_range {
 public:
  explicit RWBoundsErr(const std::string& message) : std::out_of_range(message) {}
  // Throws the RWTOOL_INDEXERR error for index in a sequence of entries items.
  [[noreturn]] static void throwIndex(std::size_t index, std::size_t entries);
  // Its message, e.g. "RWTOOL_INDEXERR: index 7 out of range for 3 entries".
  static std::string indexMessage(std::size_t index, std::size_t entries);
};

#endif  // ZTXML_FOUNDATION_RWBOUNDSERR_H
