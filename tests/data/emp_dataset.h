// The worked-example DATASET document: class Emp (name STRING, age INT) with the
// rows 1 (Ann, 31) and 2 (Bob, null), ';' as separator, exactly as the creator
// writes it. Its pieces are shared so that tests can compose variants of it.
#ifndef ZTXML_TESTS_DATA_EMP_DATASET_H
#define ZTXML_TESTS_DATA_EMP_DATASET_H

#include <string>

inline constexpr char kEmpHeader[] = "<DATASET Version=\"1.0\" Separator=\";\">\n";
inline constexpr char kEmpClass[] =
    "<CLASS Name=\"Emp\">\n"
    "  <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
    "  <DATAMEMBER Type=\"INT\" Name=\"age\"/>\n"
    "</CLASS>\n";
inline constexpr char kEmptyPackages[] = "<PACKAGES_USED>\n  <![CDATA[]]>\n</PACKAGES_USED>\n";
inline constexpr char kEmpAnn[] =
    "  <OBJECT Class=\"Emp\" Id=\"1\">\n    <![CDATA[Ann;31]]>\n  </OBJECT>\n";
inline constexpr char kEmpBob[] =
    "  <OBJECT Class=\"Emp\" Id=\"2\">\n    <![CDATA[Bob;]]>\n  </OBJECT>\n";

// The whole document, schema and data.
inline std::string empDataset() {
  return std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + kEmptyPackages +
         "</SCHEMA>\n<DATA>\n\n  <!--Emp, 2 objects-->\n\n" + kEmpAnn + kEmpBob +
         " </DATA>\n</DATASET>\n";
}

#endif  // ZTXML_TESTS_DATA_EMP_DATASET_H
