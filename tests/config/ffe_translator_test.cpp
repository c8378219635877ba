/*
 * Tests the translator's built-in syntax string, its results under many directives, its separate
 * steps, very deep input and reports from several threads. The table test sends entry and
 * directive texts through the local translate helper, which parses them with entryOf and returns
 * the tree picture together with the captured std::cerr text. Both are compared in full, so a case
 * also fails on an extra, missing or reordered report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/ZtXMLFFETranslator.h"
#include "foundation/FormFileEntry.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// Reported when subentries are left that no directive took. The report alone is not a failure:
// several cases below expect it together with a tree.
const char* const kUnmatched =
    "ERROR: internal - ZtXMLFFETranslator::translateSubentries(...) unmatched subentries\n";
// An invalid expression does make the translation fail. Its case expects this report followed by
// kUnmatched, since the .* directive after it no longer takes the subentries.
const char* const kInvalid =
    "ERROR: internal - ZtXMLFFETranslator::translateSubentries(...) invalid regexp\n";

// Uses EXPECT because the ASSERT macros work only in functions returning void. A text that cannot
// be read is therefore recorded as a failure, and the entry is still returned.
std::unique_ptr<FormFileEntry> entryOf(const char* text) {
  std::unique_ptr<FormFileEntry> entry(new FormFileEntry);
  EXPECT_NE(entry->readFromString(text), 0) << text << ": " << entry->errorReason();
  return entry;
}

struct Translation {
  std::string tree;  // "null" when translate failed
  std::string reports;
};

// A null directiveText leaves directive null, which selects the translation without a directive.
Translation translate(const char* entryText, const char* directiveText) {
  std::unique_ptr<FormFileEntry> entry = entryOf(entryText);
  std::unique_ptr<FormFileEntry> directive;
  if (directiveText != nullptr) directive = entryOf(directiveText);
  // Starts after the parsing, so reports holds only what the translation writes.
  CerrCapture cerr;
  std::unique_ptr<ZtXMLElement> element(ZtXMLFFETranslator::translate(*entry, directive.get()));
  return {element ? picture(*element) : "null", cerr.text()};
}

}  // namespace

// The syntax string is laid out in fixed columns: 13 pieces padded with blanks to 44 characters
// give 572. The test checks this layout first and then that the text reads as a form.
TEST(ZtXMLFFETranslator, SyntaxStringIsThirteenPiecesOf44) {
  const char* pieces[] = {"(ENTRY 1 3",
                          " (STRINGS 0 0 0 1",
                          "   (ATTRIBUTE 1 3)",
                          "   (CDATA 0 3)",
                          "   (TEXT 0 2)",
                          " )",
                          " (SUBENTRIES 0 0 0 1",
                          "   (ENTRY 1 3 (.* (.* 0 -1 0 -1 recurse)))",
                          "   (ATTRIBUTE 2 3)",
                          "   (CDATA 1 3)",
                          "   (CDATA_LITERAL 0 1)",
                          "   (TEXT 1 2)",
                          " )"};
  const std::string syntax = ZtXMLFFETranslator::__syntaxString;
  ASSERT_EQ(syntax.size(), 572u);
  for (std::size_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(pieces[i]);
    std::string piece = syntax.substr(44 * i, 44);
    // The last piece carries the parenthesis that closes ENTRY in its final column. It is checked
    // and replaced by a blank, so the comparison below can expect blank padding for all 13 pieces.
    if (i == 12) {
      EXPECT_EQ(piece.back(), ')');
      piece.back() = ' ';
    }
    EXPECT_EQ(piece, std::string(pieces[i]) + std::string(44 - std::strlen(pieces[i]), ' '));
  }
  FormFileEntry entry;
  // Right columns do not prove balanced parentheses, so the whole text is parsed too. The two
  // subentries are STRINGS and SUBENTRIES.
  EXPECT_NE(entry.readFromString(syntax.c_str()), 0);
  EXPECT_EQ(entry.name.std(), "ENTRY");
  EXPECT_EQ(entry.subentries.size(), 2u);
}

// Directives are applied in their own order, not in that of the entry: ENTRY B before ENTRY .*
// turns A, B, C into B, A, C, and B is not taken twice. A pattern must match the whole name, so A
// does not take AB. String directives stop when the strings run out, which is why BOGUS goes
// unreported for an entry without strings.
TEST(ZtXMLFFETranslator, TranslatesUnderDirectives) {
  struct Case {
    const char* entry;
    const char* directive;  // null: none
    const char* tree;
    std::string reports;
  };
  // With down, each result becomes the parent of what follows. For (A 1) (B 2) (A 3), the A
  // directive nests the R of 3 in the R of 1, and B then goes into the inner R. A separator joins
  // strings, and one more argument drops empty ones: a, an empty string and c give a++c with +
  // alone, but a+c with the extra argument.
  const Case cases[] = {
      // Without a directive.
      {"(E a b)", nullptr, "E[C'a b']", ""},
      {"(E)", nullptr, "E", ""},
      {"(E a (B b (C)) (D))", nullptr, "E[C'a' B[C'b' C] D]", ""},
      {"(E a b)", "(ENTRY p)", "E[C'a b']", ""},
      // Strings.
      {"(E a b)", "(ENTRY p (STRINGS (ATTRIBUTE x) (ATTRIBUTE y)))", "E(x=a,y=b)", ""},
      {"(E a b)", "(ENTRY p (STRINGS (ATTRIBUTE x)))", "E(x=a)[C'b']", ""},
      {"(E a b)", "(ENTRY p (STRINGS (ATTRIBUTE x any \",\")))", "E(x=a,b)", ""},
      {"(E a b c)", "(ENTRY p (STRINGS (TEXT) (ATTRIBUTE x any)))", "E(x=b c)[T'a']", ""},
      {"(E a)", "(ENTRY p (STRINGS (ATTRIBUTE x) (ATTRIBUTE y) (BOGUS)))", "E(x=a)", ""},
      {"(E a b c)", "(ENTRY p (STRINGS (TEXT) (CDATA) (TEXT)))", "E[T'a' C'b' T'c']", ""},
      {"(E a \"\" c)", "(ENTRY p (STRINGS (CDATA x + flag)))", "E[C'a+c']", ""},
      {"(E a \"\" c)", "(ENTRY p (STRINGS (CDATA x +)))", "E[C'a++c']", ""},
      {"(E a \"\" c)", "(ENTRY p (STRINGS (CDATA x)))", "E[C'a  c']", ""},
      {"(E a \"\" c)", "(ENTRY p (STRINGS (TEXT x - flag)))", "E[T'a--c']", ""},
      {"(E a b)", "(ENTRY p (STRINGS (CDATA_LITERAL)))", "null",
       "ZtXMLFFETranslator::translateStrings(...), ERROR: unrecognised string translation "
       "directive: CDATA_LITERAL\n"},
      {"(E a b)", "(ENTRY p (STRINGS (ATTRIBUTE)))", "null",
       "ZtXMLFFETranslator::translateStrings(...), ERROR: unrecognised string translation "
       "directive: ATTRIBUTE\n"},
      {"(E a b)", "(ENTRY p (STRINGS (ATTRIBUTE \"\")))", "null",
       "ZtXMLFFETranslator::translateStrings(...), ERROR: unrecognised string translation "
       "directive: ATTRIBUTE\n"},
      {"(E)", "(ENTRY p (STRINGS (BOGUS)))", "E", ""},
      // Names.
      {"(E a b)", "(ENTRY p F)", "F[C'a b']", ""},
      {"(E a b)", "(ENTRY p \"\")", "E[C'a b']", ""},
      // Subentries.
      {"(E (A) (B) (C))", "(ENTRY p (SUBENTRIES (ENTRY B) (ENTRY .*)))", "E[B A C]", ""},
      {"(E (A) (B))", "(ENTRY p (SUBENTRIES (ENTRY A)))", "E[A]", kUnmatched},
      {"(E (A 1) (A 2))", "(ENTRY p (SUBENTRIES (ENTRY A R down)))", "E[R[C'1' R[C'2']]]", ""},
      {"(E (A 1) (B 2) (A 3))", "(ENTRY p (SUBENTRIES (ENTRY A R down) (ENTRY B)))",
       "E[R[C'1' R[C'3' B[C'2']]]]", ""},
      {"(E (A a1 (X)) (A a2))", "(ENTRY p (SUBENTRIES (ENTRY A M other)))", "M[C'a1' X C'a2']", ""},
      {"(E (P p1 p2))", "(ENTRY p (SUBENTRIES (ATTRIBUTE P n)))", "E(n=p1 p2)", ""},
      {"(E (P p1 p2))", "(ENTRY p (SUBENTRIES (ATTRIBUTE P n \"; \")))", "E(n=p1; p2)", ""},
      {"(E (A) (B))", "(ENTRY p (SUBENTRIES))", "E", kUnmatched},
      {"(E (A) (B))", "(ENTRY p (SUBENTRIES (ENTRY \"(\") (ENTRY .*)))", "null",
       std::string(kInvalid) + kUnmatched},
      {"(E (S x \"\" y))", "(ENTRY p (SUBENTRIES (CDATA S \",\" skip)))", "E[C'x,y']", ""},
      {"(E (S x \"\" y))", "(ENTRY p (SUBENTRIES (CDATA S \",\")))", "E[C'x,,y']", ""},
      {"(E (S x \"\" y))", "(ENTRY p (SUBENTRIES (TEXT S)))", "E[T'x  y']", ""},
      {"(E (S x \"\" y))", "(ENTRY p (SUBENTRIES (TEXT S - skip)))", "E[T'x-y']", ""},
      {"(E (S x (T \"y z\")))", "(ENTRY p (SUBENTRIES (CDATA_LITERAL)))",
       "E[C'(S x\n  (T \"y z\"))']", ""},
      {"(E (A1) (B) (A2))", "(ENTRY p (SUBENTRIES (ENTRY A.) (TEXT B)))", "E[A1 A2 T'']", ""},
      {"(E (AB))", "(ENTRY p (SUBENTRIES (ENTRY A)))", "E", kUnmatched},
      {"(E (abx) (abab) (x))", "(ENTRY p (SUBENTRIES (ENTRY \"(a|b)*x\")))", "E[abx x]",
       kUnmatched},
      {"(E (ab) (b))", "(ENTRY p (SUBENTRIES (ENTRY \"^a|b$\")))", "E[b]", kUnmatched},
      // A ')' that closes no group is a literal byte.
      {"(E (\"a)\") (b) (a))", "(ENTRY p (SUBENTRIES (ENTRY \"a)|b\")))", "E[a) b]", kUnmatched},
      {"(E (A))", "(ENTRY p (SUBENTRIES (FOO)))", "E", ""},
      {"(E (P 1) (Q))", "(ENTRY p (SUBENTRIES (ATTRIBUTE P) (ENTRY Q)))", "null",
       "ZtXMLFFETranslator::translateSubentries(...), ERROR: unrecognised subentry translation "
       "directive: ATTRIBUTE\n" +
           std::string(kUnmatched)},
      // A failure below the top entry keeps the partial output.
      {"(E (A x) (B))", "(ENTRY p (SUBENTRIES (ENTRY A (STRINGS (BOGUS))) (ENTRY B)))", "E[A B]",
       "ZtXMLFFETranslator::translateStrings(...), ERROR: unrecognised string translation "
       "directive: BOGUS\n"},
      {"(E (A (X) (Y)))", "(ENTRY p (SUBENTRIES (ENTRY A F (SUBENTRIES (ENTRY Y)))))", "E[F[Y]]",
       kUnmatched},
  };
  // Both texts are in the trace because many cases share the same entry and differ only in the
  // directive.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " " << (c.directive ? c.directive : "null"));
    const Translation t = translate(c.entry, c.directive);
    EXPECT_EQ(t.tree, c.tree);
    EXPECT_EQ(t.reports, c.reports);
  }
}

// Runs the steps on one element to show that they add to what is there instead of replacing it, so
// the order of the calls fixes the order of the children.
TEST(ZtXMLFFETranslator, StepsCanBeCalledAlone) {
  std::unique_ptr<FormFileEntry> entry = entryOf("(E a b (S 1) (T 2))");
  std::unique_ptr<FormFileEntry> strings = entryOf("(STRINGS (ATTRIBUTE x))");
  std::unique_ptr<FormFileEntry> subentries = entryOf("(SUBENTRIES (TEXT S))");
  CerrCapture cerr;
  ZtXMLElement element(nullptr, "X");
  // The one directive uses up a as attribute x; the string left over, b, becomes character data.
  EXPECT_EQ(ZtXMLFFETranslator::translateStrings(element, *entry, strings.get()), 1);
  // Takes S as text and leaves T unmatched. The result is still 1, and this is the one report
  // expected at the end.
  EXPECT_EQ(ZtXMLFFETranslator::translateSubentries(element, *entry, subentries.get()), 1);
  // Without a directive both subentries are translated as elements, including S, which the call
  // before has already used.
  EXPECT_EQ(ZtXMLFFETranslator::translateSubentries(element, *entry, nullptr), 1);
  std::unique_ptr<FormFileEntry> directive = entryOf("(ENTRY p Y)");
  // Renames the element from X to Y and adds the strings and subentries once more, while attribute
  // x stays.
  EXPECT_EQ(ZtXMLFFETranslator::translateEntry(element, *entry, directive.get()), 1);
  EXPECT_EQ(picture(element), "Y(x=a)[C'b' T'1' S[C'1'] T[C'2'] C'a b' S[C'1'] T[C'2']]");
  EXPECT_EQ(cerr.text(), kUnmatched);
}

// At 200000 levels, code that called itself once per level would risk running out of stack, so
// this guards the parsing, the translation and the release of the trees alike.
TEST(ZtXMLFFETranslator, AnyDepthWithAndWithoutDirective) {
  const std::size_t depth = 200000;
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "(a x";
  text.append(depth, ')');
  std::unique_ptr<FormFileEntry> entry = entryOf(text.c_str());
  std::unique_ptr<FormFileEntry> directive =
      entryOf("(ENTRY p (STRINGS (ATTRIBUTE v)) (SUBENTRIES (ENTRY a b down)))");
  // The cast gives both items of the braced list the same type, which the loop needs to deduce its
  // element type.
  for (FormFileEntry* d : {static_cast<FormFileEntry*>(nullptr), directive.get()}) {
    SCOPED_TRACE(d != nullptr ? "directive" : "none");
    std::unique_ptr<ZtXMLElement> root(ZtXMLFFETranslator::translate(*entry, d));
    ASSERT_NE(root, nullptr);
    std::size_t levels = 1;
    const ZtXMLElement* e = root.get();
    // Steps down one element at a time, starting from 1 for the root. index returns to 0 after
    // each step so that the search in the next element begins at its first child.
    for (int index = 0; (e = e->getElement(index, nullptr)) != nullptr; index = 0) ++levels;
    EXPECT_EQ(levels, depth);
  }
}

// Each translation leaves B unmatched and writes one report, so 4 threads with 50 rounds give 200.
// The reports are identical, so their order does not matter, but one split by another would change
// the text.
TEST(ZtXMLFFETranslator, ReportsFromSeveralThreadsStayWhole) {
  std::unique_ptr<FormFileEntry> directive = entryOf("(ENTRY p (SUBENTRIES (ENTRY A)))");
  const int threads = 4;
  const int rounds = 50;
  // Covers the whole life of the threads: it is set up before the first one starts and read after
  // the last is joined.
  CerrCapture cerr;
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    // Each thread parses its own entry, while the directive is shared and only read through by all
    // of them. Capturing by reference works because the threads are joined before these locals go
    // away.
    running.emplace_back([&] {
      FormFileEntry entry;
      entry.readFromString("(E (A) (B))");
      for (int i = 0; i < rounds; ++i) delete ZtXMLFFETranslator::translate(entry, directive.get());
    });
  }
  for (std::thread& t : running) t.join();
  std::string want;
  for (int i = 0; i < threads * rounds; ++i) want += kUnmatched;
  EXPECT_EQ(cerr.text(), want);
}
