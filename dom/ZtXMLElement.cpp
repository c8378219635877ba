#include "ZtXMLElement.h"

#include <cstring>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "../foundation/RWOrdered.h"
#include "../foundation/ZtException.h"
#include "../io/ZtXMLioBase.h"
#include "ZtXMLCharacterData.h"
#include "ZtXMLRestore_p.h"
#include "ZtXMLText.h"
#include "ZtXMLTreeObject_p.h"
#include "ZtXMLTreeWalker.h"

namespace {

// Walks handle plain elements themselves and leave every other class (derived
// elements included) to its own virtual operations.
bool isPlainElement(const ZtXMLNode* node) { return typeid(*node) == typeid(ZtXMLElement); }

ZtXMLNode* asNode(RWCollectable* item) { return static_cast<ZtXMLNode*>(item); }
ZtXMLAttr* asAttr(RWCollectable* item) { return static_cast<ZtXMLAttr*>(item); }

// One component of a dotted path: the run of bytes before the first dot. A
// final dot is dropped, so "a." is the path "a".
struct PathComponent {
  const char* name;
  std::size_t length;
};

// Yields at least one component: "a..b" gives "a", "" and "b", and an empty path gives one empty
// name. The components point into the caller's bytes, so that text must outlive them.
std::vector<PathComponent> splitPath(std::string_view p) {
  std::vector<PathComponent> components;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t dot = p.find('.', pos);
    const std::size_t n = (dot == std::string_view::npos ? p.size() : dot) - pos;
    components.push_back(PathComponent{p.data() + pos, n});
    // True when nothing follows but perhaps the dot. For "a." that is 2 <= 2, so only "a" results;
    // for "a.b" 3 <= 2 fails and pos moves to 2.
    if (p.size() - pos <= n + 1) return components;
    pos += n + 1;
  }
}

// An empty view may carry no pointer, which memcmp must not see.
bool nameIs(const RWEString& name, const char* text, std::size_t length) {
  return name.length() == length && (length == 0 || std::memcmp(name.data(), text, length) == 0);
}

bool nameIs(const RWEString& name, std::string_view text) {
  return nameIs(name, text.data(), text.size());
}

// Puts an object made for list into it, or frees it when the list cannot grow.
template <class T>
T* appendOrDelete(ztxml::TreeList& list, T* item) {
  try {
    list.append(item);
  } catch (...) {
    delete item;
    throw;
  }
  return item;
}

[[noreturn]] void misuse(const char* operation, const char* complaint) {
  throw ZtException(RWCString("ZtXMLElement::") + operation + " - " + complaint);
}

}  // namespace

const MultiplyingIncrementer& ZtXMLElement::_incrementer = ztxml::TreeList::elementGrowth();

static const RWInitCtorZtXMLElement registerZtXMLElement;

ZtXMLElement::ZtXMLElement(ZtXMLNode* parent, const RWEString& name)
    : ZtXMLNode(parent),
      name_(name),
      attributes_(4, ztxml::TreeList::ELEMENT_GROWTH),
      children_(0, ztxml::TreeList::ELEMENT_GROWTH) {}

ZtXMLElement::ZtXMLElement()
    : ZtXMLNode(nullptr),
      attributes_(64, ztxml::TreeList::BASIC_GROWTH),
      children_(64, ztxml::TreeList::BASIC_GROWTH) {}

ZtXMLElement::ZtXMLElement(const ZtXMLElement& other, ShallowCopy)
    : ZtXMLNode(other),
      name_(other.name_),
      attributes_(other.attributes_.entries(), ztxml::TreeList::BASIC_GROWTH),
      children_(other.children_.entries(), ztxml::TreeList::BASIC_GROWTH) {
  // When a constructor throws, the object's own destructor does not run, so the attributes copied
  // so far have to be freed here.
  try {
    for (std::size_t i = 0; i < other.attributes_.entries(); ++i)
      appendOrDelete(attributes_, other.attributes_[i]->copy());
  } catch (...) {
    attributes_.clearAndDestroy();
    throw;
  }
}

// Once the delegated constructor is done the object counts as built, so a
// failure while copying the children runs the destructor and frees the part
// copied so far.
ZtXMLElement::ZtXMLElement(const ZtXMLElement& other) : ZtXMLElement(other, ShallowCopy{}) {
  copyChildrenFrom(other);
}

ZtXMLElement& ZtXMLElement::operator=(const ZtXMLElement& other) {
  if (&other == this) return *this;
  // Copy before destroying anything: other may be part of this subtree.
  ZtXMLElement source(other);
  name_ = std::move(source.name_);
  attributes_.clearAndDestroy();
  destroyChildren();
  // Copying the lists keeps this element's own growth policy.
  attributes_ = std::move(source.attributes_);
  children_ = std::move(source.children_);
  // The moved children still name the local source as their parent, which is gone after the
  // return. Deeper nodes need no change, as their parents moved along with them.
  for (std::size_t i = 0; i < children_.entries(); ++i) asNode(children_[i])->setParentNode(this);
  return *this;
}

ZtXMLElement::~ZtXMLElement() {
  attributes_.clearAndDestroy();
  destroyChildren();
}

// The caller must already have set node's parent link, by constructor or setParentNode.
// checkNewChild is not needed, since a node just made is in no list and cannot contain this
// element.
template <class T>
T* ZtXMLElement::appendNewChild(T* node) {
  appendOrDelete(children_, node);
  node->setInChildList(true);
  return node;
}

void ZtXMLElement::copyChildrenFrom(const ZtXMLElement& other) {
  // The copies' own parent links serve as the stack of open destination elements.
  ZtXMLElement* target = this;
  ZtXMLTreeWalker walk(other);
  walk.next();
  while (walk.next()) {
    if (walk.leaving()) {
      target = static_cast<ZtXMLElement*>(target->getParentNode());
      continue;
    }
    const ZtXMLNode* node = walk.node();
    const bool plain = isPlainElement(node);
    ZtXMLNode* copy;
    // A plain element is copied without its children, because the walk delivers them next. Any
    // other node copies itself whole, so the walk must skip what lies below it.
    if (plain) {
      copy = new ZtXMLElement(*walk.element(), ShallowCopy{});
    } else {
      walk.skipChildren();
      copy = asNode(node->copy());
    }
    copy->setParentNode(target);
    target->appendNewChild(copy);
    // Moves down only after the copy is in its parent's list, so a later failure can free
    // everything from the top. For children b(c) and d, target goes to b, c, back to b, back to
    // this element, then to d.
    if (plain) target = static_cast<ZtXMLElement*>(copy);
  }
}

void ZtXMLElement::destroyChildren() {
  // Deepest nodes first: each element's own list serves as its stack and the
  // parent links lead back up, so there is neither recursion along the depth
  // nor any allocation while destroying. The elements deleted here have no
  // children left by then, so only the outermost call frees them together.
  if (children_.entries() == 0) return;
  const ztxml::FreeingTogether together;
  ZtXMLElement* current = this;
  for (;;) {
    ztxml::TreeList& list = current->children_;
    if (list.entries() == 0) {
      if (current == this) return;
      ZtXMLElement* up = static_cast<ZtXMLElement*>(current->getParentNode());
      delete current;
      current = up;
      continue;
    }
    ZtXMLNode* last = asNode(list.removeAt(list.entries() - 1));
    if (isPlainElement(last)) {
      last->setParentNode(current);  // the way back, whatever a caller left there
      current = static_cast<ZtXMLElement*>(last);
    } else {
      delete last;
    }
  }
}

RWClassID ZtXMLElement::classIsA() { return myAtom; }
RWClassID ZtXMLElement::isA() const { return myAtom; }
RWCollectable* ZtXMLElement::newSpecies() const { return new ZtXMLElement(); }
RWCollectable* ZtXMLElement::copy() const { return new ZtXMLElement(*this); }
ZtXMLElement* ZtXMLElement::self() { return this; }
const ZtXMLElement* ZtXMLElement::self() const { return this; }

void ZtXMLElement::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

ZtXMLNode::NodeType ZtXMLElement::getNodeType() const { return ELEMENT_NODE; }

bool ZtXMLElement::sameLocalContent(const ZtXMLElement& other) const {
  if (name_ != other.name_) return false;
  const std::size_t count = attributes_.entries();
  if (count != other.attributes_.entries()) return false;
  if (children_.entries() != other.children_.entries()) return false;
  // With the same names in the same order, attributes pair up by index and the quadratic search
  // below is avoided. a=1 a=2 against a=2 a=1 takes this way too and compares unequal.
  bool sameNameOrder = true;
  for (std::size_t i = 0; i < count && sameNameOrder; ++i)
    sameNameOrder = asAttr(attributes_[i])->name == asAttr(other.attributes_[i])->name;
  for (std::size_t i = 0; i < count; ++i) {
    ZtXMLAttr* mine = asAttr(attributes_[i]);
    const ZtXMLAttr* theirs = nullptr;
    if (sameNameOrder) {
      theirs = asAttr(other.attributes_[i]);
    } else {
      // The k-th attribute of a name is matched with the k-th of that name in
      // other, so repeated names compare symmetrically and an element equals
      // its copy; for distinct names this is the first of that name.
      std::size_t occurrence = 0;
      for (std::size_t j = 0; j < i; ++j)
        if (asAttr(attributes_[j])->name == mine->name) ++occurrence;
      for (std::size_t j = 0; j < count && theirs == nullptr; ++j) {
        const ZtXMLAttr* candidate = asAttr(other.attributes_[j]);
        // For a=1 b=2 a=3 here and b=2 a=1 a=3 in other, the last attribute has occurrence 1:
        // other's first a lowers it to 0 and the second a is taken. The loop stops at the match,
        // so the counter is not read after it wraps.
        if (candidate->name == mine->name && occurrence-- == 0) theirs = candidate;
      }
      if (theirs == nullptr) return false;
    }
    if (!mine->deepCompare(*theirs)) return false;
  }
  return true;
}

int ZtXMLElement::deepCompare(const ZtXMLNode& other) const {
  if (&other == this) return 1;
  // Besides ending early, this check of the class identifier is what makes the cast below valid.
  if (ZtXMLNode::deepCompare(other) == 0) return 0;
  const ZtXMLElement& that = static_cast<const ZtXMLElement&>(other);
  if (!sameLocalContent(that)) return 0;
  // Equal child counts at every element keep the two walks in step.
  ZtXMLTreeWalker mine(*this);
  ZtXMLTreeWalker theirs(that);
  mine.next();
  theirs.next();
  while (mine.next()) {
    theirs.next();
    if (mine.leaving()) continue;
    const ZtXMLNode* a = mine.node();
    const ZtXMLNode* b = theirs.node();
    // For two plain elements the local content is enough, as the walks visit their children next.
    // Otherwise the virtual method compares the whole subtree, and both walks must skip it to stay
    // in step.
    if (isPlainElement(a) && isPlainElement(b)) {
      if (!mine.element()->sameLocalContent(*theirs.element())) return 0;
    } else {
      mine.skipChildren();
      theirs.skipChildren();
      if (!a->deepCompare(*b)) return 0;
    }
  }
  return 1;
}

unsigned ZtXMLElement::localHash() const {
  unsigned h = name_.hash(RWCString::exact);
  for (std::size_t i = 0; i < attributes_.entries(); ++i)
    h ^= asAttr(attributes_[i])->getHashValue();
  return h;
}

// Plain elements that deepCompare calls equal hash alike, whatever their attribute order. The
// reverse does not hold: swapped children keep the hash, and two identical text children cancel
// each other, so only deepCompare settles equality.
unsigned ZtXMLElement::getHashValue() const {
  // XOR is order-free, so the subtree's hash is the XOR of every node's own part.
  unsigned h = localHash();
  ZtXMLTreeWalker walk(*this);
  walk.next();
  while (walk.next()) {
    if (walk.leaving()) continue;
    const ZtXMLNode* node = walk.node();
    if (isPlainElement(node)) {
      h ^= walk.element()->localHash();
    } else {
      walk.skipChildren();
      h ^= node->getHashValue();
    }
  }
  return h;
}

int ZtXMLElement::operator==(const ZtXMLElement& other) const { return &other == this ? 1 : 0; }

void ZtXMLElement::checkNewChild(const ZtXMLNode* node, const char* operation) const {
  if (node == nullptr) misuse(operation, "null node");
  if (node == this) misuse(operation, "node contains this element");
  const ZtXMLNode* parent = node->getParentNode();
  if (node->inChildList() && parent == this) {
    misuse(operation, "node is already a child of this element");
  }
  // A listed node whose link was cleared by hand still belongs to its list.
  if (node->inChildList() || (parent != nullptr && parent != this)) {
    misuse(operation, "node already has another parent");
  }
  // Only an element with children can be an ancestor of this one; the walk up
  // is paid for subtrees only, never for fresh nodes.
  if (node->isA() == myAtom && static_cast<const ZtXMLElement*>(node)->children_.entries() != 0) {
    // In root(a), a.appendChild(root) starts at a's parent, meets root and is refused. Accepting
    // it would close a cycle in which each element owns the other.
    for (const ZtXMLNode* p = getParentNode(); p != nullptr; p = p->getParentNode())
      if (p == node) misuse(operation, "node contains this element");
  }
}

void ZtXMLElement::insertChild(std::size_t index, ZtXMLNode* node, const char* operation) {
  checkNewChild(node, operation);
  // RW_NPOS or any index past the end becomes the child count, so with 3 children index 7 appends
  // at 3. Linking waits until the list has taken the node, so a throw leaves its parent link and
  // mark as they were.
  children_.insertAt(index < children_.entries() ? index : children_.entries(), node);
  linkChild(node);
}

void ZtXMLElement::linkChild(ZtXMLNode* node) {
  node->setParentNode(this);
  node->setInChildList(true);
}

void ZtXMLElement::unlinkChild(ZtXMLNode* node) {
  node->setParentNode(nullptr);
  node->setInChildList(false);
}

ZtXMLNode* ZtXMLElement::appendChild(ZtXMLNode* node) {
  insertChild(RW_NPOS, node, "appendChild");
  return node;
}

ZtXMLElement* ZtXMLElement::appendElement(const RWEString& name) {
  return appendNewChild(new ZtXMLElement(this, name));
}

ZtXMLText* ZtXMLElement::appendText(const RWEString& text) {
  return appendNewChild(new ZtXMLText(this, text));
}

ZtXMLCharacterData* ZtXMLElement::appendCharacterData(const RWEString& text) {
  return appendNewChild(new ZtXMLCharacterData(this, text));
}

void ZtXMLElement::insertBefore(ZtXMLNode* newChild, ZtXMLNode* refChild) {
  insertChild(refChild == nullptr ? RW_NPOS : children_.index(refChild), newChild, "insertBefore");
}

void ZtXMLElement::insertAt(int index, ZtXMLNode* node) {
  // The cast turns -1 into the largest unsigned value, which insertChild then limits to the child
  // count.
  insertChild(static_cast<unsigned>(index), node, "insertAt");
}

// Works in three stages: check and mark every node, make room, then merge from the back. What can
// fail lies in the first two, where the catch block only has marks to undo.
void ZtXMLElement::insertChildrenAt(const std::vector<std::pair<int, ZtXMLNode*>>& nodes) {
  const char* const operation = "insertChildrenAt";
  const std::size_t count = children_.entries();
  std::size_t checked = 0;
  try {
    for (int last = 0; checked < nodes.size(); ++checked) {
      const int index = nodes[checked].first;
      // last starts at 0, so the first test refuses a negative index before the second one casts
      // it to an unsigned type.
      if (index < last || static_cast<std::size_t>(index) > count) {
        misuse(operation, "indices out of order or out of range");
      }
      last = index;
      checkNewChild(nodes[checked].second, operation);
      nodes[checked].second->setInChildList(true);  // so a second copy is refused
    }
    children_.freeSpace(nodes.size());
  } catch (...) {
    // checked counts just the nodes marked by this call. The refused node is not among them, so
    // one that already sits in a list keeps its mark.
    for (std::size_t i = 0; i < checked; ++i) nodes[i].second->setInChildList(false);
    throw;
  }
  // The list grows at its end (room is made), then every child moves to its
  // place once, from the back.
  for (std::size_t i = 0; i < nodes.size(); ++i) children_.append(nullptr);
  std::size_t to = children_.entries();
  std::size_t from = count;
  // Take children A B C with X and Y for index 1 and Z for 3: to starts at 6, from at 3. Z goes to
  // slot 5, C and B move to 4 and 3, Y takes 2 and X takes 1, giving A X Y B C Z. Since to never
  // falls below from, no child is overwritten before it has moved.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    const std::size_t index = static_cast<std::size_t>(nodes[i].first);
    while (from > index) children_[--to] = children_[--from];
    children_[--to] = nodes[i].second;
    linkChild(nodes[i].second);
  }
}

ZtXMLNode* ZtXMLElement::replaceChild(ZtXMLNode* newChild, ZtXMLNode* oldChild) {
  // Replacing a child by itself would hand the caller a node the list still owns.
  if (newChild == oldChild) return nullptr;
  // Runs before oldChild is looked up, so an unacceptable newChild throws even when oldChild is
  // not a child.
  checkNewChild(newChild, "replaceChild");
  const std::size_t i = oldChild == nullptr ? RW_NPOS : children_.index(oldChild);
  if (i == RW_NPOS) return nullptr;
  // The slot is reused, so the list need not grow. After a null return above, newChild still
  // belongs to the caller.
  children_[i] = newChild;
  linkChild(newChild);
  unlinkChild(oldChild);
  return oldChild;
}

ZtXMLNode* ZtXMLElement::removeChild(ZtXMLNode* node) {
  if (node == nullptr) return nullptr;
  const std::size_t i = children_.index(node);
  if (i == RW_NPOS) return nullptr;
  children_.removeAt(i);
  // With link and mark cleared, the node can pass checkNewChild again and be inserted elsewhere.
  unlinkChild(node);
  return node;
}

void ZtXMLElement::setChildNodeCapacity(unsigned n) { children_.freeSpace(n); }

void ZtXMLElement::setAttributeCapacity(unsigned n) {
  // An empty list gets exactly n slots: most elements never gain another.
  if (attributes_.isEmpty())
    attributes_.resize(n);
  else
    attributes_.freeSpace(n);
}

ZtXMLCharacterData* ZtXMLElement::getCharacterData(int& index) const {
  const int count = getChildNodeCount();
  while (index < count) {
    ZtXMLNode* node = getChildNode(index);
    // Advanced before the class test, so passing index back in continues the search. For children
    // element, text, CDATA, calls from 0 return the text with index 2, the CDATA node with 3, then
    // null.
    ++index;
    const RWClassID id = node->isA();
    if (id == ZtXMLCharacterData::myAtom || id == ZtXMLText::myAtom)
      return static_cast<ZtXMLCharacterData*>(node);
  }
  return nullptr;
}

ZtXMLCharacterData* ZtXMLElement::getCharacterData() const {
  int index = 0;
  return getCharacterData(index);
}

const RWEString& ZtXMLElement::getCharacterDataString() const {
  const ZtXMLCharacterData* node = getCharacterData();
  return node != nullptr ? node->data : RWEString::_nullString;
}

void ZtXMLElement::setAttribute(const RWEString& name, const RWEString& value, int replace) {
  if (replace != 0) {
    ZtXMLAttr* existing = getAttributeNode(name);
    if (existing != nullptr) {
      // The attribute keeps its position, and later ones of the same name keep their values.
      existing->value = value;
      return;
    }
  }
  appendOrDelete(attributes_, new ZtXMLAttr(name, value));
}

ZtXMLAttr* ZtXMLElement::appendAttribute(const RWEString& name, std::string_view value) {
  // The copy of the bytes is moved into the attribute, not copied again.
  return appendOrDelete(attributes_, new ZtXMLAttr(name, RWEString(value)));
}

const RWEString& ZtXMLElement::getAttribute(const RWEString& name, int mustExist) const {
  return getAttribute(ztxml::nameView(name), mustExist);
}

const RWEString& ZtXMLElement::getAttribute(std::string_view name, int mustExist) const {
  const ZtXMLAttr* attribute = getAttributeNode(name);
  if (attribute != nullptr) return attribute->value;
  if (mustExist != 0)
    throw ZtException(RWCString("attribute '") + RWCString(name.data(), name.size()) +
                      "' does not exist in node '" + name_ + "'");
  return RWEString::_nullString;
}

ZtXMLAttr* ZtXMLElement::getAttributeNode(const RWEString& name) const {
  return getAttributeNode(ztxml::nameView(name));
}

ZtXMLAttr* ZtXMLElement::getAttributeNode(std::string_view name) const {
  const int i = attributeIndex(name);
  return i < 0 ? nullptr : asAttr(attributes_[static_cast<std::size_t>(i)]);
}

int ZtXMLElement::getAttributeIndex(const RWEString& name) const {
  return attributeIndex(ztxml::nameView(name));
}

// Lookups by name for reading, replacing and removing all come through here, so with repeated
// names they agree on the first one.
int ZtXMLElement::attributeIndex(std::string_view name) const {
  for (std::size_t i = 0; i < attributes_.entries(); ++i)
    if (nameIs(asAttr(attributes_[i])->name, name)) return static_cast<int>(i);
  return -1;
}

ZtXMLAttr* ZtXMLElement::removeAttribute(const RWEString& name) {
  const int i = getAttributeIndex(name);
  return i < 0 ? nullptr : asAttr(attributes_.removeAt(static_cast<std::size_t>(i)));
}

ZtXMLAttr* ZtXMLElement::removeAttributeNode(ZtXMLAttr* attribute) {
  if (attribute == nullptr) return nullptr;
  const std::size_t i = attributes_.index(attribute);
  return i == RW_NPOS ? nullptr : asAttr(attributes_.removeAt(i));
}

void ZtXMLElement::clearAndDestroy(int attributes, int children) {
  if (attributes != 0) attributes_.clearAndDestroy();
  if (children != 0) destroyChildren();
}

// Shared by getElement and getNamedElement. A null name accepts any element, an empty one only an
// element without a name. The length is passed because a path component ends at a dot, not at a
// zero byte.
ZtXMLElement* ZtXMLElement::nextElement(int& index, const char* name, std::size_t length) const {
  const int count = getChildNodeCount();
  while (index < count) {
    ZtXMLNode* node = getChildNode(index);
    ++index;
    if (node->isA() == myAtom) {
      auto* element = static_cast<ZtXMLElement*>(node);
      if (name == nullptr || nameIs(element->name_, name, length)) return element;
    }
  }
  return nullptr;
}

ZtXMLElement* ZtXMLElement::getElement(int& index, const char* name) const {
  return nextElement(index, name, name == nullptr ? 0 : std::strlen(name));
}

ZtXMLElement* ZtXMLElement::getNamedElement(const RWEString& path) const {
  return getNamedElement(ztxml::nameView(path));
}

// Follows one branch and never backs up. With children a() and a(b), the path "a.b" enters the
// first a and returns null, although getNamedElements finds the b under the second.
ZtXMLElement* ZtXMLElement::getNamedElement(std::string_view path) const {
  const ZtXMLElement* element = this;
  for (const PathComponent& component : splitPath(path)) {
    int index = 0;
    element = element->nextElement(index, component.name, component.length);
    if (element == nullptr) return nullptr;
  }
  return const_cast<ZtXMLElement*>(element);
}

int ZtXMLElement::getNamedElements(RWOrdered& result, const RWEString& path) const {
  return getNamedElements(result, ztxml::nameView(path));
}

int ZtXMLElement::getNamedElements(RWOrdered& result, std::string_view path) const {
  const std::vector<PathComponent> components = splitPath(path);
  const int last = static_cast<int>(components.size());
  ZtXMLTreeWalker walk(*this);
  walk.next();
  while (walk.next()) {
    if (walk.leaving()) continue;
    const ZtXMLElement* element = walk.element();
    const int level = walk.depth();
    if (element == nullptr) continue;
    // Children of this element are at depth 1, so for "a.b" they are compared with "a" and their
    // own children with "b".
    const PathComponent& component = components[static_cast<std::size_t>(level - 1)];
    const bool matches = nameIs(element->name_, component.name, component.length);
    if (matches && level == last) result.append(const_cast<ZtXMLElement*>(element));
    // Goes below an element only if it matched a component before the last, which keeps level - 1
    // inside the component list.
    if (!matches || level == last) walk.skipChildren();
  }
  // Entries that result already held before the call are counted too.
  return static_cast<int>(result.entries());
}

RWOrdered ZtXMLElement::getNamedElements(const RWEString& path) const {
  return getNamedElements(ztxml::nameView(path));
}

RWOrdered ZtXMLElement::getNamedElements(std::string_view path) const {
  RWOrdered result;
  getNamedElements(result, path);
  return result;
}

RWCollectable* rwCreateZtXMLElement() { return new ZtXMLElement(); }

RWInitCtorZtXMLElement::RWInitCtorZtXMLElement() {
  rwAddToFactory(rwCreateZtXMLElement, ZtXMLElement::classIsA(), RWStringID("ZtXMLElement"));
}

RWInitCtorZtXMLElement::~RWInitCtorZtXMLElement() {
  // Both keys added by the constructor are removed, so the factory keeps no entry for the creation
  // function.
  rwRemoveFromFactory(ZtXMLElement::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLElement"));
}

RWvistream& operator>>(RWvistream& s, ZtXMLElement*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLElement*& p) { return ztxmlRestoreAs(f, p); }
