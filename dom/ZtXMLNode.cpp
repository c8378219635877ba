/*
 * Keeps parent address and child-list mark in one word, unmarked at construction and in copies;
 * output passes the node on to the writer.
 */
#include "ZtXMLNode.h"

#include "../io/ZtXMLioBase.h"
#include "ZtXMLRestore_p.h"

ZtXMLNode::ZtXMLNode(ZtXMLNode* parent) : link_(reinterpret_cast<std::uintptr_t>(parent)) {}

ZtXMLNode::ZtXMLNode(const ZtXMLNode& other) : RWCollectable(other), link_(0) {}

// Clears only the address bits: a node standing in a child list keeps its mark, since assignment
// removes it from none.
ZtXMLNode& ZtXMLNode::operator=(const ZtXMLNode&) {
  setParentNode(nullptr);
  return *this;
}

ZtXMLNode::~ZtXMLNode() = default;

ZtXMLNode* ZtXMLNode::self() { return this; }

const ZtXMLNode* ZtXMLNode::self() const { return this; }

void ZtXMLNode::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

int ZtXMLNode::deepCompare(const ZtXMLNode& other) const { return isA() == other.isA() ? 1 : 0; }

RWvistream& operator>>(RWvistream& s, ZtXMLNode*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLNode*& p) { return ztxmlRestoreAs(f, p); }
