// DataContent: what a DATASET document holds. Content is a bit set, so values
// combine with | and are tested with &; any int value may be stored.
#ifndef ZTXML_FOUNDATION_DATACONTENT_H
#define ZTXML_FOUNDATION_DATACONTENT_H

struct DataContent {
  enum Content : int {
    NONE = 0,             // neither section
    SCHEMA = 1,           // the SCHEMA section
    DATA = 2,             // the DATA section
    SCHEMA_AND_DATA = 3,  // both sections
  };
};

#endif  // ZTXML_FOUNDATION_DATACONTENT_H
