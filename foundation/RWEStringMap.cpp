/*
 * Keeps the pairs in a std::map, so a pointer returned by find stays valid while other keys are
 * stored.
 */
#include "RWEStringMap.h"

RWEStringMap::~RWEStringMap() = default;

void RWEStringMap::store(const RWEString& key, const RWEString& value) { pairs_[key] = value; }

const RWEString* RWEStringMap::find(const RWEString& key) const {
  const auto it = pairs_.find(key);
  return it == pairs_.end() ? nullptr : &it->second;
}
