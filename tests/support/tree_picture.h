// A one-line picture of a tree, for comparing whole trees in assertions.
#ifndef ZTXML_TESTS_SUPPORT_TREE_PICTURE_H
#define ZTXML_TESTS_SUPPORT_TREE_PICTURE_H

#include <string>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLProcessingInstruction.h"

// An element as name(attr=value,...)[child child ...], text as T'...',
// character data as C'...', a comment as !'...', an instruction as
// ?target'data'. Walks with an explicit stack, so deep trees can be
// pictured too.
inline std::string picture(const ZtXMLNode& root) {
  std::string out;
  struct Frame {
    const ZtXMLNode* node;
    int next;  // the child to picture next; -1 before the node's own part
  };
  std::vector<Frame> stack{{&root, -1}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const ZtXMLNode::NodeType type = f.node->getNodeType();
    if (type == ZtXMLNode::COMMENT_NODE) {
      out += "!'" + static_cast<const ZtXMLComment&>(*f.node).data.std() + "'";
      stack.pop_back();
      continue;
    }
    if (type == ZtXMLNode::PROCESSING_INSTRUCTION_NODE) {
      const auto& pi = static_cast<const ZtXMLProcessingInstruction&>(*f.node);
      out += "?" + pi.target.std() + "'" + pi.data.std() + "'";
      stack.pop_back();
      continue;
    }
    if (type != ZtXMLNode::ELEMENT_NODE) {
      const auto& c = static_cast<const ZtXMLCharacterData&>(*f.node);
      out += (type == ZtXMLNode::TEXT_NODE ? "T'" : "C'") + c.data.std() + "'";
      stack.pop_back();
      continue;
    }
    const auto& e = static_cast<const ZtXMLElement&>(*f.node);
    if (f.next == -1) {
      f.next = 0;
      out += e.getName().std();
      for (int i = 0; i < e.getAttributeCount(); ++i) {
        const ZtXMLAttr* a = e.getAttributeNode(i);
        out += (i == 0 ? "(" : ",") + a->name.std() + "=" + a->value.std();
      }
      if (e.getAttributeCount() > 0) out += ")";
      if (e.getChildNodeCount() > 0) out += "[";
    }
    if (f.next < e.getChildNodeCount()) {
      if (f.next > 0) out += " ";
      const ZtXMLNode* child = e.getChildNode(f.next++);
      stack.push_back({child, -1});  // f is not used after this
      continue;
    }
    if (e.getChildNodeCount() > 0) out += "]";
    stack.pop_back();
  }
  return out;
}

#endif  // ZTXML_TESTS_SUPPORT_TREE_PICTURE_H
