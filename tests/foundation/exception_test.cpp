/*
 * Checks that an exception keeps its message and extra texts when thrown and caught through a base
 * class, and that an index error can be caught as a standard out_of_range.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/RWBoundsErr.h"
#include "foundation/ZtException.h"

namespace {

TEST(ZtException, CarriesMessageAndTextsThroughCopiesAndThrows) {
  ZtException e(RWCString("ZtXMLQuery::startOSQL - node already started"));
  e.context("ctx");
  e.originator("svc");
  e.code() = "42";  // the texts are assignable in place too
  e.vendorMessage(RWEString("ORA-1"));
  try {
    throw e;
  } catch (const RWTHRxmsg& caught) {
    const ZtException* z = dynamic_cast<const ZtException*>(&caught);
    ASSERT_NE(z, nullptr);
    EXPECT_STREQ(z->why(), "ZtXMLQuery::startOSQL - node already started");
    EXPECT_STREQ(z->what(), z->why());
    EXPECT_EQ(z->context().std(), "ctx");
    EXPECT_EQ(z->originator().std(), "svc");
    EXPECT_EQ(z->code().std(), "42");
    EXPECT_EQ(z->vendorMessage().std(), "ORA-1");
  }
  // The C string from why() ends at the first zero byte, while message() keeps all three bytes.
  const ZtException binary(RWCString("a\0b", 3));
  EXPECT_STREQ(binary.why(), "a");
  EXPECT_EQ(binary.message().std(), std::string("a\0b", 3));
  // The cast selects the const char* constructor; a null pointer gives an empty message.
  const ZtException empty(static_cast<const char*>(nullptr));
  EXPECT_STREQ(empty.why(), "");
  EXPECT_TRUE(empty.context().isNull());
}

TEST(RWBoundsErr, IsAnOutOfRangeError) {
  try {
    RWBoundsErr::throwIndex(4, 0);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "RWTOOL_INDEXERR: index 4 out of range for 0 entries");
    return;
  }
  FAIL() << "not caught as std::out_of_range";
}

}  // namespace
