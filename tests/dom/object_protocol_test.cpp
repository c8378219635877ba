/*
 * Checks the run-time class protocol of the DOM classes: identifiers, copies, creation through the
 * factory, and extraction from streams and files. A table pairs the classes with their
 * identifiers, static functions and makers of filled samples; the first test runs its checks over
 * that table and tells filled objects from fresh ones with isDefault. The extraction tests write
 * objects through a base pointer and read them into typed pointers, which must come back null when
 * the stored class does not fit. The factory is shared by the whole process, so the test that
 * unregisters a class registers it again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLProcessingInstruction.h"
#include "dom/ZtXMLText.h"
#include "foundation/RWFile.h"
#include "foundation/RWvistream.h"
#include "foundation/RWvostream.h"

namespace {

// The table spells id out as a number instead of asking classIsA for it, so a changed identifier
// is noticed. Both create and sample return new objects that the caller deletes.
struct ClassCase {
  const char* name;
  RWClassID id;
  RWClassID (*classIsA)();
  RWCollectable* (*create)();
  // A non-default object of the class, so copies and species can be told apart.
  std::function<RWCollectable*()> sample;
};

const ClassCase kClasses[] = {
    {"ZtXMLElement", 256, ZtXMLElement::classIsA, rwCreateZtXMLElement,
     [] {
       auto* e = new ZtXMLElement(nullptr, "e");
       e->setAttribute("a", "1", 0);
       e->appendElement("child");
       return e;
     }},
    {"ZtXMLAttr", 258, ZtXMLAttr::classIsA, rwCreateZtXMLAttr,
     [] { return new ZtXMLAttr("n", "v"); }},
    {"ZtXMLCharacterData", 259, ZtXMLCharacterData::classIsA, rwCreateZtXMLCharacterData,
     [] { return new ZtXMLCharacterData(nullptr, "d"); }},
    {"ZtXMLText", 260, ZtXMLText::classIsA, rwCreateZtXMLText,
     [] { return new ZtXMLText(nullptr, "t"); }},
    {"ZtXMLComment", 261, ZtXMLComment::classIsA, rwCreateZtXMLComment,
     [] { return new ZtXMLComment(nullptr, "c"); }},
    {"ZtXMLProcessingInstruction", 262, ZtXMLProcessingInstruction::classIsA,
     rwCreateZtXMLProcessingInstruction,
     [] { return new ZtXMLProcessingInstruction(nullptr, "t", ""); }},
};

// True when object is in its default state: no name, text, attributes or children.
bool isDefault(const RWCollectable& object) {
  if (const auto* e = dynamic_cast<const ZtXMLElement*>(&object))
    return e->getName().isNull() && e->getAttributeCount() == 0 && e->getChildNodeCount() == 0 &&
           e->getParentNode() == nullptr;
  if (const auto* a = dynamic_cast<const ZtXMLAttr*>(&object))
    return a->name.isNull() && a->value.isNull();
  if (const auto* c = dynamic_cast<const ZtXMLComment*>(&object))
    return c->data.isNull() && c->getParentNode() == nullptr;
  if (const auto* p = dynamic_cast<const ZtXMLProcessingInstruction*>(&object))
    return p->target.isNull() && p->data.isNull() && p->getParentNode() == nullptr;
  // Plain character data and text end up here. The reference cast throws std::bad_cast for a class
  // that is neither covered above nor character data, so such an object fails the test instead of
  // passing as default.
  const auto& d = dynamic_cast<const ZtXMLCharacterData&>(object);
  return d.data.isNull() && d.getParentNode() == nullptr;
}

TEST(ObjectProtocol, IdentifiersSpeciesCopiesAndFactory) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RWCollectable> sample(c.sample());
    EXPECT_EQ(c.classIsA(), c.id);
    EXPECT_EQ(sample->isA(), c.id);
    EXPECT_EQ(sample->self(), sample.get());
    EXPECT_EQ(static_cast<const RWCollectable&>(*sample).self(), sample.get());

    std::unique_ptr<RWCollectable> species(sample->newSpecies());
    EXPECT_EQ(species->isA(), c.id);
    EXPECT_TRUE(isDefault(*species));
    std::unique_ptr<RWCollectable> copy(sample->copy());
    EXPECT_NE(copy.get(), sample.get());
    EXPECT_EQ(copy->isA(), c.id);
    EXPECT_FALSE(isDefault(*copy));
    // isEqual stays identity: collections find that very object only.
    EXPECT_TRUE(sample->isEqual(sample.get()));
    EXPECT_FALSE(sample->isEqual(copy.get()));

    std::unique_ptr<RWCollectable> created(c.create());
    EXPECT_EQ(created->isA(), c.id);
    EXPECT_TRUE(isDefault(*created));
    std::unique_ptr<RWCollectable> byId(rwCreateFromFactory(c.id));
    // An assertion and not an expectation, as the next line dereferences the pointer; a failure
    // ends the test, so the remaining classes are not tried.
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId->isA(), c.id);
    std::unique_ptr<RWCollectable> byName(rwCreateFromFactory(RWStringID(c.name)));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->isA(), c.id);
  }
}

TEST(ObjectProtocol, RegistrationObjectRemovesWhatItAdded) {
  // A second registration object behaves like the one built at load: its
  // destruction takes the class out of the factory, by identifier and by name.
  { RWInitCtorZtXMLText extra; }
  EXPECT_EQ(rwCreateFromFactory(RWClassID{260}), nullptr);
  EXPECT_EQ(rwCreateFromFactory(RWStringID("ZtXMLText")), nullptr);
  // Static, because a plain local object would unregister the class again at the end of this test
  // and leave later factory lookups of 260 with null.
  static RWInitCtorZtXMLText again;  // registered again for the rest of the run
  std::unique_ptr<RWCollectable> text(rwCreateFromFactory(RWClassID{260}));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->isA(), 260);
}

// Writes object into a memory stream and reads it back with operator>> into T*.
template <class T>
T* roundTrip(const RWCollectable* object) {
  std::stringstream bytes;
  RWvostream out(bytes);
  out << object;
  RWvistream in(bytes);
  // Starts as a non-null marker that is no real object, so a null result proves that operator>>
  // stored null and did not just leave the pointer alone.
  T* restored = reinterpret_cast<T*>(1);
  in >> restored;
  return restored;
}

// An object may be read into a pointer to its own class or to a base class: text fits
// ZtXMLCharacterData, but character data does not fit ZtXMLText. The lambdas turn their results
// into base pointers so that all the target types fit one table.
TEST(ObjectProtocol, ExtractionChecksTheClass) {
  ZtXMLElement element(nullptr, "named");
  element.setAttribute("a", "1", 0);
  element.appendText("t");
  const ZtXMLText text(nullptr, "t");
  const ZtXMLCharacterData data(nullptr, "d");
  const ZtXMLAttr attr("n", "v");
  const ZtXMLComment comment(nullptr, "c");
  const ZtXMLProcessingInstruction instruction(nullptr, "t", "d");
  struct Case {
    const char* what;
    std::function<RWCollectable*()> read;
    // The class that was written, not the one asked for: an element read as ZtXMLNode still gives
    // 256.
    RWClassID want;  // 0: null
  };
  const Case cases[] = {
      {"element as element", [&] { return roundTrip<ZtXMLElement>(&element); }, 256},
      {"element as node", [&] { return roundTrip<ZtXMLNode>(&element); }, 256},
      {"text as text", [&] { return roundTrip<ZtXMLText>(&text); }, 260},
      {"text as character data", [&] { return roundTrip<ZtXMLCharacterData>(&text); }, 260},
      {"character data as character data", [&] { return roundTrip<ZtXMLCharacterData>(&data); },
       259},
      {"attribute as attribute", [&] { return roundTrip<ZtXMLAttr>(&attr); }, 258},
      {"comment as comment", [&] { return roundTrip<ZtXMLComment>(&comment); }, 261},
      {"comment as node", [&] { return roundTrip<ZtXMLNode>(&comment); }, 261},
      {"instruction as instruction",
       [&] { return roundTrip<ZtXMLProcessingInstruction>(&instruction); }, 262},
      {"comment as text", [&] { return roundTrip<ZtXMLText>(&comment); }, 0},
      {"instruction as comment", [&] { return roundTrip<ZtXMLComment>(&instruction); }, 0},
      {"null reference", [] { return roundTrip<ZtXMLElement>(nullptr); }, 0},
      {"text as element", [&] { return roundTrip<ZtXMLElement>(&text); }, 0},
      {"character data as text", [&] { return roundTrip<ZtXMLText>(&data); }, 0},
      {"element as attribute", [&] { return roundTrip<ZtXMLAttr>(&element); }, 0},
      {"attribute as node", [&] { return roundTrip<ZtXMLNode>(&attr); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<RWCollectable> got(c.read());
    if (c.want == 0) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->isA(), c.want);
      EXPECT_TRUE(isDefault(*got));  // the streams carry the class identity only
    }
  }
}

TEST(ObjectProtocol, ExtractionFromAFile) {
  const std::string path = testing::TempDir() + "dom_object_protocol.bin";
  {
    RWFile file(path.c_str(), "wb+");
    ASSERT_TRUE(file.isValid());
    const ZtXMLText text(nullptr, "t");
    // The cast gives the null a type, so that it is written as an object pointer. It takes a place
    // of its own in the file, between the two texts.
    file << &text << static_cast<const RWCollectable*>(nullptr) << &text;
    // Reading continues from where writing stopped, so without the rewind the extractions would
    // start at the end of the data.
    ASSERT_TRUE(file.seekToBegin());
    ZtXMLText* asText = nullptr;
    ZtXMLNode* asNode = reinterpret_cast<ZtXMLNode*>(1);
    ZtXMLElement* asElement = reinterpret_cast<ZtXMLElement*>(1);
    // Reads in the order of writing: the first text fits, the null comes back as null, and the
    // second text is refused as an element.
    file >> asText >> asNode >> asElement;
    ASSERT_NE(asText, nullptr);
    EXPECT_EQ(asText->isA(), 260);
    EXPECT_EQ(asNode, nullptr);
    EXPECT_EQ(asElement, nullptr);
    delete asText;
  }
  std::remove(path.c_str());
}

}  // namespace
