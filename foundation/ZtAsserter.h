// ZtAsserter: reports a failed check. Built in place from the check's outcome;
// handle writes one line "<source>:<location>: <message>" to std::cerr under
// ZtOutputStreamLock::_ostream_lock. It never aborts.
#ifndef ZTXML_FOUNDATION_ZTASSERTER_H
#define ZTXML_FOUNDATION_ZTASSERTER_H

#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtAsserter {
 public:
  // message is not copied and must live until handle returns; the int is unused (0).
  ZtAsserter(bool outcome, const char* message, int) : outcome_(outcome), message_(message) {}
  // Reports the failure (nothing when the outcome was true); returns the outcome.
  bool handle(const char* file, int line) const;

 private:
  bool outcome_;
  const char* message_;
};

#endif  // ZTXML_FOUNDATION_ZTASSERTER_H
