// ZtXMLElement: the element node, the type every subsystem builds, walks and
// reads. An element has a name, an ordered attribute list and an ordered child
// list; it owns every attribute and child, and a tree's root is simply an element
// without parent. Trees of any depth are safe: copying, comparing, hashing and
// destroying use an explicit work list, never recursion along the depth.
// An element and its subtree are used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLELEMENT_H
#define ZTXML_DOM_ZTXMLELEMENT_H

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "../foundation/MultiplyingIncrementer.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWOrdered.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLAttr.h"
#include "ZtXMLNameView.h"
#include "ZtXMLNode.h"
#include "ZtXMLRanges.h"
#include "ZtXMLTreeList.h"

class ZtXMLCharacterData;
class ZtXMLText;

class ZTXML_EXPORT ZtXMLElement : public ZtXMLNode {
 public:
  // Parent link and name as given; the element is not put into parent's child
  // list. Room for 4 attributes, none for children; grows by _incrementer.
  ZtXMLElement(ZtXMLNode* parent, const RWEString& name);
  // No parent, empty name, no attributes, no children.
  ZtXMLElement();
  // Deep copy of other's name, attributes and subtree; the copy's parent is null.
  ZtXMLElement(const ZtXMLElement& other);
  // Deep copy of other into this element, which keeps its own parent link. other
  // is copied before this element's old content is destroyed, so other may be a
  // descendant (root = *child) or an ancestor of this element.
  ZtXMLElement& operator=(const ZtXMLElement& other);
  // Destroys every attribute and the whole subtree.
  ~ZtXMLElement() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new default element; the caller owns it.
  RWCollectable* newSpecies() const override;
  // A deep copy of the subtree (copy constructor); the caller owns it.
  RWCollectable* copy() const override;
  ZtXMLElement* self() override;
  const ZtXMLElement* self() const override;

  void output(ZtXMLioBase& io, int depth) override;
  NodeType getNodeType() const override;  // ELEMENT_NODE
  // Structural equality: same class, name, attribute set (in any order, values
  // of repeated names matched occurrence by occurrence) and children pairwise.
  int deepCompare(const ZtXMLNode& other) const override;
  // XOR of the name hash, the attribute hashes and the children's hashes, so it
  // ignores the order of attributes and of children.
  unsigned getHashValue() const override;
  // 1 only when other is this very object; structural equality is deepCompare.
  int operator==(const ZtXMLElement& other) const;

  // The tag name as stored (no XML name rules are applied).
  const RWEString& getName() const { return name_; }
  void setName(const RWEString& name) { name_ = name; }

  // Children. Operations that put a node into the list take ownership and set
  // its parent link. They throw ZtException "ZtXMLElement::<operation> - ..."
  // for a null node, a node that has another parent or is in another child
  // list, a node already in this list, and this element or an element
  // containing it; nothing changes then. A node whose parent link already
  // points here but that is in no list yet (built with this element as
  // constructor parent, as the tree reader does) is accepted.

  // Appends node at the end and returns it.
  ZtXMLNode* appendChild(ZtXMLNode* node);
  // Appends a new child element / text / character-data node and returns it.
  ZtXMLElement* appendElement(const RWEString& name);
  ZtXMLText* appendText(const RWEString& text);
  ZtXMLCharacterData* appendCharacterData(const RWEString& text);
  // Inserts newChild before refChild (found by identity); appends when refChild
  // is null or not a child.
  void insertBefore(ZtXMLNode* newChild, ZtXMLNode* refChild);
  // Inserts node at index, taken as unsigned and limited to the child count, so
  // a negative index or one past the end appends.
  void insertAt(int index, ZtXMLNode* node);
  // Inserts each node before the child that stands at its index now (the count
  // appends; nodes of one index keep their order), in one pass over the list
  // where insertAt would shift it once per node. Indices must not decrease and
  // lie in 0..count. Every node is checked as insertAt checks it (a node given
  // twice is refused too); on any throw nothing changes.
  void insertChildrenAt(const std::vector<std::pair<int, ZtXMLNode*>>& nodes);
  // Puts newChild in oldChild's place and returns oldChild, detached; the caller
  // owns it. Null when oldChild is not a child or is newChild itself (no change).
  ZtXMLNode* replaceChild(ZtXMLNode* newChild, ZtXMLNode* oldChild);
  // Detaches and returns node (found by identity); the caller owns it. Null when
  // node is null or not a child.
  ZtXMLNode* removeChild(ZtXMLNode* node);
  // The child at index, still owned by this element. Throws RWBoundsErr outside
  // 0..count-1.
  ZtXMLNode* getChildNode(int index) const {
    return static_cast<ZtXMLNode*>(children_.at(static_cast<std::size_t>(index)));
  }
  int getChildNodeCount() const { return static_cast<int>(children_.entries()); }
  // Makes room for n children in one step; the children do not change.
  void setChildNodeCapacity(unsigned n);

  // The first character-data or text child at position index or later; index is
  // left one past it, or at the child count when there is none (null result).
  // Throws RWBoundsErr for a negative index.
  ZtXMLCharacterData* getCharacterData(int& index) const;
  // The first character-data or text child, or null.
  ZtXMLCharacterData* getCharacterData() const;
  // The text of the first character-data or text child (that child's own
  // string), or RWEString::_nullString. Later text children are not joined.
  const RWEString& getCharacterDataString() const;

  // Attributes; names are compared exactly (bytes, case-sensitive).

  // With replace non-zero and an attribute of that name present, the first one
  // takes the value; otherwise a new attribute is appended, even if the name
  // already exists.
  void setAttribute(const RWEString& name, const RWEString& value, int replace);
  // Appends a new attribute of that name with a copy of value, even if the
  // name already exists, and returns it (owned by this element). Allocation
  // failures propagate; nothing is appended then.
  ZtXMLAttr* appendAttribute(const RWEString& name, std::string_view value);
  // The value of the first attribute of that name (the attribute's own string).
  // When there is none: RWEString::_nullString if mustExist is zero, else throws
  // ZtException "attribute '<name>' does not exist in node '<element name>'".
  const RWEString& getAttribute(const RWEString& name, int mustExist) const;
  // The first attribute of that name, or null; still owned by this element.
  ZtXMLAttr* getAttributeNode(const RWEString& name) const;
  // The attribute at index, still owned by this element. Throws RWBoundsErr
  // outside 0..count-1.
  ZtXMLAttr* getAttributeNode(int index) const {
    return static_cast<ZtXMLAttr*>(attributes_.at(static_cast<std::size_t>(index)));
  }
  int getAttributeCount() const { return static_cast<int>(attributes_.entries()); }
  // Makes room for n more attributes in one step; the attributes do not change.
  void setAttributeCapacity(unsigned n);
  // Position of the first attribute of that name, or -1.
  int getAttributeIndex(const RWEString& name) const;
  // Detaches and returns the first attribute of that name (the caller owns it),
  // or null.
  ZtXMLAttr* removeAttribute(const RWEString& name);
  // Detaches and returns that very attribute (the caller owns it), or null when
  // it is not in the list.
  ZtXMLAttr* removeAttributeNode(ZtXMLAttr* attribute);

  // Destroys all attributes when the first flag is non-zero and all children
  // (with their subtrees) when the second is; name and parent link stay.
  void clearAndDestroy(int attributes, int children);

  // Lookups. Only element children count; results stay owned by the tree and
  // become invalid when it changes.

  // Cursor step: the first child element at position index or later whose name
  // equals name (any element when name is null); index is left one past it, or
  // at the child count when none is found. Unchanged when index >= count.
  // Throws RWBoundsErr for a negative index.
  ZtXMLElement* getElement(int& index, const char* name) const;
  // The first element at the end of the dotted path ("A.B.C", one name per
  // level below this element), or null. Only the first child matching each
  // component is followed.
  ZtXMLElement* getNamedElement(const RWEString& path) const;
  // Appends every element at the end of the path to result, in depth-first
  // document order, and returns result.entries(). result does not own them.
  int getNamedElements(RWOrdered& result, const RWEString& path) const;
  // The same into a new collection.
  RWOrdered getNamedElements(const RWEString& path) const;

  // Views for range-for (dom/ZtXMLRanges.h), in list order: every child, only
  // the child elements, every attribute. They own nothing, allocate nothing
  // and are invalidated by any change of the list they view.
  ztxml::NodeRange children() { return {children_.data(), children_.entries()}; }
  ztxml::ConstNodeRange children() const { return {children_.data(), children_.entries()}; }
  ztxml::ElementRange childElements() { return {children_.data(), children_.entries()}; }
  ztxml::ConstElementRange childElements() const { return {children_.data(), children_.entries()}; }
  ztxml::AttrRange attributes() { return {attributes_.data(), attributes_.entries()}; }
  ztxml::ConstAttrRange attributes() const { return {attributes_.data(), attributes_.entries()}; }

  // Lookups by std::string_view: the same results as the RWEString forms,
  // without building a string. C strings (null reads as ""), std::string and
  // literals reach them through the templates; RWEString arguments keep the
  // RWEString forms.
  const RWEString& getAttribute(std::string_view name, int mustExist) const;
  ZtXMLAttr* getAttributeNode(std::string_view name) const;
  ZtXMLElement* getNamedElement(std::string_view path) const;
  int getNamedElements(RWOrdered& result, std::string_view path) const;
  RWOrdered getNamedElements(std::string_view path) const;
  template <class S, ztxml::IfNameView<S> = 0>
  const RWEString& getAttribute(const S& name, int mustExist) const {
    return getAttribute(ztxml::nameView(name), mustExist);
  }
  template <class S, ztxml::IfNameView<S> = 0>
  ZtXMLAttr* getAttributeNode(const S& name) const {
    return getAttributeNode(ztxml::nameView(name));
  }
  template <class S, ztxml::IfNameView<S> = 0>
  ZtXMLElement* getNamedElement(const S& path) const {
    return getNamedElement(ztxml::nameView(path));
  }
  template <class S, ztxml::IfNameView<S> = 0>
  int getNamedElements(RWOrdered& result, const S& path) const {
    return getNamedElements(result, ztxml::nameView(path));
  }
  template <class S, ztxml::IfNameView<S> = 0>
  RWOrdered getNamedElements(const S& path) const {
    return getNamedElements(ztxml::nameView(path));
  }

  // Growth policy of the lists of elements built with a parent and a name
  // (appendElement, the tree reader). Never changed after load.
  static const MultiplyingIncrementer& _incrementer;
  static const RWClassID myAtom = 256;

 private:
  friend class ZtXMLTreeWalker;

  struct ShallowCopy {};
  // Copies name and attributes only; the children come from the caller's walk.
  ZtXMLElement(const ZtXMLElement& other, ShallowCopy);
  ZtXMLElement* nextElement(int& index, const char* name, std::size_t length) const;
  int attributeIndex(std::string_view name) const;
  void checkNewChild(const ZtXMLNode* node, const char* operation) const;
  // Checks node and puts it at index (limited to the child count).
  void insertChild(std::size_t index, ZtXMLNode* node, const char* operation);
  // The parent link and list mark of a node going into / out of the list.
  void linkChild(ZtXMLNode* node);
  static void unlinkChild(ZtXMLNode* node);
  // Appends a node made for this list (freed when the list cannot grow).
  template <class T>
  T* appendNewChild(T* node);
  void copyChildrenFrom(const ZtXMLElement& other);
  void destroyChildren();
  bool sameLocalContent(const ZtXMLElement& other) const;
  unsigned localHash() const;

  RWEString name_;
  ztxml::TreeList attributes_;  // of ZtXMLAttr*, owned
  ztxml::TreeList children_;    // of ZtXMLNode*, owned; each child's parent is this
};

namespace ztxml {

// The elements held in a lookup's result collection (getNamedElements,
// ZtXMLElementsByAttr::elements), as ZtXMLElement&; items that are not
// elements are skipped. The collection must outlive the view, so a temporary
// is refused.
inline ElementRange elementsIn(const RWOrdered& found) {
  return ElementRange(found.data(), found.entries());
}
ElementRange elementsIn(const RWOrdered&& found) = delete;

}  // namespace ztxml

// Registers ZtXMLElement (256, "ZtXMLElement") with the object factory for as
// long as it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLElement {
 public:
  RWInitCtorZtXMLElement();
  ~RWInitCtorZtXMLElement();
  RWInitCtorZtXMLElement(const RWInitCtorZtXMLElement&) = delete;
  RWInitCtorZtXMLElement& operator=(const RWInitCtorZtXMLElement&) = delete;
};

// Factory creation function: a new default element; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLElement();
// Restore from an object stream: an element, or null for a null reference or an
// object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLElement*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLElement*& p);

#endif  // ZTXML_DOM_ZTXMLELEMENT_H
