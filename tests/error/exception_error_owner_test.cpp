/*
 * Checks the forms of ExceptionError that take a const exception or an element reference against
 * the older non-const and pointer forms. Each exception is turned into an element or text, or each
 * document is thrown as an exception, and both results must agree. The two throwing forms differ
 * in ownership: the pointer form deletes the tree when it throws, while the reference form leaves
 * it whole and in its parent.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dom/ZtXMLElement.h"
#include "error/ExceptionError.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"

namespace {

struct Fields {
  const char* message;
  const char* context;
  const char* originator;
  const char* code;
  const char* vendor;
};

ZtException exceptionWith(const Fields& f) {
  ZtException e{RWCString(f.message)};
  e.context(f.context);
  e.originator(f.originator);
  e.code(f.code);
  e.vendorMessage(f.vendor);
  return e;
}

// Joins the five fields with bars, so an empty field still shows its place: "m|||7|" has a message
// and a code only.
std::string fieldsOf(const ZtException& e) {
  return std::string(e.why()) + "|" + e.context().std() + "|" + e.originator().std() + "|" +
         e.code().std() + "|" + e.vendorMessage().std();
}

const Fields kExceptions[] = {
    {"only a message", "", "", "", ""},
    {"", "", "", "", ""},
    {"all", "\n\nctx\n", "orig", "42", "vendor said <no>"},
};

TEST(ExceptionErrorConst, ConstFormsGiveWhatTheNonConstFormsGive) {
  for (const Fields& f : kExceptions) {
    SCOPED_TRACE(f.message);
    ZtException mutableException = exceptionWith(f);
    const ZtException constException = exceptionWith(f);
    // The generated element belongs to the caller, hence the unique_ptr around each result.
    const std::unique_ptr<ZtXMLElement> want(
        ExceptionError::generateExceptionXML(mutableException));
    const std::unique_ptr<ZtXMLElement> got(ExceptionError::generateExceptionXML(constException));
    EXPECT_EQ(got->deepCompare(*want), 1);
    EXPECT_EQ(ztxml::exceptionElement(constException)->deepCompare(*want), 1);
    EXPECT_EQ(ExceptionError::generateExceptionString(constException),
              ExceptionError::generateExceptionString(mutableException));
  }
}

TEST(ExceptionErrorConst, StringCanBeMadeInsideACatchOfAConstException) {
  RWEString text;
  try {
    throw exceptionWith(kExceptions[2]);
  } catch (const ZtException& e) {
    text = ExceptionError::generateExceptionString(e);
  }
  try {
    ExceptionError::throwExceptionFromXML(RWCString(text));
  } catch (const ZtException& e) {
    // The context was sent as "\n\nctx\n" and comes back as "ctx", because line feeds at its ends
    // are not written to the text.
    EXPECT_EQ(fieldsOf(e), "all|ctx|orig|42|vendor said <no>");
  }
}

// What throwExceptionFromXML throws for a tree, or "-" when it returns.
template <class Call>
std::string thrown(Call call) {
  // Only a ZtException is turned into text; anything else escapes and fails the test.
  try {
    call();
  } catch (const ZtException& e) {
    return fieldsOf(e);
  }
  return "-";
}

TEST(ExceptionErrorConst, ElementReferenceFormThrowsAsThePointerFormAndDeletesNothing) {
  struct Case {
    const char* document;
    const char* want;  // fields thrown, "-" when nothing is
  };
  const Case cases[] = {
      {"<ERROR Message='m' Code='7'/>", "m|||7|"},
      {"<ANSWER><ERROR Message='child'/></ANSWER>", "child||||"},
      {"<ERROR Message='outer'><ERROR Message='inner'/></ERROR>", "inner||||"},
      {"<ANSWER><X><ERROR Message='deep'/></X></ANSWER>", "-"},
      {"<error Message='case'/>", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const std::unique_ptr<ZtXMLElement> held = ztxml::elementFromString(c.document);
    ASSERT_NE(held, nullptr);
    // The copy is taken before the call, so the comparison afterwards shows any change to the
    // tree.
    const ZtXMLElement before(*held);
    EXPECT_EQ(thrown([&] { ExceptionError::throwExceptionFromXML(*held); }), c.want);
    EXPECT_EQ(held->deepCompare(before), 1);

    // The pointer form on a tree of its own throws the same (and deletes it then).
    std::unique_ptr<ZtXMLElement> given = ztxml::elementFromString(c.document);
    const std::string viaPointer =
        thrown([&] { ExceptionError::throwExceptionFromXML(given.get()); });
    EXPECT_EQ(viaPointer, c.want);
    // After a throw the tree is already gone, and release() keeps the unique_ptr from deleting it
    // again. When the call returned, the unique_ptr still owns the tree and frees it.
    if (viaPointer != "-") given.release();  // deleted by the call
  }
}

TEST(ExceptionErrorConst, ElementReferenceFormLeavesAChildInItsParent) {
  const std::unique_ptr<ZtXMLElement> held =
      ztxml::elementFromString("<ANSWER><ERROR Message='m'/><OTHER/></ANSWER>");
  ZtXMLElement& error = *held->getNamedElement("ERROR");
  EXPECT_EQ(thrown([&] { ExceptionError::throwExceptionFromXML(error); }), "m||||");
  EXPECT_EQ(held->getChildNodeCount(), 2);
  // Comparing addresses shows that the very same element is still in the list, not an equal one
  // put in its place.
  EXPECT_EQ(held->getNamedElement("ERROR"), &error);
}

}  // namespace
