/*
 * Checks that ztxml::translate, which returns a unique_ptr, agrees with the raw-pointer
 * ZtXMLFFETranslator::translate. Each case runs both on the same parsed entry and directive, then
 * compares whether they failed and, if not, the pictures of their trees.
 */
#include <gtest/gtest.h>

#include <memory>

#include "config/FFETranslation.h"
#include "config/ZtXMLFFETranslator.h"
#include "foundation/FormFileEntry.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

TEST(FFETranslation, OwningFormGivesTheTreeOfTheRawForm) {
  struct Case {
    const char* entry;
    const char* directive;  // null: the plain translation
  };
  const Case cases[] = {
      {"(DB host \"two words\" (POOL 4 8) (USER scott))", nullptr},
      {"(DB host \"two words\" (POOL 4 8) (USER scott))",
       "(ENTRY .* DATABASE (STRINGS (ATTRIBUTE host) (CDATA)) "
       "(SUBENTRIES (ENTRY POOL) (ATTRIBUTE USER user)))"},
      {"(E a)", "(ENTRY .* X (STRINGS (NOSUCH)))"},  // fails: null from both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    FormFileEntry entry;
    ASSERT_EQ(entry.readFromString(c.entry), 1);
    FormFileEntry directive;
    if (c.directive != nullptr) {
      ASSERT_EQ(directive.readFromString(c.directive), 1);
    }
    FormFileEntry* given = c.directive != nullptr ? &directive : nullptr;
    // Holds the error text of the failing case; this test compares results only, not reports.
    const CerrCapture cerr;
    const std::unique_ptr<ZtXMLElement> raw(ZtXMLFFETranslator::translate(entry, given));
    const std::unique_ptr<ZtXMLElement> owned = ztxml::translate(entry, given);
    // Comparing the null states first, with an assertion that ends the test, means a non-null raw
    // guarantees that owned can be dereferenced below.
    ASSERT_EQ(owned == nullptr, raw == nullptr);
    if (raw) {
      EXPECT_EQ(picture(*owned), picture(*raw));
    }
  }
}

}  // namespace
