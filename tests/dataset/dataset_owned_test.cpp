/*
 * Checks that the functions returning unique_ptr build the same trees as the members returning raw
 * pointers, with and without special members.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dataset/DataSetClass.h"
#include "dataset/DataSetCreator.h"
#include "dataset/DataSetOwned.h"
#include "dom/ZtXMLElement.h"

namespace {

TEST(DataSetOwned, TreesEqualTheRawForms) {
  for (bool specialMembers : {false, true}) {
    SCOPED_TRACE(specialMembers);
    DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, specialMembers);
    DataSetClass* emp = creator.newClass("Emp");
    emp->addAttributeDef("name", DataSetClass::STRING);
    emp->startNewRow("1");
    emp->addData("Ann");

    // The raw form passes ownership too, hence the wrapping.
    const std::unique_ptr<ZtXMLElement> raw(creator.generateElement());
    const std::unique_ptr<ZtXMLElement> owned = ztxml::generateElement(creator);
    // A result of 1 from deepCompare stands for equal trees.
    EXPECT_EQ(owned->deepCompare(*raw), 1);
    EXPECT_EQ(owned->getParentNode(), nullptr);

    const std::unique_ptr<ZtXMLElement> rawClass(emp->classObjectCopy());
    const std::unique_ptr<ZtXMLElement> ownedClass = ztxml::classObjectCopy(*emp);
    EXPECT_EQ(ownedClass->deepCompare(*rawClass), 1);
    // The result must be a copy: were it the class's own element, the unique_ptr would delete
    // something emp still uses.
    EXPECT_NE(ownedClass.get(), &emp->classObject());
  }
}

}  // namespace
