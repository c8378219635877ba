/*
 * Attaching and detaching both change the held count first, then leave dropping the old one to
 * release.
 */
#include "SmartPtr.h"

#include "../dom/ZtXMLElement.h"

SmartPtr<ZtXMLElement>::SmartPtr(ZtXMLElement* element) : counted_(nullptr) {
  try {
    counted_ = new CountedPtr(element);
  } catch (...) {
    // No destructor runs for a constructor that throws, so element must be freed here.
    delete element;
    throw;
  }
}

SmartPtr<ZtXMLElement>& SmartPtr<ZtXMLElement>::operator=(const SmartPtr& other) {
  attachCountedPtr(other.counted_);
  return *this;
}

void SmartPtr<ZtXMLElement>::attachCountedPtr(CountedPtr* counted) {
  if (counted != nullptr) counted->addReference();
  CountedPtr* old = counted_;
  counted_ = counted;
  release(old);
}

void SmartPtr<ZtXMLElement>::detachCountedPtr() {
  CountedPtr* old = counted_;
  counted_ = nullptr;
  release(old);
}

void SmartPtr<ZtXMLElement>::release(CountedPtr* counted) {
  // removeReference returns the count before the decrement: of two holders, the first to let go
  // sees 2, the last sees 1 and deletes.
  if (counted == nullptr || counted->removeReference() != 1) return;
  delete counted->element;
  delete counted;
}
