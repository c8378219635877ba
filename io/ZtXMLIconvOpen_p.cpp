/*
 * Serialises iconv_open and iconv_close through one shared mutex.
 */
#include "ZtXMLIconvOpen_p.h"

#include <mutex>

namespace {

// Built on first use, so static initialisers elsewhere can open descriptors too.
std::mutex& loaderLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

iconv_t ztxml::openIconv(const char* to, const char* from) {
  const std::lock_guard<std::mutex> hold(loaderLock());
  return iconv_open(to, from);
}

void ztxml::closeIconv(iconv_t cd) {
  if (cd == kNoIconv) return;
  const std::lock_guard<std::mutex> hold(loaderLock());
  iconv_close(cd);
}
