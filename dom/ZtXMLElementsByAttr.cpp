#include "ZtXMLElementsByAttr.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "../foundation/RWCollectableAssociation.h"
#include "ZtXMLAttr.h"
#include "ZtXMLElement.h"

namespace {

const RWCollectableAssociation* associationAt(const RWESortedVector& associations, std::size_t i) {
  return static_cast<const RWCollectableAssociation*>(associations[i]);
}

}  // namespace

ZtXMLElementsByAttr::ZtXMLElementsByAttr(const ZtXMLElement& root, const RWEString& path,
                                         const RWEString& attributeName)
    : associations_(64, nullptr), values_(64, nullptr) {
  RWOrdered found;
  root.getNamedElements(found, path);
  // Sorted once, stably, so that elements sharing a value stay in document
  // order and each distinct value is stored in its place by appending: inserting
  // value by value into the sorted vectors costs the square of the count when
  // values come in descending order (800,000 elements: 44 s CPU, now 0.5 s).
  struct Entry {
    const RWEString* value;  // in the tree, which outlives the construction
    ZtXMLElement* element;
  };
  std::vector<Entry> entries;
  entries.reserve(found.entries());
  for (std::size_t i = 0; i < found.entries(); ++i) {
    auto* element = static_cast<ZtXMLElement*>(found[i]);
    const ZtXMLAttr* attribute = element->getAttributeNode(attributeName);
    entries.push_back(
        {attribute != nullptr ? &attribute->value : &RWEString::_nullString, element});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return *a.value < *b.value; });
  associations_.resize(entries.size());
  try {
    RWCollectableString* key = nullptr;
    for (const Entry& entry : entries) {
      if (key == nullptr || !(static_cast<const RWCString&>(*key) == *entry.value)) {
        std::unique_ptr<RWCollectableString> stored(new RWCollectableString(*entry.value));
        values_.append(stored.get());
        key = stored.release();
      }
      std::unique_ptr<RWCollectableAssociation> association(
          new RWCollectableAssociation(key, entry.element));
      associations_.append(association.get());
      association.release();
    }
  } catch (...) {
    associations_.clearAndDestroy();
    values_.clearAndDestroy();
    throw;
  }
}

ZtXMLElementsByAttr::~ZtXMLElementsByAttr() {
  associations_.clearAndDestroy();
  values_.clearAndDestroy();
}

RWOrdered ZtXMLElementsByAttr::elements(const RWEString& value) {
  RWOrdered result;
  RWCollectableString* key = getString(RWCollectableString(value), 0);
  if (key == nullptr) return result;
  RWCollectableAssociation probe(key, nullptr);
  // Every association of one value holds the same stored string.
  for (std::size_t i = associations_.index(&probe);
       i < associations_.entries() && associationAt(associations_, i)->key() == key; ++i)
    result.append(associationAt(associations_, i)->value());
  return result;
}

unsigned ZtXMLElementsByAttr::stringValueCount() const {
  return static_cast<unsigned>(values_.entries());
}

const RWCollectableString* ZtXMLElementsByAttr::stringValue(unsigned i) const {
  return static_cast<const RWCollectableString*>(values_.at(i));
}

RWCollectableString* ZtXMLElementsByAttr::getString(const RWCollectableString& s, int create) {
  // The values are kept sorted, so this is a binary search, also while building.
  const std::size_t i = values_.index(&s);
  if (i != RW_NPOS) return static_cast<RWCollectableString*>(values_[i]);
  if (create == 0) return nullptr;
  std::unique_ptr<RWCollectableString> stored(new RWCollectableString(s));
  values_.insert(stored.get());
  return stored.release();
}
