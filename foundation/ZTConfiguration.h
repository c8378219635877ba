// ZTConfiguration: named configuration parameters with string values. Reads
// and writes are locked, so any thread may use it. Setting a parameter of the
// configuration that GlobalCurrentConfig points to updates the variables bound
// to it (IntParameterNotify).
#ifndef ZTXML_FOUNDATION_ZTCONFIGURATION_H
#define ZTXML_FOUNDATION_ZTCONFIGURATION_H

#include <map>
#include <mutex>

#include "RWCString.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT ZTConfiguration {
 public:
  ZTConfiguration() = default;
  ZTConfiguration(const ZTConfiguration&) = delete;
  ZTConfiguration& operator=(const ZTConfiguration&) = delete;

  // Sets (or replaces) the value of name.
  void setParameter(const RWCString& name, const RWEString& value);
  // The value of name, the empty string when unknown. A non-null format is
  // applied printf-style: it must hold exactly one "%s" (the value) and may
  // hold "%%"; any other "%" sequence throws ZtException.
  RWEString parameterValueAsString(const RWCString name, const char* format) const;
  // Sets value to the value of name and returns true; false (value unchanged) when unknown.
  bool findParameter(const RWCString& name, RWEString& value) const;

 private:
  mutable std::mutex lock_;
  std::map<RWCString, RWEString> parameters_;
};

// The configuration used when a caller passes none; null until the program sets it.
extern ZTXML_EXPORT ZTConfiguration* GlobalCurrentConfig;

#endif  // ZTXML_FOUNDATION_ZTCONFIGURATION_H
