// ZtXMLElementsByAttr: an index of the elements at one dotted path of a fixed
// tree by the value of one attribute. It owns its association objects and one
// stored string per distinct value; it does not own the elements, so the tree
// must outlive the index and not change in the indexed part while it is used.
// It owns raw pointers, so it is neither copied nor assigned. Used by one
// thread at a time; building it does not lock the tree.
#ifndef ZTXML_DOM_ZTXMLELEMENTSBYATTR_H
#define ZTXML_DOM_ZTXMLELEMENTSBYATTR_H

#include "../foundation/RWCollectableString.h"
#include "../foundation/RWESortedVector.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWOrdered.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLElement;

class ZTXML_EXPORT ZtXMLElementsByAttr {
 public:
  // Indexes the elements that root.getNamedElements(path) finds, keyed by their
  // first attribute named attributeName (the empty string when they lack it).
  ZtXMLElementsByAttr(const ZtXMLElement& root, const RWEString& path,
                      const RWEString& attributeName);
  // Destroys the associations and stored strings, not the elements.
  virtual ~ZtXMLElementsByAttr();
  ZtXMLElementsByAttr(const ZtXMLElementsByAttr&) = delete;
  ZtXMLElementsByAttr& operator=(const ZtXMLElementsByAttr&) = delete;

  // Every indexed element whose value equals value exactly, in document order;
  // empty when there is none. The collection does not own the elements.
  RWOrdered elements(const RWEString& value);
  // Number of distinct values.
  unsigned stringValueCount() const;
  // The i-th distinct value in ascending byte order; the index owns it. Throws
  // RWBoundsErr when i >= stringValueCount().
  const RWCollectableString* stringValue(unsigned i) const;
  // The stored value string equal to s (binary search). When there is none and
  // create is non-zero, a copy of s is stored in sorted place and returned;
  // otherwise null. The index owns the result.
  RWCollectableString* getString(const RWCollectableString& s, int create);

 private:
  RWESortedVector associations_;  // RWCollectableAssociation*: stored value -> element
  RWESortedVector values_;        // RWCollectableString*, one per distinct value, sorted
};

#endif  // ZTXML_DOM_ZTXMLELEMENTSBYATTR_H
