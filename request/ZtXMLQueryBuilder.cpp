/*
 * Builds a request tree under a root element that is the builder itself, with a cursor marking the
 * statement that takes further details. addNode sets the cursor, addNodeChild, addNodeAttr and
 * addNodeVariable write to that element, and endNode lets go of it. They call currentNode() before
 * using the raw pointer, since that lookup tells whether the element is still a child of the root.
 */
#include "ZtXMLQueryBuilder.h"

#include <vector>

#include "../foundation/ZtAsserter.h"
#include "../foundation/ZtException.h"
#include "ZtXMLRequestText_p.h"

const RWEString ZtXMLQueryBuilder::_QUERY("QUERY");

namespace {

const RWEString kName("Name");
const RWEString kType("Type");
const RWEString kValue("Value");
const RWEString kNull("Null");
const RWEString kYes("yes");

const char kNodeExists[] = "Node already exists.";
const char kNoNode[] = "Node does not exist.";

// A broken precondition is reported, never fatal: the caller decides how to go on.
bool holds(bool outcome, const char* message, int location) {
  ZtAsserter asserter(outcome, message, 0);
  if (!outcome) asserter.handle("ZtXMLQueryBuilder", location);
  return outcome;
}

int childIndex(const ZtXMLElement& parent, const ZtXMLNode* child) {
  for (int i = 0, n = parent.getChildNodeCount(); i < n; ++i) {
    if (parent.getChildNode(i) == child) return i;
  }
  return -1;
}

}  // namespace

ZtXMLQueryBuilder::ZtXMLQueryBuilder(const RWEString& name)
    : ZtXMLElement(nullptr, name), currentNode_(nullptr) {
  ztxml::checkRequestName("ZtXMLQueryBuilder::ZtXMLQueryBuilder", "root name", name);
}

// The base copy has to come first, because counterpart walks the copied children. Going through
// other.currentNode() drops a stale cursor, which counterpart must not be given.
ZtXMLQueryBuilder::ZtXMLQueryBuilder(const ZtXMLQueryBuilder& other)
    : ZtXMLElement(other), currentNode_(counterpart(other, other.currentNode())) {}

ZtXMLQueryBuilder& ZtXMLQueryBuilder::operator=(const ZtXMLQueryBuilder& other) {
  if (this != &other) {
    ZtXMLElement::operator=(other);
    currentNode_ = counterpart(other, other.currentNode());
  }
  return *this;
}

// The cursor is compared with the root's children, never followed, until it is
// found among them: the element operations may have destroyed what it points
// to. The open statement is normally the last child, so the search runs from
// the end.
ZtXMLElement* ZtXMLQueryBuilder::currentNode() const {
  if (currentNode_ == nullptr) return nullptr;
  for (int i = getChildNodeCount() - 1; i >= 0; --i) {
    if (getChildNode(i) == currentNode_) return currentNode_;
  }
  // Forgetting the stale pointer matters: an element created later could get the same address and
  // pass for the open statement.
  currentNode_ = nullptr;
  return nullptr;
}

void ZtXMLQueryBuilder::reset() {
  clearAndDestroy(1, 1);
  currentNode_ = nullptr;
}

ZtXMLElement& ZtXMLQueryBuilder::addNode(const RWEString& name) {
  ztxml::checkRequestName("ZtXMLQueryBuilder::addNode", "element name", name);
  // This only reports. The earlier statement stays in the tree but loses the cursor, so later
  // details go to the new one.
  holds(currentNode() == nullptr, kNodeExists, 38);
  currentNode_ = appendElement(name);
  return *currentNode_;
}

ZtXMLElement& ZtXMLQueryBuilder::endNode() {
  if (!holds(currentNode() != nullptr, kNoNode, 48)) return *this;
  ZtXMLElement& closed = *currentNode_;
  currentNode_ = nullptr;
  return closed;
}

ZtXMLElement& ZtXMLQueryBuilder::addNodeChild(const RWEString& name) {
  // A reference to a new child is due and there is no parent for it, so this throws where
  // addNodeAttr just returns.
  if (!holds(currentNode() != nullptr, kNoNode, 59)) {
    throw ZtException("ZtXMLQueryBuilder::addNodeChild - Node does not exist.");
  }
  ztxml::checkRequestName("ZtXMLQueryBuilder::addNodeChild", "element name", name);
  return *currentNode_->appendElement(name);
}

void ZtXMLQueryBuilder::addNodeAttr(const RWEString& name, const RWEString& value) {
  if (!holds(currentNode() != nullptr, kNoNode, 68)) return;
  ztxml::checkRequestName("ZtXMLQueryBuilder::addNodeAttr", "attribute name", name);
  ztxml::checkRequestText("ZtXMLQueryBuilder::addNodeAttr",
                          currentNode_->getName().std() + " " + name.std(), value);
  currentNode_->setAttribute(name, value, 0);
}

ZtXMLElement& ZtXMLQueryBuilder::addNodeVariable(const RWEString& elementName,
                                                 const RWEString& type, const RWEString& value,
                                                 const RWEString& name, bool nullIfEmpty) {
  if (!holds(currentNode() != nullptr, kNoNode, 59)) {
    throw ZtException("ZtXMLQueryBuilder::addNodeVariable - Node does not exist.");
  }
  ztxml::checkRequestName("ZtXMLQueryBuilder::addNodeVariable", "element name", elementName);
  // All three texts are checked before the append, so a refused value leaves no half-filled
  // element behind.
  ztxml::checkRequestVariable("ZtXMLQueryBuilder::addNodeVariable", elementName, type, value, name);
  ZtXMLElement& variable = *currentNode_->appendElement(elementName);
  if (!name.isNull()) variable.setAttribute(kName, name, 0);
  variable.setAttribute(kType, type, 0);
  // With an empty value, nullIfEmpty true gives Null="yes" and false gives Value="".
  if (nullIfEmpty && value.isNull()) {
    variable.setAttribute(kNull, kYes, 0);
  } else {
    variable.setAttribute(kValue, value, 0);
  }
  return variable;
}

// Records the place of node as child indexes and replays them from this root. This tree must
// already be a copy of source, as the indexes are not checked against it. The third child of
// source's root gives path {2} and maps to child 2 here; source itself gives an empty path and
// maps to this.
ZtXMLElement* ZtXMLQueryBuilder::counterpart(const ZtXMLQueryBuilder& source,
                                             const ZtXMLElement* node) {
  if (node == nullptr) return nullptr;
  // Climb from node to source's root, noting the child index at each level.
  std::vector<int> path;
  for (const ZtXMLNode* at = node; at != &source;) {
    const ZtXMLNode* parent = at->getParentNode();
    // Running out of parents before meeting source means node is in another tree; the type test
    // makes the cast below valid.
    if (parent == nullptr || parent->getNodeType() != ELEMENT_NODE) return nullptr;
    int index = childIndex(*static_cast<const ZtXMLElement*>(parent), at);
    if (index < 0) return nullptr;
    path.push_back(index);
    at = parent;
  }
  ZtXMLElement* mapped = this;
  // The path was noted from the node upwards, so it is read backwards: {0, 2} means child 2 of the
  // root, then child 0 of that.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    ZtXMLNode* child = mapped->getChildNode(*it);
    if (child->getNodeType() != ELEMENT_NODE) return nullptr;
    mapped = static_cast<ZtXMLElement*>(child);
  }
  return mapped;
}
