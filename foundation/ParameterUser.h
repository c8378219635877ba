// ParameterUser: told by an IntParameterNotify when its parameter has changed.
#ifndef ZTXML_FOUNDATION_PARAMETERUSER_H
#define ZTXML_FOUNDATION_PARAMETERUSER_H

#include "ZtxmlExport.h"

class ZTXML_EXPORT ParameterUser {
 public:
  virtual ~ParameterUser();
  // Called after the bound variable took the new value of parameter.
  virtual void parameterChanged(const char* parameter) = 0;
};

#endif  // ZTXML_FOUNDATION_PARAMETERUSER_H
