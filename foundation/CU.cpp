#include "CU.h"

#include <cstddef>
#include <string>

const RWCRegexp CU::PARAMREGEXP("\\$[A-Za-z0-9_.]+(:[^.[:blank:]]+)?");

namespace {

// Appends text[from, to) with escapes resolved; returns the position where the
// scan stopped, which is past to when an escape at to - 1 took the byte at to.
std::size_t appendUnescaped(std::string& out, const std::string& text, std::size_t from,
                            std::size_t to) {
  std::size_t i = from;
  while (i < to) {
    if (text[i] == '\\' && i + 1 < text.size()) {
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
  const std::string& t = text.std();
  std::string out;
  out.reserve(t.size());
  const std::size_t n = t.size();
  if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
    // The closing quote encloses only when the inner scan stops right on it.
    if (appendUnescaped(out, t, 1, n - 1) == n - 1) return RWEString(std::move(out));
    out.clear();
  }
  appendUnescaped(out, t, 0, n);
  return RWEString(std::move(out));
}
