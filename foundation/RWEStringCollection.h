// RWEStringCollection: ordered list of strings, filled by splitting a text at
// a separator byte. An RWCollectable, so lists can be held in the ordered
// vectors. Used by one thread at a time.
#ifndef ZTXML_FOUNDATION_RWESTRINGCOLLECTION_H
#define ZTXML_FOUNDATION_RWESTRINGCOLLECTION_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "RWCollectable.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWEStringCollection : public RWCollectable {
 public:
  static constexpr RWClassID myAtom = 0x8003;

  // Which blanks (' ') split removes from each field.
  enum StripType {
    NONE = 0,      // fields as they stand
    LEADING = 1,   // blanks at the start
    TRAILING = 2,  // blanks at the end
    BOTH = 3,      // blanks at both ends
  };

  RWEStringCollection() = default;
  RWEStringCollection(const RWEStringCollection&) = default;
  RWEStringCollection& operator=(const RWEStringCollection&) = default;
  ~RWEStringCollection() override;

  // Replaces the contents with the fields of text between separator bytes and
  // returns their count. Empty fields are kept: n separators give n + 1
  // fields ("a;;c" -> a, "", c; "Bob;" -> Bob, ""; "" -> one empty field).
  int split(const RWEString& text, StripType strip, char separator);
  // Replaces the contents with fields, each stripped as split strips it, and
  // returns their count: the fields of a text that was split already.
  int assign(const std::vector<std::string_view>& fields, StripType strip);
  // Field i; the shared empty string for i < 0 or i >= entries().
  const RWEString& getString(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < fields_.size()
               ? fields_[static_cast<std::size_t>(i)]
               : RWEString::_nullString;
  }
  std::size_t entries() const { return fields_.size(); }

  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  RWClassID isA() const override;

 private:
  std::vector<RWEString> fields_;
};

#endif  // ZTXML_FOUNDATION_RWESTRINGCOLLECTION_H
