#include "ZtXMLAttr.h"

#include <utility>

#include "ZtXMLRestore_p.h"

ZtXMLAttr::ZtXMLAttr() = default;

ZtXMLAttr::ZtXMLAttr(const RWEString& n, const RWEString& v) : name(n), value(v) {}

ZtXMLAttr::ZtXMLAttr(const RWEString& n, RWEString&& v) : name(n), value(std::move(v)) {}

ZtXMLAttr::ZtXMLAttr(const ZtXMLAttr& other)
    : RWCollectable(other), name(other.name), value(other.value) {}

ZtXMLAttr& ZtXMLAttr::operator=(const ZtXMLAttr& other) {
  if (&other != this) {
    name = other.name;
    value = other.value;
  }
  return *this;
}

ZtXMLAttr::~ZtXMLAttr() = default;

RWClassID ZtXMLAttr::classIsA() { return myAtom; }
RWClassID ZtXMLAttr::isA() const { return myAtom; }
RWCollectable* ZtXMLAttr::newSpecies() const { return new ZtXMLAttr(); }
RWCollectable* ZtXMLAttr::copy() const { return new ZtXMLAttr(*this); }
ZtXMLAttr* ZtXMLAttr::self() { return this; }
const ZtXMLAttr* ZtXMLAttr::self() const { return this; }

int ZtXMLAttr::deepCompare(const ZtXMLAttr& other) {
  return value == other.value && name == other.name ? 1 : 0;
}

unsigned ZtXMLAttr::getHashValue() const {
  // The exact hash is case-sensitive, in line with the byte comparison in deepCompare. Equal
  // halves cancel under XOR, so an attribute with name x and value x hashes to 0.
  return name.hash(RWCString::exact) ^ value.hash(RWCString::exact);
}

RWCollectable* rwCreateZtXMLAttr() { return new ZtXMLAttr(); }

RWInitCtorZtXMLAttr::RWInitCtorZtXMLAttr() {
  rwAddToFactory(rwCreateZtXMLAttr, ZtXMLAttr::classIsA(), RWStringID("ZtXMLAttr"));
}

RWInitCtorZtXMLAttr::~RWInitCtorZtXMLAttr() {
  // Registration covered two keys, the class id and the string id, so both are removed.
  rwRemoveFromFactory(ZtXMLAttr::classIsA());
  rwRemoveFromFactory(RWStringID("ZtXMLAttr"));
}

static const RWInitCtorZtXMLAttr registerZtXMLAttr;

RWvistream& operator>>(RWvistream& s, ZtXMLAttr*& p) { return ztxmlRestoreAs(s, p); }

RWFile& operator>>(RWFile& f, ZtXMLAttr*& p) { return ztxmlRestoreAs(f, p); }
