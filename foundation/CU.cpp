#include "CU.h"

#include <cstddef>
#include <string>

const RWCRegexp CU::PARAMREGEXP("\\$[A-Za-z0-9_.]+(:[^.[:blank:]]+)?");

namespace {

// Appends text[from, to) with escapes resolved; returns the position where the
// scan stopped, which is past to when an escape at to - 1 took the byte at to.
std::size_t appendUnescaped(RWEString& out, const char* text, std::size_t size, std::size_t from,
                            std::size_t to) {
  std::size_t i = from;
  while (i < to) {
    if (text[i] == '\\' && i + 1 < size) {
      out += text[i + 1];
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return i;
}

}  // namespace

RWEString CU::unquoteString(RWEString text, int) {
  const char* t = text.data();
  const std::size_t n = text.length();
  RWEString out;
  out.reserve(n);
  if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
    // The closing quote encloses only when the inner scan stops right on it.
    if (appendUnescaped(out, t, n, 1, n - 1) == n - 1) return out;
    out.assign("", 0);
  }
  appendUnescaped(out, t, n, 0, n);
  return out;
}
