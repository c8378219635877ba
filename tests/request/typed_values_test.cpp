#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/DataType.h"
#include "io/ZtXMLReader.h"
#include "request/ZtXMLBulkQuery.h"
#include "request/ZtXMLQuery.h"
#include "request/ZtXMLVariable.h"
#include "result/XMLQueryResult.h"
#include "tests/request/request_test_support.h"

namespace {

// Whether Variable::value takes an argument of type T.
template <class T, class = void>
struct TakesValue : std::false_type {};
template <class T>
struct TakesValue<T,
                  std::void_t<decltype(std::declval<ztxml::Variable&>().value(std::declval<T>()))>>
    : std::true_type {};

// Refused at compile time: no spelling of a truth value or a wide character.
static_assert(!TakesValue<bool>::value);
static_assert(!TakesValue<wchar_t>::value);
static_assert(!TakesValue<char16_t>::value);
static_assert(!TakesValue<char32_t>::value);
static_assert(!TakesValue<const int*>::value);  // would become a bool
static_assert(TakesValue<const char*>::value);  // the text
static_assert(TakesValue<char>::value && TakesValue<signed char>::value &&
              TakesValue<unsigned char>::value && TakesValue<long double>::value);

enum Plain { kSeven = 7 };
enum Wide : unsigned long long { kHuge = 18446744073709551615ULL };
enum Letter : char { kLetterA = 'a' };

// One value of some arithmetic type: what value() writes for it, whether
// that text reads back as the same value of the type, and the call that
// gives the value to a variable.
struct Written {
  std::string type;
  std::string text;
  bool readsBack;
  std::function<void(ztxml::Variable&)> give;
};

// text read as a T: std::from_chars, but for long double std::strtold, which
// unlike libstdc++'s from_chars reads subnormal values.
template <class T>
bool readsBackAs(const std::string& text, T want) {
  T got{};
  const char* end = text.data() + text.size();
  if constexpr (std::is_same_v<T, long double>) {
    char* stop = nullptr;
    got = std::strtold(text.c_str(), &stop);
    if (stop != end) return false;
  } else {
    const std::from_chars_result r = std::from_chars(text.data(), end, got);
    if (r.ec != std::errc() || r.ptr != end) return false;
  }
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(want)) return std::isnan(got);
    return got == want && std::signbit(got) == std::signbit(want);
  } else {
    return got == want;
  }
}

template <class T>
Written write(const char* type, T v) {
  const std::string text = ztxml::Variable().value(v).value().std();
  auto give = [v](ztxml::Variable& variable) { variable.value(v); };
  if constexpr (std::is_same_v<T, char>) {
    return {type, text, text == std::string(1, v), give};
  } else if constexpr (std::is_enum_v<T>) {
    return {type, text, readsBackAs(text, static_cast<std::underlying_type_t<T>>(v)), give};
  } else {
    return {type, text, readsBackAs(text, v), give};
  }
}

template <class T>
void writeLimits(const char* type, std::vector<Written>& out) {
  using L = std::numeric_limits<T>;
  for (T v : {T(0), L::lowest(), L::min(), L::max(), T(L::max() / 3)})
    out.push_back(write(type, v));
  if constexpr (std::is_floating_point_v<T>) {
    for (T v : {L::denorm_min(), L::epsilon(), T(-0.0), T(0.1), T(-12.5), T(1e20), T(1) / T(3),
                L::infinity(), -L::infinity(), L::quiet_NaN()}) {
      out.push_back(write(type, v));
    }
  }
}

// Every arithmetic type that value() takes, at its limits and in between.
std::vector<Written> everyArithmeticType() {
  std::vector<Written> all;
  writeLimits<signed char>("signed char", all);
  writeLimits<unsigned char>("unsigned char", all);
  writeLimits<short>("short", all);
  writeLimits<unsigned short>("unsigned short", all);
  writeLimits<int>("int", all);
  writeLimits<unsigned>("unsigned", all);
  writeLimits<long>("long", all);
  writeLimits<unsigned long>("unsigned long", all);
  writeLimits<long long>("long long", all);
  writeLimits<unsigned long long>("unsigned long long", all);
  writeLimits<float>("float", all);
  writeLimits<double>("double", all);
  writeLimits<long double>("long double", all);
  for (char c : {'Y', '0', ' ', '<', '"'}) all.push_back(write("char", c));
  return all;
}

TEST(TypedValues, EveryArithmeticTypeWritesItsOwnValue) {
  for (const Written& w : everyArithmeticType()) {
    SCOPED_TRACE(w.type + " " + w.text);
    EXPECT_TRUE(w.readsBack);
  }
}

TEST(TypedValues, TheTextOfEachKindOfValue) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {write("double", 12.5).text, "12.5"},
      {write("float", 0.1f).text, "0.1"},  // the float's own digits, not the double's
      {write("double", 0.1).text, "0.1"},
      {write("double", 1e20).text, "1e+20"},
      {write("double", -0.0).text, "-0"},
      {write("double", 2.0).text, "2"},
      {write("double", std::numeric_limits<double>::infinity()).text, "inf"},
      {write("long double", 0.5L).text, "0.5"},
      {write("char", 'Y').text, "Y"},
      {write("signed char", static_cast<signed char>(-89)).text, "-89"},
      {write("std::uint8_t", static_cast<std::uint8_t>(89)).text, "89"},
      {write("int", 42).text, "42"},
      {write("long long", -9223372036854775807LL - 1).text, "-9223372036854775808"},
      {write("unsigned long long", 18446744073709551615ULL).text, "18446744073709551615"},
      {write("enum", kSeven).text, "7"},
      {write("enum : unsigned long long", kHuge).text, "18446744073709551615"},
      {write("enum : char", kLetterA).text, "97"},  // an enumerator is a number, as it was
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

std::string attribute(const ZtXMLElement* element, const char* name) {
  return element != nullptr ? element->getAttribute(name, 0).std() : "<no element>";
}

ztxml::Variable typed(const char* name, const Written& w) {
  ztxml::Variable variable(name);
  variable.type(ztxml::DataType::FLOAT);
  w.give(variable);
  return variable;
}

// Bind variables, procedure arguments and bulk fields take a typed value the
// same way: BIND and ARG carry the text above, which reads back unchanged
// from the written request; a bulk field is a name and a type, its value is
// not used.
TEST(TypedValues, BindVariablesProcedureArgumentsAndBulkFieldsKeepTheType) {
  const std::vector<Written> all = everyArithmeticType();
  ZtXMLQuery query('|');
  query.startOSQL("select");
  for (const Written& w : all) query.addBindVariable(typed("b", w));
  query.endNode();
  query.startProcedure("p");
  for (const Written& w : all) query.addProcedureArg(typed("a", w));
  query.endNode();
  ZtXMLBulkQuery bulk;
  bulk.startBulkInsert("K");
  for (const Written& w : all) bulk.addBulkField(typed("f", w));
  bulk.endBulkInsert();

  const std::unique_ptr<ZtXMLElement> request = ztxml::elementFromString(compact(query));
  const std::unique_ptr<ZtXMLElement> bulkRequest = ztxml::elementFromString(compact(bulk));
  ASSERT_TRUE(request && bulkRequest);
  RWOrdered binds = request->getNamedElements("OSQL.BIND");
  RWOrdered args = request->getNamedElements("PROCEDURE.ARG");
  RWOrdered fields = bulkRequest->getNamedElements("BULKINSERT.SCHEMA.CLASS.DATAMEMBER");
  ASSERT_EQ(binds.entries(), all.size());
  ASSERT_EQ(args.entries(), all.size());
  ASSERT_EQ(fields.entries(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].type + " " + all[i].text);
    EXPECT_EQ(attribute(static_cast<ZtXMLElement*>(binds[i]), "Value"), all[i].text);
    EXPECT_EQ(attribute(static_cast<ZtXMLElement*>(args[i]), "Value"), all[i].text);
    const ZtXMLElement* field = static_cast<ZtXMLElement*>(fields[i]);
    EXPECT_EQ(field->getAttributeCount(), 2);
    EXPECT_EQ(attribute(field, "Type"), "FLOAT");
  }
}

// A FLOAT field holding what value() writes reads back through getFloat as
// the very double that was given.
TEST(TypedValues, FloatFieldsReadBackThroughTheTable) {
  const double values[] = {12.5, 0.1, -1e-300, 1e300, 1.0 / 3, 4.9e-324};
  std::string rows;
  for (double v : values) {
    rows +=
        "<OBJECT Class='T'><![CDATA[" + ztxml::Variable().value(v).value().std() + "]]></OBJECT>";
  }
  const std::unique_ptr<XMLQueryResult> table = XMLQueryResult::fromString(
      "<DATASET><SCHEMA><CLASS Name='T'><DATAMEMBER Name='f' Type='FLOAT'/></CLASS></SCHEMA>"
      "<DATA>" +
          rows + "</DATA></DATASET>",
      "T", ';', RWEStringCollection::NONE, nullptr);
  ASSERT_TRUE(table);
  ASSERT_EQ(table->rowCount(), 6);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(table->getFloat(r, 0), values[r]) << r;
}

}  // namespace
