#include "ZtOutputStreamLock.h"

// Constant-initialised (constexpr constructor), so it is ready before any
// dynamic initialiser runs.
RWMutexLock ZtOutputStreamLock::_ostream_lock;
