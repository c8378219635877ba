// DataSetObject: one row of a data set as a plain copyable record. data holds
// the row's field values joined by the data set's separator; id and parent
// identify the object and its parent object; modified marks a changed row.
#ifndef ZTXML_FOUNDATION_DATASETOBJECT_H
#define ZTXML_FOUNDATION_DATASETOBJECT_H

#include "RWEString.h"

struct DataSetObject {
  RWEString data;
  RWEString id;
  RWEString parent;
  bool modified = false;
};

#endif  // ZTXML_FOUNDATION_DATASETOBJECT_H
