/*
 * Feeds small entries to two ways of listing parameter names, XMLCU::parametersInEntry and
 * ztxml::parameterNames, and requires the same names in the same order from both. The first serves
 * as the reference, so the table holds no expected names. The last check compares with a literal
 * list, which catches the case where both sides agree on a wrong answer, such as two empty lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ParameterNames.h"
#include "config/XMLCU.h"
#include "dom/ZtXMLElement.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWOrdered.h"
#include "io/ZtXMLReader.h"

namespace {

TEST(ParameterNames, ListWhatParametersInEntryAdds) {
  const char* const entries[] = {
      "<V/>",
      "<V><PARAMETER Name='a:x'/><PARAMETER Name='a'/><PARAMETER Name='b.c:y'/></V>",
      "<V><PARAMETER Name='a:b.c'/><PARAMETER Name='a:'/></V>",
      "<V><PARAMETER Name='n1'/><STRING><PARAMETER Name='n2'/></STRING>"
      "<X><Y><PARAMETER Name='n3'/></Y></X></V>",
      "<V>$A</V>",
  };
  for (const char* xml : entries) {
    SCOPED_TRACE(xml);
    const std::unique_ptr<ZtXMLElement> entry = ztxml::elementFromString(xml);
    ASSERT_NE(entry, nullptr);
    RWOrdered names;
    XMLCU::parametersInEntry(names, *entry, nullptr);
    std::vector<std::string> want;
    for (std::size_t i = 0; i < names.entries(); ++i)
      want.push_back(static_cast<const RWCollectableString*>(names[i])->std());
    // The collection holds pointers, so its strings may be destroyed only now that want has its
    // own copies.
    names.clearAndDestroy();

    std::vector<std::string> got;
    for (const RWEString& name : ztxml::parameterNames(*entry)) got.push_back(name.std());
    EXPECT_EQ(got, want);
  }
  const std::unique_ptr<ZtXMLElement> two =
      ztxml::elementFromString("<V><PARAMETER Name='a:x'/><PARAMETER Name='b'/></V>");
  EXPECT_EQ(ztxml::parameterNames(*two), (std::vector<RWEString>{"a", "b"}));
}

}  // namespace
