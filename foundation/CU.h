// CU: the configuration library's text helpers for configuration values: the
// pattern of a parameter reference and the removal of quoting. Stateless; both
// may be used from several threads at once.
#ifndef ZTXML_FOUNDATION_CU_H
#define ZTXML_FOUNDATION_CU_H

#include "RWCRegexp.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT CU {
 public:
  // One parameter reference: "$", then one or more of [A-Za-z0-9_.], then
  // optionally ":" and one or more bytes other than "." and blanks (space, tab).
  static const RWCRegexp PARAMREGEXP;

  // text without one pair of enclosing double quotes, with every backslash and
  // the byte after it turned into that byte. Quotes count as enclosing only
  // when the closing one is not escaped; a final lone backslash is kept. The
  // rules are the same whatever evaluate is. Never fails.
  static RWEString unquoteString(RWEString text, int evaluate);
};

#endif  // ZTXML_FOUNDATION_CU_H
