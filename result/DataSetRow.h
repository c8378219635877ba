// ztxml::DataSetRow: one row of a DATASET answer as the document holds it,
// with its class's columns, as the readers that work straight from the
// parser hand it over. A row refers to the reader's strings and is valid only
// during the call that gets it.
#ifndef ZTXML_RESULT_DATASETROW_H
#define ZTXML_RESULT_DATASETROW_H

#include <string_view>
#include <vector>

#include "../foundation/RWEString.h"

namespace ztxml {

// One column of a class: a DATAMEMBER or RELATIONDEF of its schema.
struct DataSetColumn {
  RWEString name;  // its Name attribute
  RWEString type;  // its Type attribute as written ("INT", "STRING", ...)
};

// One row as the document holds it. Valid only during the callback that gets it.
struct DataSetRow {
  const RWEString& className;                 // the OBJECT's Class
  const std::vector<DataSetColumn>& columns;  // the class's columns read so far
  const RWEString& id;                        // the OBJECT's Id, "" when absent
  const RWEString& parent;                    // its Parent, "" when absent
  const RWEString& modified;                  // its Modified ("true"), "" when absent
  const RWEString& text;                      // the fields joined by the separator
  char separator;  // the DATASET's announced Separator, '\0' unless one byte
  // That Separator as written, of any length ("" when none is announced):
  // a separator of several bytes ("€" in UTF-8) splits the text only whole.
  std::string_view announcedSeparator;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETROW_H
