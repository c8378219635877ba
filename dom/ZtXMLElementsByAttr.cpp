#include "ZtXMLElementsByAttr.h"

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
  associations_.resize(found.entries());
  try {
    for (std::size_t i = 0; i < found.entries(); ++i) {
      auto* element = static_cast<ZtXMLElement*>(found[i]);
      const ZtXMLAttr* attribute = element->getAttributeNode(attributeName);
      RWCollectableString* key = getString(
          RWCollectableString(attribute != nullptr ? attribute->value : RWEString::_nullString), 1);
      associations_.append(new RWCollectableAssociation(key, element));
    }
    // Stable: elements sharing a value come back in document order.
    associations_.sort(1, nullptr);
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
  auto* stored = new RWCollectableString(s);
  try {
    values_.insert(stored);
  } catch (...) {
    delete stored;
    throw;
  }
  return stored;
}
