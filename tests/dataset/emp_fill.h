// Fills the worked example: class Emp (name STRING, age INT) with the rows
// 1 (Ann, 31) and 2 (Bob, null).
#ifndef ZTXML_TESTS_DATASET_EMP_FILL_H
#define ZTXML_TESTS_DATASET_EMP_FILL_H

#include "dataset/DataSetClass.h"
#include "dataset/DataSetCreator.h"

// Adds the two rows to cls, whatever its name and schema.
inline void addEmpRows(DataSetClass& cls) {
  cls.startNewRow("1");
  cls.addData("Ann");
  cls.addData("31");
  cls.startNewRow("2");
  cls.addData("Bob");
  cls.addNull();
}

// Creates the class with its schema and rows in creator.
inline void fillEmp(DataSetCreator& creator) {
  DataSetClass* emp = creator.newClass("Emp");
  emp->addAttributeDef("name", "STRING");
  emp->addAttributeDef("age", "INT");
  addEmpRows(*emp);
}

#endif  // ZTXML_TESTS_DATASET_EMP_FILL_H
