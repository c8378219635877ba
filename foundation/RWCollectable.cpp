/*
 * Registers creator functions by class identifier and by name, and uses them to rebuild objects
 * from streams. Saving writes a tag, the identifier and the object's own data; restoring reads
 * them in that order, asks the factory for an empty object and lets it load itself. A class must
 * therefore be registered before its objects are restored. The same templates serve RWFile and the
 * virtual streams, so both use one layout. The base class supplies defaults based on object
 * identity.
 */
#include "RWCollectable.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "RWFile.h"
#include "RWvistream.h"
#include "RWvostream.h"

namespace {

// One lock guards both maps, but their entries are independent: removing an identifier leaves the
// name registered.
struct Factory {
  std::mutex lock;
  std::map<RWClassID, RWUserCreator> byId;
  std::map<std::string, RWUserCreator> byName;
};

// Never destroyed: registrations are removed by static destructors of other
// translation units, which may run after this one's.
Factory& factory() {
  static Factory* const instance = new Factory;
  return *instance;
}

// The member pointer selects the map to search; an unknown key gives null.
template <class Key>
RWCollectable* create(std::map<Key, RWUserCreator> Factory::*entries, const Key& key) {
  RWUserCreator creator = nullptr;
  {
    Factory& f = factory();
    std::lock_guard<std::mutex> hold(f.lock);
    const auto it = (f.*entries).find(key);
    if (it != (f.*entries).end()) creator = it->second;
  }
  // Called unlocked: a creator may itself use the factory.
  return creator != nullptr ? creator() : nullptr;
}

// A reference is one tag byte (0 null, 1 object) and, for an object, its
// class identifier in two bytes, low byte first, followed by its saveGuts.
enum : char { kNullReference = 0, kObjectReference = 1 };

template <class Stream>
void saveReference(Stream& stream, const RWCollectable* object) {
  if (object == nullptr) {
    const char tag = kNullReference;
    stream.write(&tag, 1);
    return;
  }
  const RWClassID id = object->isA();
  // Identifier 0x1234 is written as 1, 0x34, 0x12.
  const char head[3] = {kObjectReference, static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
  // Nothing records objects already written, so one referenced twice is saved twice and comes back
  // as two objects.
  if (stream.write(head, sizeof head)) object->saveGuts(stream);
}

template <class Stream>
void restoreReference(Stream& stream, RWCollectable*& object) {
  // Null stays the result for a stored null and for a failure alike, so the pointer alone does not
  // tell them apart.
  object = nullptr;
  char tag = 0;
  if (!stream.read(&tag, 1) || tag == kNullReference) return;
  // Unsigned, because a negative char would spread its sign bits over the high byte when the two
  // are combined.
  unsigned char id[2];
  if (tag != kObjectReference || !stream.read(reinterpret_cast<char*>(id), sizeof id)) {
    stream.setFailed();
    return;
  }
  // Owned here until it is whole, so a failing or throwing restore frees it.
  std::unique_ptr<RWCollectable> restored(
      rwCreateFromFactory(static_cast<RWClassID>(id[0] | (id[1] << 8))));
  // No data length is stored, so an unknown class cannot be skipped and the rest of the stream is
  // unreadable.
  if (restored == nullptr) {
    stream.setFailed();
    return;
  }
  restored->restoreGuts(stream);
  // restoreGuts returns nothing, so the stream's state is the only sign of failure short of an
  // exception.
  if (!stream.good()) return;
  object = restored.release();
}

}  // namespace

RWCollectable::~RWCollectable() = default;

// A derived class that does not override newSpecies and copy gets a plain RWCollectable from them,
// without its own members.
RWCollectable* RWCollectable::newSpecies() const { return new RWCollectable; }
RWCollectable* RWCollectable::copy() const { return new RWCollectable(*this); }
RWClassID RWCollectable::isA() const { return myAtom; }
std::size_t RWCollectable::binaryStoreSize() const { return 0; }

int RWCollectable::compareTo(const RWCollectable* other) const {
  // std::less orders unrelated pointers, which a bare < does not guarantee. The order follows
  // addresses, so it can differ between runs.
  const std::less<const RWCollectable*> before;
  return this == other ? 0 : (before(this, other) ? -1 : 1);
}

// Agrees with isEqual by identity; a class that overrides one must override the other.
unsigned RWCollectable::hash() const {
  return static_cast<unsigned>(std::hash<const RWCollectable*>()(this));
}

bool RWCollectable::isEqual(const RWCollectable* other) const { return this == other; }
void RWCollectable::restoreGuts(RWFile&) {}
void RWCollectable::restoreGuts(RWvistream&) {}
void RWCollectable::saveGuts(RWFile&) const {}
void RWCollectable::saveGuts(RWvostream&) const {}

void RWCollectable::tryRecursiveRestore(RWvistream& stream, RWCollectable*& object) {
  restoreReference(stream, object);
}

void RWCollectable::tryRecursiveRestore(RWFile& file, RWCollectable*& object) {
  restoreReference(file, object);
}

RWvostream& operator<<(RWvostream& stream, const RWCollectable* object) {
  saveReference(stream, object);
  return stream;
}

RWFile& operator<<(RWFile& file, const RWCollectable* object) {
  saveReference(file, object);
  return file;
}

// Registering an identifier or name again replaces its creator.
void rwAddToFactory(RWUserCreator create, RWClassID id, RWStringID name) {
  Factory& f = factory();
  std::lock_guard<std::mutex> hold(f.lock);
  f.byId[id] = create;
  f.byName[name.name().std()] = create;
}

void rwRemoveFromFactory(RWClassID id) {
  Factory& f = factory();
  std::lock_guard<std::mutex> hold(f.lock);
  f.byId.erase(id);
}

void rwRemoveFromFactory(RWStringID name) {
  Factory& f = factory();
  std::lock_guard<std::mutex> hold(f.lock);
  f.byName.erase(name.name().std());
}

RWCollectable* rwCreateFromFactory(RWClassID id) { return create(&Factory::byId, id); }

RWCollectable* rwCreateFromFactory(RWStringID name) {
  // The temporary key lives until create returns, so holding it by reference is enough.
  return create(&Factory::byName, name.name().std());
}
