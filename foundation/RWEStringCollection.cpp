#include "RWEStringCollection.h"

#include <algorithm>
#include <cstring>

RWEStringCollection::~RWEStringCollection() = default;

int RWEStringCollection::split(const RWEString& text, StripType strip, char separator) {
  const char* p = text.data();
  const char* const end = p + text.length();
  fields_.clear();
  fields_.reserve(static_cast<std::size_t>(std::count(p, end, separator)) + 1);
  for (;;) {
    const void* found = std::memchr(p, separator, static_cast<std::size_t>(end - p));
    const char* stop = found != nullptr ? static_cast<const char*>(found) : end;
    const char* first = p;
    const char* last = stop;
    if (strip & LEADING) {
      while (first < last && *first == ' ') ++first;
    }
    if (strip & TRAILING) {
      while (last > first && last[-1] == ' ') --last;
    }
    fields_.emplace_back(first, static_cast<std::size_t>(last - first));
    if (stop == end) break;
    p = stop + 1;
  }
  return static_cast<int>(fields_.size());
}

RWCollectable* RWEStringCollection::newSpecies() const { return new RWEStringCollection; }
RWCollectable* RWEStringCollection::copy() const { return new RWEStringCollection(*this); }
RWClassID RWEStringCollection::isA() const { return myAtom; }
