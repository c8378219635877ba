// RWCollectableString: an RWEString that is also an RWCollectable, compared,
// ordered and hashed by its bytes (unsigned byte order, shorter first on a
// common prefix).
#ifndef ZTXML_FOUNDATION_RWCOLLECTABLESTRING_H
#define ZTXML_FOUNDATION_RWCOLLECTABLESTRING_H

#include "RWCollectable.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWCollectableString : public RWCollectable, public RWEString {
 public:
  static constexpr RWClassID myAtom = 0x8001;

  RWCollectableString() = default;
  RWCollectableString(const RWEString& s) : RWEString(s) {}
  RWCollectableString(const char* s) : RWEString(s) {}
  RWCollectableString(const char* s, std::size_t n) : RWEString(s, n) {}
  ~RWCollectableString() override;

  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  RWClassID isA() const override;
  // Against another collectable string: by bytes; against anything else: the base order.
  int compareTo(const RWCollectable* other) const override;
  unsigned hash() const override;
  // True for a collectable string with the same bytes.
  bool isEqual(const RWCollectable* other) const override;
};

#endif  // ZTXML_FOUNDATION_RWCOLLECTABLESTRING_H
