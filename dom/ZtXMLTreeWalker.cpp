#include "ZtXMLTreeWalker.h"

#include "ZtXMLElement.h"

ZtXMLTreeWalker::ZtXMLTreeWalker(const ZtXMLNode& root)
    : node_(&root),
      element_(nullptr),
      depth_(0),
      leaving_(false),
      descend_(false),
      started_(false) {}

void ZtXMLTreeWalker::enter(const ZtXMLNode* node) {
  node_ = node;
  element_ = node->isA() == ZtXMLElement::myAtom ? static_cast<const ZtXMLElement*>(node) : nullptr;
  leaving_ = false;
  descend_ = element_ != nullptr;
}

bool ZtXMLTreeWalker::next() {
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
