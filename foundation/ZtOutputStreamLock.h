// ZtOutputStreamLock: the process-wide lock held while one report is written
// to std::cerr. Usable at any time, including static initialisation.
#ifndef ZTXML_FOUNDATION_ZTOUTPUTSTREAMLOCK_H
#define ZTXML_FOUNDATION_ZTOUTPUTSTREAMLOCK_H

#include "RWMutexLock.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtOutputStreamLock {
 public:
  static RWMutexLock _ostream_lock;
};

#endif  // ZTXML_FOUNDATION_ZTOUTPUTSTREAMLOCK_H
