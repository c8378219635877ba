// IntParameterNotify: keeps an int variable equal to the integer value of a
// parameter of the global configuration (GlobalCurrentConfig) while it lives:
// at construction and after every setParameter of that parameter on the
// configuration that GlobalCurrentConfig then points to. Bindings may be made
// and dropped from any thread; a variable must not be read while a
// setParameter of its parameter runs in another thread.
#ifndef ZTXML_FOUNDATION_INTPARAMETERNOTIFY_H
#define ZTXML_FOUNDATION_INTPARAMETERNOTIFY_H

#include "ParameterUser.h"
#include "RWCString.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT IntParameterNotify {
 public:
  // Binds variable (which must outlive this object) to parameter. While the
  // configuration has no such parameter, defaultValue (integer text; null
  // leaves the variable as it is) stands in. description is for readers of
  // the code only. user, when not null, is told of every change (and must not
  // make or drop bindings while told).
  IntParameterNotify(int& variable, const char* parameter, const char* defaultValue,
                     const char* description, ParameterUser* user);
  ~IntParameterNotify();
  IntParameterNotify(const IntParameterNotify&) = delete;
  IntParameterNotify& operator=(const IntParameterNotify&) = delete;

 private:
  friend class ZTConfiguration;
  // Updates every variable bound to name; called by the global configuration.
  static void parameterSet(const RWCString& name, const RWEString& value);
  void take(const RWEString& value);

  int& variable_;
  RWCString parameter_;
  ParameterUser* user_;
};

#endif  // ZTXML_FOUNDATION_INTPARAMETERNOTIFY_H
