/*
 * Implements a tree node that holds two strings and no children. Writing goes through double
 * dispatch from output, while comparison and hashing both read the same two strings, so nodes that
 * compare equal also hash equal. The creation function gives the object factory an empty node, and
 * a namespace-scope object keeps that function registered from static initialisation until static
 * destruction.
 */
#include "ZtXMLProcessingInstruction.h"

#include "../io/ZtXMLioBase.h"
#include "ZtXMLRestore_p.h"

ZtXMLProcessingInstruction::ZtXMLProcessingInstruction(ZtXMLNode* parent, const RWEString& name,
                                                       const RWEString& text)
    : ZtXMLNode(parent), target(name), data(text) {}

ZtXMLProcessingInstruction::ZtXMLProcessingInstruction() : ZtXMLNode(nullptr) {}

ZtXMLProcessingInstruction::ZtXMLProcessingInstruction(const ZtXMLProcessingInstruction& other)
    : ZtXMLNode(other), target(other.target), data(other.data) {}

ZtXMLProcessingInstruction& ZtXMLProcessingInstruction::operator=(
    const ZtXMLProcessingInstruction& other) {
  // The base operator= is not called, because it clears the parent link and a node still in a
  // child list would lose its parent.
  target = other.target;
  data = other.data;
  return *this;
}

ZtXMLProcessingInstruction::~ZtXMLProcessingInstruction() = default;

RWClassID ZtXMLProcessingInstruction::classIsA() { return myAtom; }
RWClassID ZtXMLProcessingInstruction::isA() const { return myAtom; }
RWCollectable* ZtXMLProcessingInstruction::newSpecies() const {
  return new ZtXMLProcessingInstruction();
}
RWCollectable* ZtXMLProcessingInstruction::copy() const {
  return new ZtXMLProcessingInstruction(*this);
}
ZtXMLProcessingInstruction* ZtXMLProcessingInstruction::self() { return this; }
const ZtXMLProcessingInstruction* ZtXMLProcessingInstruction::self() const { return this; }

// Overload resolution uses the static type of this, so the call has to be made in this class to
// pick its own outputNode.
void ZtXMLProcessingInstruction::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

ZtXMLNode::NodeType ZtXMLProcessingInstruction::getNodeType() const {
  return PROCESSING_INSTRUCTION_NODE;
}

int ZtXMLProcessingInstruction::deepCompare(const ZtXMLNode& other) const {
  // Must come before the cast, which is valid only once the class identifiers are known to match.
  if (!ZtXMLNode::deepCompare(other)) return 0;
  const auto& that = static_cast<const ZtXMLProcessingInstruction&>(other);
  return target == that.target && data == that.data ? 1 : 0;
}

unsigned ZtXMLProcessingInstruction::getHashValue() const {
  // Rotating one hash keeps an instruction apart from its mirror image.
  const unsigned t = target.hash(RWCString::exact);
  // With 32-bit unsigned this rotates left by 7: t = 0x02000001 gives 0x81. Without it, equal
  // target and data would cancel to 0.
  return ((t << 7) | (t >> 25)) ^ data.hash(RWCString::exact);
}

RWCollectable* rwCreateZtXMLProcessingInstruction() { return new ZtXMLProcessingInstruction(); }

RWInitCtorZtXMLProcessingInstruction::RWInitCtorZtXMLProcessingInstruction() {
  rwAddToFactory(rwCreateZtXMLProcessingInstruction, ZtXMLProcessingInstruction::classIsA(),
                 RWStringID("ZtXMLProcessingInstruction"));
}

RWInitCtorZtXMLProcessingInstruction::~RWInitCtorZtXMLProcessingInstruction() {
  rwRemoveFromFactory(ZtXMLProcessingInstruction::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLProcessingInstruction"));
}

static const RWInitCtorZtXMLProcessingInstruction registerZtXMLProcessingInstruction;

RWvistream& operator>>(RWvistream& s, ZtXMLProcessingInstruction*& p) {
  return ztxmlRestoreAs(s, p);
}

RWFile& operator>>(RWFile& f, ZtXMLProcessingInstruction*& p) { return ztxmlRestoreAs(f, p); }
