// RWCollectable: base of every object stored in the collections, with the
// object factory (create by class identifier or by name) and the object
// streams, which carry an object's class identity only (saveGuts/restoreGuts
// store nothing by default). The factory may be changed and used from several
// threads; objects are used by one thread at a time.
#ifndef ZTXML_FOUNDATION_RWCOLLECTABLE_H
#define ZTXML_FOUNDATION_RWCOLLECTABLE_H

#include <cstddef>

#include "RWCString.h"
#include "ZtxmlExport.h"

class RWFile;
class RWvistream;
class RWvostream;

// Class identifier answered by isA().
typedef unsigned short RWClassID;

// Class name under which a class is known to the factory.
class ZTXML_EXPORT RWStringID {
 public:
  RWStringID(const char* name) : name_(name) {}
  const char* data() const { return name_.data(); }
  const RWCString& name() const { return name_; }
  bool operator==(const RWStringID& other) const { return name_ == other.name_; }
  bool operator<(const RWStringID& other) const { return name_ < other.name_; }

 private:
  RWCString name_;
};

class ZTXML_EXPORT RWCollectable {
 public:
  // Identifier of the base class itself.
  static constexpr RWClassID myAtom = 0x8000;

  RWCollectable() = default;
  RWCollectable(const RWCollectable&) = default;
  RWCollectable& operator=(const RWCollectable&) = default;

  // A new default object of the same class; the caller owns it.
  virtual RWCollectable* newSpecies() const;
  // A new copy of this object; the caller owns it.
  virtual RWCollectable* copy() const;
  virtual RWClassID isA() const;
  virtual RWCollectable* self() { return this; }
  virtual const RWCollectable* self() const { return this; }
  virtual ~RWCollectable();
  // Bytes that saveGuts(RWFile&) writes (0 by default).
  virtual std::size_t binaryStoreSize() const;
  // Order of two objects: negative, 0 or positive (by address by default).
  virtual int compareTo(const RWCollectable* other) const;
  virtual unsigned hash() const;
  // Equality used by the collections' searches; default: the very same object.
  virtual bool isEqual(const RWCollectable* other) const;
  // Read/write the object's own content after its class identity (nothing by default).
  virtual void restoreGuts(RWFile& file);
  virtual void restoreGuts(RWvistream& stream);
  virtual void saveGuts(RWFile& file) const;
  virtual void saveGuts(RWvostream& stream) const;

  // Reads one object reference: a new object of the stored class (the caller
  // owns it) or null for a null reference. An unknown class, bad or truncated
  // data leave object null and put the stream in its failed state.
  static void tryRecursiveRestore(RWvistream& stream, RWCollectable*& object);
  static void tryRecursiveRestore(RWFile& file, RWCollectable*& object);
};

// Writes a reference to object (its class identity, then saveGuts); null is
// written as a null reference. Failures put the stream in its failed state.
ZTXML_EXPORT RWvostream& operator<<(RWvostream& stream, const RWCollectable* object);
ZTXML_EXPORT RWFile& operator<<(RWFile& file, const RWCollectable* object);

// Factory function: a new default object; the caller owns it.
typedef RWCollectable* (*RWUserCreator)();

// Registers create under id and name, replacing an earlier entry of either.
ZTXML_EXPORT void rwAddToFactory(RWUserCreator create, RWClassID id, RWStringID name);
// Removes the entry of id (or of name); a missing entry is ignored.
ZTXML_EXPORT void rwRemoveFromFactory(RWClassID id);
ZTXML_EXPORT void rwRemoveFromFactory(RWStringID name);
// A new object of the registered class, owned by the caller; null when unknown.
ZTXML_EXPORT RWCollectable* rwCreateFromFactory(RWClassID id);
ZTXML_EXPORT RWCollectable* rwCreateFromFactory(RWStringID name);

#endif  // ZTXML_FOUNDATION_RWCOLLECTABLE_H
