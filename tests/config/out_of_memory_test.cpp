// Every allocation of a translation, an expansion or a form-file read fails in
// turn, through a replaced operator new (this binary only): the operation
// reports failure as it promises, leaves a whole tree, and leaks nothing (the
// sanitizer build checks that).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "config/XMLCU.h"
#include "config/ZtXMLFFETranslator.h"
#include "foundation/FormFileEntry.h"
#include "io/ZtXMLio.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// Allocations left before the one that fails; negative: none fails.
long allocationsUntilFailure = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Runs fn with the allocation at index k (from 0) failing; true when it did.
template <class Fn>
bool withFailingAllocation(long k, Fn fn) {
  allocationsUntilFailure = k;
  fn();
  const bool failed = allocationsUntilFailure < 0;
  allocationsUntilFailure = -1;
  return failed;
}

}  // namespace

TEST(OutOfMemory, TranslateGivesNullOrTheWholeTree) {
  FormFileEntry entry;
  ASSERT_NE(entry.readFromString("(E a b (A x (B y)) (C (D)) (S z))"), 0);
  FormFileEntry directive;
  ASSERT_NE(directive.readFromString("(ENTRY p F (STRINGS (ATTRIBUTE k)) (SUBENTRIES"
                                     " (ENTRY \"A|C\" R down) (CDATA_LITERAL S)))"),
            0);
  for (long k = 0;; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
    CerrCapture cerr;
    std::unique_ptr<ZtXMLElement> tree;
    const bool failed = withFailingAllocation(
        k, [&] { tree.reset(ZtXMLFFETranslator::translate(entry, &directive)); });
    if (failed) {
      EXPECT_EQ(tree, nullptr);
      EXPECT_NE(cerr.text().find(") out of memory\n"), std::string::npos) << cerr.text();
      continue;
    }
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(picture(*tree), "F(k=a)[C'b' R[C'x' B[C'y'] R[D C'(S z)']]]");
    EXPECT_EQ(cerr.text(), "");
    EXPECT_GT(k, 10);  // the failures reached the translation
    break;
  }
}

TEST(OutOfMemory, ExpandParametersLeavesTheValueAsItWas) {
  const char* const xml = "<V>a $A b<STRING>c $B</STRING><X/>$C:f</V>";
  for (long k = 0;; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
    RWEString error;
    std::unique_ptr<ZtXMLElement> value(ZtXMLio::elementFromString(xml, &error));
    ASSERT_NE(value, nullptr);
    const std::string before = picture(*value);
    bool threw = false;
    const bool failed = withFailingAllocation(k, [&] {
      try {
        XMLCU::expandParameters(*value);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    EXPECT_EQ(threw, failed);
    if (failed) {
      EXPECT_EQ(picture(*value), before);
      continue;
    }
    EXPECT_EQ(picture(*value),
              "V[T'a ' PARAMETER(Name=A) C' b' STRING[T'c '] PARAMETER(Name=B) X "
              "PARAMETER(Name=C:f) T'']");
    // Outside sanitizer builds new nodes come from the tree storage's chunks,
    // which this replacement sees only when a chunk is taken.
    EXPECT_GT(k, 5);
    break;
  }
}

TEST(OutOfMemory, ReadFromStringFailsByItsResult) {
  const char* const text = "(DB host \"two words\" (POOL 4 8) (USER scott (ROLE a b)))";
  FormFileEntry want;
  ASSERT_NE(want.readFromString(text), 0);
  for (long k = 0;; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
    FormFileEntry entry;
    ASSERT_NE(entry.readFromString("(OLD x)"), 0);
    int read = 0;
    const bool failed = withFailingAllocation(k, [&] { read = entry.readFromString(text); });
    if (failed) {
      EXPECT_EQ(read, 0);
      EXPECT_EQ(entry.errorReason().std(), "out of memory");
      EXPECT_EQ(entry.writeToString(" ").std(), "(OLD x)");
      continue;
    }
    EXPECT_NE(read, 0);
    EXPECT_TRUE(entry == want);
    EXPECT_GT(k, 10);
    break;
  }
}
