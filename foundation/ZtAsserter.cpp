/*
 * Returns at once, without locking, for a passed check; a failed one is written and flushed under
 * the shared lock.
 */
#include "ZtAsserter.h"

#include <iostream>

#include "ZtOutputStreamLock.h"

bool ZtAsserter::handle(const char* file, int line) const {
  if (outcome_) return true;
  RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
  std::cerr << (file != nullptr ? file : "") << ':' << line << ": "
            << (message_ != nullptr ? message_ : "") << std::endl;
  return false;
}
