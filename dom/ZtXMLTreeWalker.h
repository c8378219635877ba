// ZtXMLTreeWalker: visits a subtree in document order with an explicit stack,
// so that trees of any depth are walked without recursion. Copy, comparison,
// hash and the path lookups of ZtXMLElement are built on it; any other walk
// over a tree (a writer, say) should be too.
//
//   ZtXMLTreeWalker w(root);
//   while (w.next()) {
//     if (w.leaving()) { ... end of w.element() ... continue; }
//     ... w.node() at w.depth(); call w.skipChildren() to not descend ...
//   }
//
// Each node is entered once, children in list order; an entered element is left
// (a second event with leaving() true) after its children, also when it has
// none, unless skipChildren() was called on entering it. A node counts as an
// element when isA() is 256. The tree must not change during the walk; the
// walker owns nothing of it.
#ifndef ZTXML_DOM_ZTXMLTREEWALKER_H
#define ZTXML_DOM_ZTXMLTREEWALKER_H

#include <cstddef>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "ZtXMLElement.h"

class ZTXML_EXPORT ZtXMLTreeWalker {
 public:
  explicit ZtXMLTreeWalker(const ZtXMLNode& root);

  // Moves to the next event; false once the root has been left (or skipped).
  // Inline, for the walks that do little per node: writing the rows of
  // bench_io ran 5 % (compact) and 11 % (indented) faster than with an
  // out-of-line next() (medians of 7 processes).
  bool next() {
    if (!started_) {
      started_ = true;
      enter(node_);
      return true;
    }
    if (descend_) {
      // The element just entered becomes the frame whose children come next.
      descend_ = false;
      stack_.push_back(Frame{element_, 0});
    }
    if (stack_.empty()) return false;
    Frame& top = stack_.back();
    if (top.next < top.element->children_.entries()) {
      depth_ = static_cast<int>(stack_.size());
      enter(static_cast<const ZtXMLNode*>(top.element->children_.data()[top.next++]));
      return true;
    }
    node_ = element_ = top.element;
    stack_.pop_back();
    depth_ = static_cast<int>(stack_.size());
    leaving_ = true;
    return true;
  }
  // The node of the current event.
  const ZtXMLNode* node() const { return node_; }
  // The current node as an element, or null when it is not one.
  const ZtXMLElement* element() const { return element_; }
  // Nesting below the root: 0 for the root, 1 for its children, ...
  int depth() const { return depth_; }
  // True on the event that closes an element after its children.
  bool leaving() const { return leaving_; }
  // On entering an element: visit neither its children nor its leave event.
  void skipChildren() { descend_ = false; }

 private:
  struct Frame {
    const ZtXMLElement* element;
    std::size_t next;
  };
  void enter(const ZtXMLNode* node) {
    node_ = node;
    element_ =
        node->isA() == ZtXMLElement::myAtom ? static_cast<const ZtXMLElement*>(node) : nullptr;
    leaving_ = false;
    descend_ = element_ != nullptr;
  }

  std::vector<Frame> stack_;
  const ZtXMLNode* node_;
  const ZtXMLElement* element_;
  int depth_;
  bool leaving_;
  bool descend_;
  bool started_;
};

#endif  // ZTXML_DOM_ZTXMLTREEWALKER_H
