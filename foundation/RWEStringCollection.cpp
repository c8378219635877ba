#include "RWEStringCollection.h"

#include <algorithm>

RWEStringCollection::~RWEStringCollection() = default;

int RWEStringCollection::split(const RWEString& text, StripType strip, char separator) {
  const char* const begin = text.data();
  const char* const end = begin + text.length();
  fields_.clear();
  fields_.reserve(static_cast<std::size_t>(std::count(begin, end, separator)) + 1);
  const char* first = begin;
  for (const char* p = begin;; ++p) {
    if (p != end && *p != separator) continue;
    const char* from = first;
    const char* to = p;
    if (strip & LEADING) {
      while (from < to && *from == ' ') ++from;
    }
    if (strip & TRAILING) {
      while (to > from && to[-1] == ' ') --to;
    }
    fields_.emplace_back(from, static_cast<std::size_t>(to - from));
    if (p == end) break;
    first = p + 1;
  }
  return static_cast<int>(fields_.size());
}

RWCollectable* RWEStringCollection::newSpecies() const { return new RWEStringCollection; }
RWCollectable* RWEStringCollection::copy() const { return new RWEStringCollection(*this); }
RWClassID RWEStringCollection::isA() const { return myAtom; }
