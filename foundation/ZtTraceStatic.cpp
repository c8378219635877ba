/*
 * The std::cerr overload forwards to the stream overload, which alone takes the shared lock and
 * holds it until std::endl has flushed.
 */
#include "ZtTraceStatic.h"

#include <iostream>

#include "ZtOutputStreamLock.h"

void ZtTraceStatic::output(const char* context, const char* message) {
  output(context, message, std::cerr);
}

void ZtTraceStatic::output(const char* context, const char* message, std::ostream& out) {
  RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
  out << (context != nullptr ? context : "") << ": " << (message != nullptr ? message : "")
      << std::endl;
}
