// ztxml::TreeObject: where nodes and attributes live. Objects of a class
// derived from it come from 256 KiB chunks, one in use per thread, in the order
// they are made, so a tree read or built in document order lies in memory in
// that order and costs no allocator header per object. A chunk goes back to
// the system when the last object in it is freed, by whatever thread (trees
// may be shared across threads). Objects that outlive their neighbours (an
// element kept from a freed tree) do not keep a chunk each: a chunk whose
// objects hold less than half of it is reused, by any thread, before a fresh
// one is made, its free space filled in address order. Objects of more than
// 512 bytes or stricter alignment than new's default, and every object in a
// sanitizer build (which must see each one), use the global operator new. new
// throws std::bad_alloc when memory runs out.
#ifndef ZTXML_DOM_ZTXMLTREEOBJECT_H
#define ZTXML_DOM_ZTXMLTREEOBJECT_H

#include <cstddef>
#include <new>

#include "../foundation/ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT TreeObject {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(p, alignment);
  }
};

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLTREEOBJECT_H
