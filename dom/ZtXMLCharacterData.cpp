/*
 * Implements the leaf node that holds unescaped text: construction, copying, comparison, hashing
 * and output. Writing is a double dispatch, in which output hands the node to the io object under
 * its own static type. A static object registers the class with the factory at load, and the
 * stream operators restore through ztxmlRestoreAs.
 */
#include "ZtXMLCharacterData.h"

#include "../io/ZtXMLioBase.h"
#include "ZtXMLRestore_p.h"

ZtXMLCharacterData::ZtXMLCharacterData(ZtXMLNode* parent, const RWEString& text)
    : ZtXMLNode(parent), data(text) {}

ZtXMLCharacterData::ZtXMLCharacterData(ZtXMLNode* parent) : ZtXMLNode(parent) {}

ZtXMLCharacterData::ZtXMLCharacterData() : ZtXMLNode(nullptr) {}

ZtXMLCharacterData::ZtXMLCharacterData(const ZtXMLCharacterData& other)
    : ZtXMLNode(other), data(other.data) {}

ZtXMLCharacterData& ZtXMLCharacterData::operator=(const ZtXMLCharacterData& other) {
  data = other.data;
  return *this;
}

ZtXMLCharacterData::~ZtXMLCharacterData() = default;

RWClassID ZtXMLCharacterData::classIsA() { return myAtom; }
RWClassID ZtXMLCharacterData::isA() const { return myAtom; }
RWCollectable* ZtXMLCharacterData::newSpecies() const { return new ZtXMLCharacterData(); }
RWCollectable* ZtXMLCharacterData::copy() const { return new ZtXMLCharacterData(*this); }
ZtXMLCharacterData* ZtXMLCharacterData::self() { return this; }
const ZtXMLCharacterData* ZtXMLCharacterData::self() const { return this; }

void ZtXMLCharacterData::output(ZtXMLioBase& io, int depth) { io.outputNode(this, depth); }

ZtXMLNode::NodeType ZtXMLCharacterData::getNodeType() const { return CHARACTER_DATA_NODE; }

int ZtXMLCharacterData::deepCompare(const ZtXMLNode& other) const {
  // The base comparison must come first: it establishes that other has the same class identifier,
  // and the unchecked cast to reach its text depends on that.
  return ZtXMLNode::deepCompare(other) && data == static_cast<const ZtXMLCharacterData&>(other).data
             ? 1
             : 0;
}

// Covers the text alone, so nodes that deepCompare calls equal hash alike; the class identifier
// and the parent have no part in it.
unsigned ZtXMLCharacterData::getHashValue() const { return data.hash(RWCString::exact); }

RWCollectable* rwCreateZtXMLCharacterData() { return new ZtXMLCharacterData(); }

RWInitCtorZtXMLCharacterData::RWInitCtorZtXMLCharacterData() {
  rwAddToFactory(rwCreateZtXMLCharacterData, ZtXMLCharacterData::classIsA(),
                 RWStringID("ZtXMLCharacterData"));
}

RWInitCtorZtXMLCharacterData::~RWInitCtorZtXMLCharacterData() {
  rwRemoveFromFactory(ZtXMLCharacterData::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLCharacterData"));
}

// Its constructor runs at load and its destructor at unload, which bounds the time in which the
// factory can create this class.
static const RWInitCtorZtXMLCharacterData registerZtXMLCharacterData;

RWvistream& operator>>(RWvistream& s, ZtXMLCharacterData*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLCharacterData*& p) { return ztxmlRestoreAs(f, p); }
