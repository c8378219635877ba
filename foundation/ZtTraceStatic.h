// ZtTraceStatic: trace and report output. Each entry is one line
// "<context>: <message>" written and flushed while ZtOutputStreamLock::_ostream_lock
// is held, so entries from several threads never mix.
#ifndef ZTXML_FOUNDATION_ZTTRACESTATIC_H
#define ZTXML_FOUNDATION_ZTTRACESTATIC_H

#include <iosfwd>

#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtTraceStatic {
 public:
  // Writes one trace entry to std::cerr (callers test their switch first).
  // A null context or message is written as empty.
  static void output(const char* context, const char* message);
  // Writes one report entry to out, whatever the trace level.
  static void output(const char* context, const char* message, std::ostream& out);
};

#endif  // ZTXML_FOUNDATION_ZTTRACESTATIC_H
