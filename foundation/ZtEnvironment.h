// ZtEnvironment: one environment variable, read once at construction. After
// construction it is only read, so any thread may use it.
#ifndef ZTXML_FOUNDATION_ZTENVIRONMENT_H
#define ZTXML_FOUNDATION_ZTENVIRONMENT_H

#include <string>

#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtEnvironment {
 public:
  // Reads variable name; when it is unset, defaultValue (which may be null) stands in.
  ZtEnvironment(const char* name, const char* defaultValue);

  // The variable's text; null when unset and without default. Lives as long as this object.
  const char* value() const { return set_ ? text_.c_str() : nullptr; }
  // Its leading decimal integer; 0 when absent or empty, 1 for other text
  // (a set switch such as "yes" is on).
  int level() const { return level_; }

 private:
  std::string text_;
  bool set_;
  int level_;
};

#endif  // ZTXML_FOUNDATION_ZTENVIRONMENT_H
