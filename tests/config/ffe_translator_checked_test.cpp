// Runs with XMLFFETRANSLATE=1: every directive is checked before use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZtXMLFFETranslator.h"
#include "foundation/FormFileEntry.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// Start of each expected report. A case appends the complaint and then, on a line of its own, the
// part of the directive that was refused.
const char* const kReport = "ZtXMLFFETranslator::translateEntry error: ";

}  // namespace

TEST(ZtXMLFFETranslatorChecked, EveryDirectiveIsCheckedBeforeUse) {
  // Stops at once when checking is off, because the expected reports below are those of the check.
  // An unchecked run words an empty ATTRIBUTE differently, in a message from translateStrings.
  ASSERT_NE(ZtXMLFFETranslator::__envXMLFFETranslate.level(), 0) << "run with XMLFFETRANSLATE=1";
  struct Case {
    const char* entry;
    const char* directive;
    const char* tree;
    std::string reports;
  };
  // In the first case the string a becomes attribute x of F. Entry A becomes R with its 1 as text,
  // and because of down the literal (B 2) lands inside R instead of beside it.
  const Case cases[] = {
      {"(E a (A 1) (B 2))",
       "(ENTRY p F (STRINGS (ATTRIBUTE x)) (SUBENTRIES (ENTRY A R down (STRINGS (TEXT))) "
       "(CDATA_LITERAL B)))",
       "F(x=a)[R[T'1' C'(B 2)']]", ""},
      {"(E a)", nullptr, "E[C'a']", ""},
      // A failing check makes the translation fail, with or without strings.
      {"(E a)", "(ENTRY p (STRINGS (ATTRIBUTE)))", "null",
       std::string(kReport) + "'ENTRY.STRINGS.ATTRIBUTE' has 0 strings, expected 1 to 3\n" +
           "(ATTRIBUTE)\n"},
      {"(E (A))", "(ENTRY p (SUBENTRIES (ENTRY A)) (SUBENTRIES))", "null",
       std::string(kReport) + "'ENTRY' has too many subentries 'SUBENTRIES', expected 0 to 1\n" +
           "(SUBENTRIES)\n"},
      {"(E a)", "(OTHER p)", "null",
       std::string(kReport) + "'OTHER' is not a permitted entry\n(OTHER p)\n"},
      {"(E a)", "(ENTRY)", "null",
       std::string(kReport) + "'ENTRY' has 0 strings, expected 1 to 3\n(ENTRY)\n"},
      {"(E (A (X)))", "(ENTRY p (SUBENTRIES (ENTRY A F (SUBENTRIES (CDATA)))))", "E[A]",
       std::string(kReport) + "'ENTRY.SUBENTRIES.CDATA' has 0 strings, expected 1 to 3\n" +
           "(CDATA)\n"},
      // A nested ENTRY directive passes the outer check and is checked when used;
      // its failure leaves the partial output.
      {"(E (A x) (B))", "(ENTRY p (SUBENTRIES (ENTRY A (STRINGS (BOGUS))) (ENTRY B)))", "E[A B]",
       std::string(kReport) + "'ENTRY.STRINGS.BOGUS' is not a permitted entry\n(BOGUS)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive != nullptr ? c.directive : "null");
    std::unique_ptr<FormFileEntry> entry(new FormFileEntry);
    ASSERT_NE(entry->readFromString(c.entry), 0);
    // Stays null for a case without a directive, so that get() below asks for the plain
    // translation.
    std::unique_ptr<FormFileEntry> directive;
    if (c.directive != nullptr) {
      directive.reset(new FormFileEntry);
      ASSERT_NE(directive->readFromString(c.directive), 0);
    }
    // Created after both texts are read and anew for each case, so it holds only the reports of
    // this one translation.
    CerrCapture cerr;
    std::unique_ptr<ZtXMLElement> element(ZtXMLFFETranslator::translate(*entry, directive.get()));
    // A failed translation is compared as the word null, which keeps picture from being given a
    // null element.
    EXPECT_EQ(element ? picture(*element) : "null", c.tree);
    EXPECT_EQ(cerr.text(), c.reports);
  }
}
