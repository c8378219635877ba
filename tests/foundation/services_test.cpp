/*
 * Covers small support services: check reporting, trace lines, environment switches and character
 * conversion. The first two are judged by the exact text they write, captured from standard error
 * or from a stream handed in. The other two run through tables of inputs, including unset, empty
 * and malformed ones. A failed check is reported and execution continues, whereas a conversion
 * between unknown encodings throws at construction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "foundation/ZtAsserter.h"
#include "foundation/ZtEncoding.h"
#include "foundation/ZtEnvironment.h"
#include "foundation/ZtException.h"
#include "foundation/ZtTraceStatic.h"

namespace {

TEST(ZtAsserter, ReportsAFailedCheckInOneLineAndGoesOn) {
  testing::internal::CaptureStderr();
  const bool failed = ZtAsserter(false, "Node does not exist.", 0).handle("ZtXMLQueryBuilder", 48);
  const bool passed = ZtAsserter(true, "never shown", 0).handle("ZtXMLQueryBuilder", 49);
  // The captured text spans both calls, so this also shows that the passing check writes nothing.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZtXMLQueryBuilder:48: Node does not exist.\n");
  EXPECT_FALSE(failed);
  EXPECT_TRUE(passed);
}

TEST(ZtTraceStatic, WritesOneLinePerEntry) {
  std::ostringstream out;
  ZtTraceStatic::output("ZtXMLio::output()", "Error: no valid document to output", out);
  // Null tag and null text print as empty strings, but the separator and the newline remain.
  ZtTraceStatic::output(nullptr, nullptr, out);
  EXPECT_EQ(out.str(), "ZtXMLio::output(): Error: no valid document to output\n: \n");

  testing::internal::CaptureStderr();
  // Without a stream argument the entry goes to standard error.
  ZtTraceStatic::output("tag", "text");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "tag: text\n");
}

TEST(ZtEnvironment, TextAndLevel) {
  struct Case {
    const char* value;  // null: unset
    const char* defaultValue;
    const char* wantText;
    int wantLevel;
  };
  // A variable that is set wins over the default, even when its text is "0" or empty. The level is
  // the number in the text; "yes" holds no number and counts as 1, empty text counts as 0, and a
  // number too large for an int is held at 2147483647.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0}, {nullptr, "2", "2", 2},
      {"3", nullptr, "3", 3},         {"0", "5", "0", 0},
      {"", nullptr, "", 0},           {"yes", nullptr, "yes", 1},
      {"-1", nullptr, "-1", -1},      {"99999999999", nullptr, "99999999999", 2147483647},
  };
  const char* name = "ZTXML_FOUNDATION_TEST_SWITCH";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    if (c.value != nullptr) {
      // The last argument makes setenv overwrite the value left by the previous case.
      setenv(name, c.value, 1);
    } else {
      unsetenv(name);
    }
    const ZtEnvironment env(name, c.defaultValue);
    if (c.wantText == nullptr) {
      EXPECT_EQ(env.value(), nullptr);
    } else {
      ASSERT_NE(env.value(), nullptr);
      EXPECT_STREQ(env.value(), c.wantText);
    }
    EXPECT_EQ(env.level(), c.wantLevel);
  }
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run.
  unsetenv(name);
}

TEST(ZtEncoding, TranslatesOrLeavesTextAlone) {
  struct Case {
    const char* source;
    const char* target;
    std::string text;
    int length;
    std::string want;
  };
  // A length of -1 means the text ends at its NUL; an explicit length can cut it short or carry it
  // past a NUL. The literal around \xff is split because a hex escape swallows following hex
  // digits and "b" is one. In the long case 10002 input bytes become 10001, as the two-byte
  // character shrinks to one.
  const Case cases[] = {
      {ZtEncoding::NONE, ZtEncoding::NONE, "caf\xc3\xa9", -1, "caf\xc3\xa9"},
      {ZtEncoding::NONE, ZtEncoding::NONE, std::string("a\0b", 3), 3, std::string("a\0b", 3)},
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1, "caf\xc3\xa9", -1, "caf\xe9"},
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1, "caf\xc3\xa9", 3, "caf"},
      {ZtEncoding::ISO_8859_1, ZtEncoding::UTF_8, "caf\xe9", -1, "caf\xc3\xa9"},
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1,
       "a\xff"
       "b",
       -1, "a?b"},                                                     // invalid byte
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1, "a\xc3", -1, "a?"},  // cut-off sequence
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1, "", -1, ""},
      {ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1, std::string(10000, 'x') + "\xc3\xa9", 10002,
       std::string(10000, 'x') + "\xe9"},  // longer than one conversion chunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target + ": " + c.text.substr(0, 20));
    ZtEncoding encoding(c.source, c.target);
    EXPECT_EQ(encoding.translate(c.text.data(), c.length).std(), c.want);
  }
  // Characters the target cannot hold become their nearest form or "?".
  ZtEncoding latin(ZtEncoding::UTF_8, ZtEncoding::ISO_8859_1);
  // The euro sign has a spelled-out substitute, while the Chinese character has none.
  EXPECT_EQ(latin.translate("\xe2\x82\xac|\xe4\xb8\xad", -1).std(), "EUR|?");

  try {
    ZtEncoding unknown("NO-SUCH-ENCODING", ZtEncoding::UTF_8);
    // Reached if the constructor does not throw, which would otherwise let the test pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const ZtException& e) {
    EXPECT_STREQ(e.why(), "ZtEncoding::ZtEncoding - cannot convert from NO-SUCH-ENCODING to UTF-8");
  }
}

}  // namespace
