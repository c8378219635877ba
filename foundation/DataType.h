// ztxml::DataType: the member types that a DATASET schema declares, that the
// requests give their bind variables and procedure arguments, and that bulk
// inserts give their fields; numbered as DataSetClass::DataType numbers them,
// so static_cast converts between the two. Stateless; any thread.
#ifndef ZTXML_FOUNDATION_DATATYPE_H
#define ZTXML_FOUNDATION_DATATYPE_H

#include <string_view>

#include "ZtxmlExport.h"

namespace ztxml {

enum class DataType : int {
  INT = 0,           // "INT": a decimal int
  LONG = 1,          // "LONG": a decimal 64-bit integer
  FLOAT = 2,         // "FLOAT": a decimal floating-point number
  DATE = 3,          // "DATE"
  TIME = 4,          // "TIME"
  STRING = 5,        // "STRING"
  RELATION = 6,      // "RELATION"
  LIST = 7,          // "LIST"
  INCOMPARABLE = 8,  // "INCOMPARABLE"
  UNKNOWN = 9        // "UNKNOWN", and any text that names none of the above
};

// The type whose name equals text ignoring ASCII case; UNKNOWN for any other.
ZTXML_EXPORT DataType dataTypeFromName(std::string_view text);
// The name of type ("INT" ...); "UNKNOWN" for values outside INT..INCOMPARABLE.
ZTXML_EXPORT std::string_view dataTypeName(DataType type);

}  // namespace ztxml

#endif  // ZTXML_FOUNDATION_DATATYPE_H
