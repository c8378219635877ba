/*
 * Implements a leaf node whose whole state is one string. Writing is handed back to the io object,
 * which gets the node itself, while comparing and hashing work on the string's bytes. A file-level
 * registrar ties the class id and name to the creation function, so the factory can build an empty
 * comment.
 */
#include "ZtXMLComment.h"

#include "../io/ZtXMLioBase.h"
#include "ZtXMLRestore_p.h"

ZtXMLComment::ZtXMLComment(ZtXMLNode* parent, const RWEString& text)
    : ZtXMLNode(parent), data(text) {}

ZtXMLComment::ZtXMLComment() : ZtXMLNode(nullptr) {}

ZtXMLComment::ZtXMLComment(const ZtXMLComment& other) : ZtXMLNode(other), data(other.data) {}

// The base class assignment is not called, so the parent link and child-list mark stay untouched.
ZtXMLComment& ZtXMLComment::operator=(const ZtXMLComment& other) {
  data = other.data;
  return *this;
}

ZtXMLComment::~ZtXMLComment() = default;

RWClassID ZtXMLComment::classIsA() { return myAtom; }
RWClassID ZtXMLComment::isA() const { return myAtom; }
RWCollectable* ZtXMLComment::newSpecies() const { return new ZtXMLComment(); }
RWCollectable* ZtXMLComment::copy() const { return new ZtXMLComment(*this); }
ZtXMLComment* ZtXMLComment::self() { return this; }
const ZtXMLComment* ZtXMLComment::self() const { return this; }

void ZtXMLComment::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

ZtXMLNode::NodeType ZtXMLComment::getNodeType() const { return COMMENT_NODE; }

// The base comparison must come first: && stops on its 0, so the cast is reached only when other
// is a comment too.
int ZtXMLComment::deepCompare(const ZtXMLNode& other) const {
  return ZtXMLNode::deepCompare(other) && data == static_cast<const ZtXMLComment&>(other).data ? 1
                                                                                               : 0;
}

unsigned ZtXMLComment::getHashValue() const { return data.hash(RWCString::exact); }

RWCollectable* rwCreateZtXMLComment() { return new ZtXMLComment(); }

RWInitCtorZtXMLComment::RWInitCtorZtXMLComment() {
  rwAddToFactory(rwCreateZtXMLComment, ZtXMLComment::classIsA(), RWStringID("ZtXMLComment"));
}

// The entry was added under both id and name, so it is removed by each key.
RWInitCtorZtXMLComment::~RWInitCtorZtXMLComment() {
  rwRemoveFromFactory(ZtXMLComment::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLComment"));
}

static const RWInitCtorZtXMLComment registerZtXMLComment;

RWvistream& operator>>(RWvistream& s, ZtXMLComment*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLComment*& p) { return ztxmlRestoreAs(f, p); }
