/*
 * Checks that a text cut into fields keeps all of them, and that a map keeps one value per key.
 * The same table drives split(), which cuts the text itself, and assign(), which takes views cut
 * beforehand, so both must agree on count, content and stripping. Reads outside the fields give a
 * shared empty string, while a missing key in the map gives a null pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/RWEStringCollection.h"
#include "foundation/RWEStringMap.h"

namespace {

// assign() takes the fields of a text split already, and strips them as split does.
TEST(RWEStringCollection, SplitAndAssignKeepEveryFieldAndStripBlanks) {
  struct Case {
    std::string text;
    RWEStringCollection::StripType strip;
    std::vector<std::string> want;
  };
  // A text with n separators gives n + 1 fields, so "" has one empty field and ";" has two.
  // Stripping works on each field alone and never drops one: the last field of " a ; b ;  "
  // becomes empty but still counts.
  const Case cases[] = {
      {"a;b;c", RWEStringCollection::NONE, {"a", "b", "c"}},
      {"a;;c", RWEStringCollection::NONE, {"a", "", "c"}},
      {"Bob;", RWEStringCollection::NONE, {"Bob", ""}},
      {";", RWEStringCollection::NONE, {"", ""}},
      {"", RWEStringCollection::NONE, {""}},
      {"solo", RWEStringCollection::NONE, {"solo"}},
      {" a ; b ;  ", RWEStringCollection::NONE, {" a ", " b ", "  "}},
      {" a ; b ;  ", RWEStringCollection::LEADING, {"a ", "b ", ""}},
      {" a ; b ;  ", RWEStringCollection::TRAILING, {" a", " b", ""}},
      {" a ; b ;  ", RWEStringCollection::BOTH, {"a", "b", ""}},
      {std::string("x\0y;z\x7fw", 7),
       RWEStringCollection::NONE,
       {std::string("x\0y", 3), "z\x7fw"}},  // NUL and 0x7F are field bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "] strip " + std::to_string(c.strip));
    RWEStringCollection fields;
    // Filled beforehand so that the checks below fail if split() adds to the old fields instead of
    // replacing them.
    fields.split(RWEString("stale"), RWEStringCollection::NONE, ';');
    ASSERT_EQ(fields.split(RWEString(c.text), c.strip, ';'), static_cast<int>(c.want.size()));
    ASSERT_EQ(fields.entries(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(fields.getString(static_cast<int>(i)).std(), c.want[i]);
    }
    std::vector<std::string_view> unstripped;
    const std::string_view text(c.text);
    // When no separator is left, find() gives npos and min() turns it into the text's end, which
    // also ends the loop. For ";" the first round gives "" and goes on from 1, and the second
    // gives "" at the end and stops. The views point into c.text.
    for (std::size_t from = 0;;) {
      const std::size_t to = std::min(text.find(';', from), text.size());
      unstripped.push_back(text.substr(from, to - from));
      if (to == text.size()) break;
      from = to + 1;
    }
    RWEStringCollection assigned;
    assigned.split(RWEString("stale;more"), RWEStringCollection::NONE, ';');
    ASSERT_EQ(assigned.assign(unstripped, c.strip), static_cast<int>(c.want.size()));
    ASSERT_EQ(assigned.entries(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(assigned.getString(static_cast<int>(i)).std(), c.want[i]);
    }
  }
}

TEST(RWEStringCollection, GetStringOutsideTheFieldsIsTheEmptyString) {
  RWEStringCollection fields;
  // Addresses are compared, not contents: the result must be the shared _nullString object itself.
  EXPECT_EQ(&fields.getString(0), &RWEString::_nullString);
  fields.split("Bob", RWEStringCollection::NONE, ';');
  for (int i : {-1, 1, 1000}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(&fields.getString(i), &RWEString::_nullString);
  }
  const RWEStringCollection copy(fields);
  EXPECT_EQ(copy.getString(0).std(), "Bob");
  // copy() hands over a new object through its base type, and the caller has to delete it.
  RWCollectable* polymorphic = copy.copy();
  EXPECT_EQ(static_cast<RWEStringCollection*>(polymorphic)->getString(0).std(), "Bob");
  delete polymorphic;
}

TEST(RWEStringMap, StoreReplacesAndFindReads) {
  RWEStringMap map;
  map.store("name", "Bob");
  map.store("age", "");
  map.store("name", "Alice");
  // Storing "name" twice replaces the value, so two entries remain after three calls.
  EXPECT_EQ(map.entries(), 2u);
  ASSERT_NE(map.find("name"), nullptr);
  EXPECT_EQ(map.find("name")->std(), "Alice");
  // An empty value is still an entry: find() returns a pointer to an empty string here and nullptr
  // only for the key that was not stored.
  ASSERT_NE(map.find("age"), nullptr);
  EXPECT_TRUE(map.find("age")->isNull());
  EXPECT_EQ(map.find("missing"), nullptr);
}

}  // namespace
