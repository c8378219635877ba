// SmartPtr<ZtXMLElement>: shared ownership of an element tree. Copies share one
// reference count; the last holder deletes the tree. The count changes
// atomically, so copies of one pointer may be made and dropped on different
// threads; the tree itself is not protected.
#ifndef ZTXML_IO_SMARTPTR_H
#define ZTXML_IO_SMARTPTR_H

#include "../foundation/RWAtomicReferenceCount.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLElement;

template <class T>
class SmartPtr;

template <>
class ZTXML_EXPORT SmartPtr<ZtXMLElement> {
 public:
  // The shared count and the tree it owns; created with the count 1.
  struct CountedPtr : RWAtomicReferenceCount {
    explicit CountedPtr(ZtXMLElement* tree) : RWAtomicReferenceCount(1), element(tree) {}
    ZtXMLElement* element;
  };

  // Empty.
  SmartPtr() : counted_(nullptr) {}
  // Takes ownership of element (may be null) as its first holder; should
  // allocating the count fail, element is deleted and bad_alloc propagates.
  explicit SmartPtr(ZtXMLElement* element);
  SmartPtr(const SmartPtr& other) : counted_(nullptr) { attachCountedPtr(other.counted_); }
  // Takes the new reference before releasing the old one, so self-assignment
  // and assigning a pointer that holds the last reference to the same tree are safe.
  SmartPtr& operator=(const SmartPtr& other);
  ~SmartPtr() { detachCountedPtr(); }

  // Holds counted (adding one reference when non-null) in place of the count
  // held so far, which is released.
  void attachCountedPtr(CountedPtr* counted);
  // Releases the held count and becomes empty; the last release deletes the
  // element with its tree, then the count. Does nothing when empty.
  void detachCountedPtr();

  // The element, or null when empty or holding a null element; not owned.
  ZtXMLElement* get() const { return counted_ != nullptr ? counted_->element : nullptr; }
  ZtXMLElement* operator->() const { return get(); }
  ZtXMLElement& operator*() const { return *get(); }
  bool isNull() const { return get() == nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  static void release(CountedPtr* counted);

  CountedPtr* counted_;
};

#endif  // ZTXML_IO_SMARTPTR_H
