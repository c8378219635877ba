/*
 * Copies the viewed attributes into the caller's pair list on request, rebuilding it each call.
 */
#include "XMLAttributeViews.h"

#include "../foundation/ZtNamedValuePairs.h"

const ZtNamedValuePairs& ztxml::XMLAttributeViews::pairs() const {
  pairs_->clear();
  for (std::size_t i = 0; i < count_; ++i) {
    pairs_->append(first_[i].name, first_[i].value.data(), first_[i].value.size());
  }
  return *pairs_;
}
