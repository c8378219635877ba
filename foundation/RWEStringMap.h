// RWEStringMap: string-to-string map filled through the virtual store
// operation, so a derived class can take the pairs elsewhere. Holds copies.
#ifndef ZTXML_FOUNDATION_RWESTRINGMAP_H
#define ZTXML_FOUNDATION_RWESTRINGMAP_H

#include <cstddef>
#include <map>

#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWEStringMap {
 public:
  RWEStringMap() = default;
  RWEStringMap(const RWEStringMap&) = default;
  RWEStringMap& operator=(const RWEStringMap&) = default;
  virtual ~RWEStringMap();

  // Sets key to value, replacing an earlier value of key.
  virtual void store(const RWEString& key, const RWEString& value);
  // The value of key, or null when key is absent; lives as long as the map.
  const RWEString* find(const RWEString& key) const;
  std::size_t entries() const { return pairs_.size(); }

 private:
  std::map<RWEString, RWEString> pairs_;
};

#endif  // ZTXML_FOUNDATION_RWESTRINGMAP_H
