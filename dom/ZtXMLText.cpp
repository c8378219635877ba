/*
 * Gives inherited character data its own class identity, copying and output, and registers a
 * creation function with the object factory under identifier and name.
 */
#include "ZtXMLText.h"

#include "../io/ZtXMLioBase.h"
#include "ZtXMLRestore_p.h"

ZtXMLText::ZtXMLText(ZtXMLNode* parent, const RWEString& text) : ZtXMLCharacterData(parent, text) {}

ZtXMLText::ZtXMLText(ZtXMLNode* parent) : ZtXMLCharacterData(parent) {}

ZtXMLText::ZtXMLText() = default;

ZtXMLText::ZtXMLText(const ZtXMLText& other) = default;

ZtXMLText::~ZtXMLText() = default;

RWClassID ZtXMLText::classIsA() { return myAtom; }
RWClassID ZtXMLText::isA() const { return myAtom; }
RWCollectable* ZtXMLText::newSpecies() const { return new ZtXMLText(); }
RWCollectable* ZtXMLText::copy() const { return new ZtXMLText(*this); }
ZtXMLText* ZtXMLText::self() { return this; }
const ZtXMLText* ZtXMLText::self() const { return this; }

// Same body as the base version, but here this is a ZtXMLText*, so overload resolution picks the
// writer's text form.
void ZtXMLText::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

ZtXMLNode::NodeType ZtXMLText::getNodeType() const { return TEXT_NODE; }

RWCollectable* rwCreateZtXMLText() { return new ZtXMLText(); }

RWInitCtorZtXMLText::RWInitCtorZtXMLText() {
  rwAddToFactory(rwCreateZtXMLText, ZtXMLText::classIsA(), RWStringID("ZtXMLText"));
}

// Identifier and name are withdrawn by separate calls.
RWInitCtorZtXMLText::~RWInitCtorZtXMLText() {
  rwRemoveFromFactory(ZtXMLText::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLText"));
}

// Its constructor registers the class during static initialization, its destructor withdraws it at
// exit or unload.
static const RWInitCtorZtXMLText registerZtXMLText;

// A plain ZtXMLCharacterData in the stream fails the cast to this derived class, so it is deleted
// and p becomes null.
RWvistream& operator>>(RWvistream& s, ZtXMLText*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLText*& p) { return ztxmlRestoreAs(f, p); }
