/*
 * Keeps named values in a map behind one mutex, passes changes to the current configuration on to
 * IntParameterNotify, and renders a value through a format that is checked by hand.
 */
#include "ZTConfiguration.h"

#include "IntParameterNotify.h"
#include "ZtException.h"

ZTConfiguration* GlobalCurrentConfig = nullptr;

namespace {

// The value put into format, which must hold exactly one %s (and any %%). The
// format is never handed to printf, so no conversion can read a missing argument.
RWEString applyFormat(const char* format, const RWEString& value) {
  RWEString out;
  int substituted = 0;
  bool refused = false;
  for (const char* p = format; *p != '\0' && !refused; ++p) {
    if (*p != '%') {
      out += *p;
    } else if (p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[1] == 's' && substituted == 0) {
      out += value;
      ++substituted;
      ++p;
    } else {
      refused = true;
    }
  }
  // With value 5, "[%s]" gives [5]; "%d", "%s%s", a lone % at the end and a format without %s all
  // throw.
  if (refused || substituted != 1) {
    throw ZtException(RWCString("ZTConfiguration::parameterValueAsString - format \"") + format +
                      "\" must hold exactly one %s and no other conversion");
  }
  return out;
}

}  // namespace

void ZTConfiguration::setParameter(const RWCString& name, const RWEString& value) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    parameters_[name] = value;
  }
  // Runs after the block above has released lock_: std::mutex is not recursive, so code reached
  // from here could not read this configuration otherwise.
  if (this == GlobalCurrentConfig) IntParameterNotify::parameterSet(name, value);
}

bool ZTConfiguration::findParameter(const RWCString& name, RWEString& value) const {
  std::lock_guard<std::mutex> hold(lock_);
  const auto it = parameters_.find(name);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

RWEString ZTConfiguration::parameterValueAsString(const RWCString name, const char* format) const {
  RWEString value;
  // The result can be ignored: an unknown name leaves value empty, and "[%s]" then gives [].
  findParameter(name, value);
  return format != nullptr ? applyFormat(format, value) : value;
}
