// The stand-in rule of a row's fields: a separator inside a value is stored
// as 0x7F and comes back as the separator.
#include <gtest/gtest.h>

#include <string>

#include "dataset/DataSetFormat.h"

namespace {

std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

TEST(DataSetFormat, SeparatorInsideAValueTravelsAsTheStandIn) {
  namespace format = ztxml::dataset;
  struct Case {
    const char* value;
    char separator;
    const char* stored;
  };
  const Case cases[] = {
      {"rush|gift", '|', "rush\x7fgift"},
      {"||", '|', "\x7f\x7f"},
      {"a;x|y", ';', "a\x7fx|y"},
      {"", '|', ""},
      {"plain", '|', "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const RWEString stored = format::storedField(c.value, c.separator);
    EXPECT_EQ(text(stored), c.stored);
    EXPECT_EQ(text(format::restoredField(stored, c.separator)), c.value);
  }
  EXPECT_EQ(format::kSeparatorStandIn, '\x7f');
}

}  // namespace
