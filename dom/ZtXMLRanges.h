// Light views over an element's child and attribute lists for range-for:
//   for (ZtXMLNode& child : element.children()) ...
//   for (ZtXMLAttr& attribute : element.attributes()) ...
//   for (ZtXMLElement& child : element.childElements()) ...   // elements only
// A view holds two pointers into the list and allocates nothing; it owns
// nothing. Like the list's own index operations it is invalidated by any change
// of that list (insertion, removal, clearAndDestroy). A const element gives
// views of const nodes. Used by one thread at a time, like the tree.
//   RWOrdered found = root.getNamedElements("A.B");
//   for (ZtXMLElement& b : ztxml::elementsIn(found)) ...   // lookup results
// (elementsIn, which needs the whole element class, is in ZtXMLElement.h).
#ifndef ZTXML_DOM_ZTXMLRANGES_H
#define ZTXML_DOM_ZTXMLRANGES_H

#include <cstddef>
#include <iterator>
#include <type_traits>

#include "../foundation/RWCollectable.h"

class ZtXMLAttr;
class ZtXMLElement;
class ZtXMLNode;

namespace ztxml {

// Forward iterator over a list of RWCollectable pointers, yielding each item
// as T& (T is ZtXMLNode or ZtXMLAttr, possibly const). With Elements true it
// skips every item that is not an element (T is then ZtXMLElement).
template <class T, bool Elements = false>
class ListIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::remove_const_t<T>;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;

  ListIterator() = default;
  ListIterator(RWCollectable* const* at, RWCollectable* const* end) : at_(at), end_(end) { skip(); }

  T& operator*() const { return static_cast<T&>(**at_); }
  T* operator->() const { return &**this; }
  ListIterator& operator++() {
    ++at_;
    skip();
    return *this;
  }
  ListIterator operator++(int) {
    ListIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const ListIterator& a, const ListIterator& b) { return a.at_ == b.at_; }
  friend bool operator!=(const ListIterator& a, const ListIterator& b) { return a.at_ != b.at_; }

 private:
  void skip() {
    if constexpr (Elements) {
      // The element test of the element lookups: classes derived from the
      // element answer its class identifier too.
      while (at_ != end_ && (*at_)->isA() != std::remove_const_t<T>::myAtom) ++at_;
    }
  }

  RWCollectable* const* at_ = nullptr;
  RWCollectable* const* end_ = nullptr;
};

// A begin/end pair for range-for and the standard algorithms.
template <class Iterator>
class ListRange {
 public:
  ListRange(RWCollectable* const* first, std::size_t count)
      : begin_(first, first + count), end_(first + count, first + count) {}
  Iterator begin() const { return begin_; }
  Iterator end() const { return end_; }
  bool empty() const { return begin_ == end_; }

 private:
  Iterator begin_;
  Iterator end_;
};

using NodeRange = ListRange<ListIterator<ZtXMLNode>>;
using ConstNodeRange = ListRange<ListIterator<const ZtXMLNode>>;
using AttrRange = ListRange<ListIterator<ZtXMLAttr>>;
using ConstAttrRange = ListRange<ListIterator<const ZtXMLAttr>>;
using ElementRange = ListRange<ListIterator<ZtXMLElement, true>>;
using ConstElementRange = ListRange<ListIterator<const ZtXMLElement, true>>;

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLRANGES_H
