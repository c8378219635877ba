/*
 * Holds the free functions for type names against the static ones of DataSetClass, in both
 * directions, so that the two cannot drift apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataset/DataSetClass.h"
#include "foundation/DataType.h"

namespace {

TEST(DataTypeNames, AgreeWithTheDataSetClassForms) {
  const char* const texts[] = {"INT",     "int",    "Long",     "FLOAT", "DATE",
                               "TIME",    "string", "RELATION", "LIST",  "INCOMPARABLE",
                               "UNKNOWN", "",       "INTEGER",  " INT",  "MONEY"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // The two enumerations are distinct types, so their numeric values are compared. This also
    // ties the order of the enumerators together.
    EXPECT_EQ(static_cast<int>(ztxml::dataTypeFromName(text)),
              static_cast<int>(DataSetClass::typeForString(text)));
  }
  for (int value = -1; value <= 11; ++value) {
    SCOPED_TRACE(value);
    const auto type = static_cast<DataSetClass::DataType>(value);
    EXPECT_EQ(std::string(ztxml::dataTypeName(static_cast<ztxml::DataType>(value))),
              DataSetClass::stringForType(type).std());
  }
}

}  // namespace
