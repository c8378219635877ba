/*
 * Shows that passing a ztxml::Variable writes the same request as passing type, value and name as
 * separate arguments. Two queries are filled side by side from one table, one in each form, and
 * their compact texts compared. Further tests cover refusals, the type names and the conversion of
 * integers to text.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/DataType.h"
#include "foundation/ZtException.h"
#include "request/ZtXMLBulkQuery.h"
#include "request/ZtXMLQuery.h"
#include "request/ZtXMLVariable.h"
#include "tests/request/request_test_support.h"

namespace {

// One row serves binds, procedure arguments and bulk fields, although not each of them uses all
// four members.
struct Case {
  const char* type;
  const char* value;
  const char* name;
  bool nullIfEmpty;
};

const Case kCases[] = {
    {"INT", "42", "id", false},        {"STRING", "", "", false}, {"FLOAT", "", "amount", true},
    {"DATE", "2024/01/02", "d", true}, {"", "v", "n", false},     {"odd type", "<&>", "x y", false},
};

// Each setter returns a Variable to chain on, so the parts can be given in any order after the
// name.
ztxml::Variable named(const Case& c) {
  return ztxml::Variable(c.name).type(c.type).value(c.value).nullIfEmpty(c.nullIfEmpty);
}

TEST(NamedArguments, BindVariablesAndProcedureArgsWriteWhatThePositionalFormsWrite) {
  ZtXMLQuery positional('|'), byName('|');
  positional.startOSQL("select");
  byName.startOSQL("select");
  for (const Case& c : kCases) {
    positional.addBindVariable(c.type, c.value, c.name);
    // The positional bind has no nullIfEmpty, so the flag set by named must have no effect here:
    // the row "amount" with an empty value and true has to match the bind written without it.
    byName.addBindVariable(named(c));
  }
  positional.endNode();
  byName.endNode();
  positional.startProcedure("proc");
  byName.startProcedure("proc");
  for (const Case& c : kCases) {
    positional.addProcedureArg(c.type, c.value, c.name, c.nullIfEmpty);
    byName.addProcedureArg(named(c));
  }
  EXPECT_EQ(compact(byName), compact(positional));
  // Guards against two texts that agree only because both lack the variables.
  EXPECT_NE(compact(byName).find("<BIND Name=\"id\" Type=\"INT\" Value=\"42\"/>"),
            std::string::npos);
}

TEST(NamedArguments, BulkFieldsWriteWhatThePositionalFormWrites) {
  ZtXMLBulkQuery positional, byName;
  positional.startBulkInsert("K");
  byName.startBulkInsert("K");
  for (const Case& c : kCases) {
    positional.addBulkField(c.type, c.name);
    // A field is described by type and name alone; the value and the flag that named also sets
    // must leave no trace.
    byName.addBulkField(named(c));
  }
  positional.endBulkInsert();
  byName.endBulkInsert();
  EXPECT_EQ(compact(byName), compact(positional));
}

TEST(NamedArguments, RefusedWhereThePositionalFormsAreRefused) {
  ZtXMLQuery query('|');
  EXPECT_EQ(thrownMessage([&] { query.addBindVariable(ztxml::Variable("a")); }),
            "ZtXMLQuery::AddBindVariable() - Not OSQL.");
  EXPECT_EQ(thrownMessage([&] { query.addProcedureArg(ztxml::Variable("a")); }),
            "ZtXMLQuery::AddProcedureArg() - Not a procedure.");
  ZtXMLBulkQuery bulk;
  EXPECT_EQ(thrownMessage([&] { bulk.addBulkField(ztxml::Variable("a")); }),
            "ZtXMLBulkQuery::addBulkField - bulk insert not defined.");
}

TEST(NamedArguments, TypeConstantsNameEveryDataType) {
  struct Constant {
    // A reference, so the table looks at the constants themselves and makes no copies.
    const RWEString& text;
    ztxml::DataType type;
  };
  const Constant constants[] = {
      {ZtXMLQuery::_INT, ztxml::DataType::INT},
      {ZtXMLQuery::_LONG, ztxml::DataType::LONG},
      {ZtXMLQuery::_FLOAT, ztxml::DataType::FLOAT},
      {ZtXMLQuery::_DATE, ztxml::DataType::DATE},
      {ZtXMLQuery::_TIME, ztxml::DataType::TIME},
      {ZtXMLQuery::_STRING, ztxml::DataType::STRING},
      {ZtXMLQuery::_RELATION, ztxml::DataType::RELATION},
      {ZtXMLQuery::_LIST, ztxml::DataType::LIST},
      {ZtXMLQuery::_INCOMPARABLE, ztxml::DataType::INCOMPARABLE},
      {ZtXMLQuery::_UNKNOWN, ztxml::DataType::UNKNOWN},
  };
  for (const Constant& c : constants) {
    SCOPED_TRACE(c.text.std());
    EXPECT_EQ(std::string(ztxml::dataTypeName(c.type)), c.text.std());
    // The type can be given as an enumerator or as text, and both have to end in the same string.
    EXPECT_EQ(ztxml::Variable().type(c.type).type(), c.text);
    EXPECT_EQ(ztxml::Variable().type(c.text).type(), c.text);
  }
}

TEST(NamedArguments, IntegerValuesInDecimal) {
  // The smallest value is written as a subtraction because 9223372036854775808 does not fit a long
  // long, so it cannot be negated as a literal.
  const long long values[] = {0, 7, -1, 9223372036854775807LL, -9223372036854775807LL - 1};
  for (long long v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(ztxml::Variable().value(v).value().std(), std::to_string(v));
  }
  // The later value replaces the earlier one, also when a text follows a number.
  EXPECT_EQ(ztxml::Variable("n").value(5).value(RWEString("text")).value(), "text");
  EXPECT_EQ(ztxml::Variable().name(), "");
  EXPECT_FALSE(ztxml::Variable().nullIfEmpty());
}

}  // namespace
