// ZtNamedValuePairs: two parallel sequences, names and values. Names are not
// owned (they must outlive their entry); values are owned copies. The list
// keeps the storage of emptied values for later appends, so refilling it per
// element allocates nothing once warm. Not copyable. One thread at a time.
#ifndef ZTXML_FOUNDATION_ZTNAMEDVALUEPAIRS_H
#define ZTXML_FOUNDATION_ZTNAMEDVALUEPAIRS_H

#include <cstddef>
#include <memory>
#include <vector>

#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtNamedValuePairs {
 public:
  ZtNamedValuePairs() = default;
  ZtNamedValuePairs(const ZtNamedValuePairs&) = delete;
  ZtNamedValuePairs& operator=(const ZtNamedValuePairs&) = delete;
  ~ZtNamedValuePairs();

  int entries() const { return static_cast<int>(count_); }
  // Name / value i; unchecked (0 <= i < entries()).
  const RWEString& name(int i) const { return *names_[static_cast<std::size_t>(i)]; }
  const RWEString& value(int i) const { return *values_[static_cast<std::size_t>(i)]; }
  // Adds the pair (name, copy of value[0, n)); name is not taken over.
  // Returns the copy, which the caller may change until the list is cleared.
  RWEString& append(const RWEString* name, const char* value, std::size_t n);
  // Empties the list; values handed out before are no longer valid.
  void clear() { count_ = 0; }

 private:
  std::vector<const RWEString*> names_;             // [0, count_) in use
  std::vector<std::unique_ptr<RWEString>> values_;  // [0, count_) in use, the rest kept for reuse
  std::size_t count_ = 0;
};

#endif  // ZTXML_FOUNDATION_ZTNAMEDVALUEPAIRS_H
