// The encoding that ZT_XML_ENCODING forces on every reader of this process
// (read once, when the library loads), for tests that CTest runs once per
// encoding.
#ifndef ZTXML_TESTS_SUPPORT_FORCED_ENCODING_H
#define ZTXML_TESTS_SUPPORT_FORCED_ENCODING_H

#include <cstdlib>
#include <cstring>

// One of the six names the variable may force, or null when it forces none.
inline const char* forcedEncoding() {
  const char* name = std::getenv("ZT_XML_ENCODING");
  const char* const known[] = {"UTF-8",   "US-ASCII",   "ISO-8859-1",
                               "ZT-RAW8", "ZT-WINDOWS", "ZT-WINDOWS-0"};
  for (const char* k : known) {
    if (name != nullptr && std::strcmp(name, k) == 0) return k;
  }
  return nullptr;
}

#endif  // ZTXML_TESTS_SUPPORT_FORCED_ENCODING_H
