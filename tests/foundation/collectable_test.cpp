/*
 * Checks that collectable objects can be created by a factory and carried through streams and
 * files by class identity. A fixture registers one class under a numeric identifier and under a
 * name before each of its tests, and withdraws both afterwards, so no entry is left for the next
 * test. The stream and file tests write pointers, null included, and read them back with
 * tryRecursiveRestore, which makes new objects that the caller must delete. The base class test at
 * the end needs no registration.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/RWCollectable.h"
#include "foundation/RWFile.h"
#include "foundation/RWvistream.h"
#include "foundation/RWvostream.h"

namespace {

// A class of the test's own, registered with the factory by the fixture.
class Probe : public RWCollectable {
 public:
  static constexpr RWClassID kId = 0x7001;
  RWClassID isA() const override { return kId; }
  RWCollectable* copy() const override { return new Probe(*this); }
};

RWCollectable* createProbe() { return new Probe; }

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { rwAddToFactory(createProbe, Probe::kId, RWStringID("Probe")); }
  // Both keys are withdrawn because removing one leaves the other in place. A test may already
  // have removed them, which is harmless since removing a missing entry does nothing.
  void TearDown() override {
    rwRemoveFromFactory(Probe::kId);
    rwRemoveFromFactory(RWStringID("Probe"));
  }
};

TEST_F(FactoryTest, CreatesByIdentifierAndByNameUntilRemoved) {
  for (RWCollectable* made :
       {rwCreateFromFactory(Probe::kId), rwCreateFromFactory(RWStringID("Probe"))}) {
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), Probe::kId);
    delete made;
  }
  EXPECT_EQ(rwCreateFromFactory(RWClassID{0x7002}), nullptr);
  EXPECT_EQ(rwCreateFromFactory(RWStringID("Unknown")), nullptr);

  // Only the identifier goes here, so creation by name has to keep working until the name is
  // removed as well.
  rwRemoveFromFactory(Probe::kId);
  rwRemoveFromFactory(Probe::kId);  // a missing entry is ignored
  EXPECT_EQ(rwCreateFromFactory(Probe::kId), nullptr);
  RWCollectable* byName = rwCreateFromFactory(RWStringID("Probe"));
  EXPECT_NE(byName, nullptr);
  delete byName;
  rwRemoveFromFactory(RWStringID("Probe"));
  EXPECT_EQ(rwCreateFromFactory(RWStringID("Probe")), nullptr);
}

TEST_F(FactoryTest, ObjectStreamCarriesClassIdentityAndNullReferences) {
  const Probe probe;
  std::stringstream bytes;
  RWvostream out(bytes);
  out << static_cast<const RWCollectable*>(&probe) << static_cast<const RWCollectable*>(nullptr)
      << static_cast<const RWCollectable*>(&probe);
  ASSERT_TRUE(out.good());

  RWvistream in(bytes);
  Probe sentinel;
  // Identifier 0 marks the place of the null pointer, which was written between two references to
  // the same object.
  const RWClassID want[] = {Probe::kId, 0, Probe::kId};
  for (RWClassID id : want) {
    SCOPED_TRACE(id);
    RWCollectable* restored = &sentinel;  // must be overwritten
    RWCollectable::tryRecursiveRestore(in, restored);
    if (id == 0) {
      EXPECT_EQ(restored, nullptr);
    } else {
      ASSERT_NE(restored, nullptr);
      // The sentinel has the same class identifier as the expected object, so only the address
      // shows that a new one was made.
      EXPECT_NE(restored, &sentinel);
      EXPECT_EQ(restored->isA(), id);
      delete restored;
    }
    EXPECT_TRUE(in.good());
  }
}

TEST_F(FactoryTest, BadStreamsGiveNullAndAFailedStream) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"unknown class", std::string("\x01\x02\x70", 3)},
      {"truncated identifier", std::string("\x01\x01", 2)},
      {"bad tag", std::string("\x07\x01\x70", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream bytes(c.bytes);
    RWvistream in(bytes);
    RWCollectable* restored = nullptr;
    RWCollectable::tryRecursiveRestore(in, restored);
    EXPECT_EQ(restored, nullptr);
    // A stored null also restores as null but leaves the stream good; the failed state is what
    // tells bad input apart.
    EXPECT_FALSE(in.good());
  }
}

TEST_F(FactoryTest, FileRoundTrip) {
  // mkstemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char path[] = "/tmp/ztxml_rwfile_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  {
    RWFile file(path, "wb");
    ASSERT_TRUE(file.isValid());
    const Probe probe;
    // Null goes first, so the reader has to step past it correctly to reach the object.
    file << static_cast<const RWCollectable*>(nullptr) << static_cast<const RWCollectable*>(&probe);
    EXPECT_TRUE(file.isValid());
  }
  {
    RWFile file(path, "rb");
    RWCollectable* first = nullptr;
    RWCollectable* second = nullptr;
    RWCollectable::tryRecursiveRestore(file, first);
    RWCollectable::tryRecursiveRestore(file, second);
    EXPECT_EQ(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->isA(), Probe::kId);
    delete second;
  }
  std::remove(path);
  RWFile missing("/nonexistent-dir/x", "rb");
  EXPECT_FALSE(missing.isValid());
  RWCollectable* none = nullptr;
  RWCollectable::tryRecursiveRestore(missing, none);
  EXPECT_EQ(none, nullptr);
}

TEST(RWCollectable, DefaultsAreIdentity) {
  const RWCollectable a;
  const RWCollectable b;
  EXPECT_TRUE(a.isEqual(&a));
  EXPECT_FALSE(a.isEqual(&b));
  EXPECT_EQ(a.compareTo(&a), 0);
  // Which object sorts first is left open; the two directions must only be non-zero and opposite,
  // such as 1 and -1.
  EXPECT_EQ(a.compareTo(&b), -b.compareTo(&a));
  EXPECT_NE(a.compareTo(&b), 0);
  EXPECT_EQ(a.isA(), RWCollectable::myAtom);
  EXPECT_EQ(a.self(), &a);
}

}  // namespace
