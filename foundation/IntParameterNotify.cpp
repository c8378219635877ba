/*
 * Keeps a process-wide set of live bindings behind one mutex. A constructor sets its variable
 * first and then joins the set; a later parameter change walks the set and updates the bindings of
 * that name. The destructor leaves the set.
 */
#include "IntParameterNotify.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>

#include "ZTConfiguration.h"

namespace {

struct Bindings {
  std::mutex lock;
  std::set<IntParameterNotify*> all;
};

// Never destroyed: bindings of other translation units are dropped by their
// static destructors, which may run after this one's.
Bindings& bindings() {
  static Bindings* const instance = new Bindings;
  return *instance;
}

}  // namespace

IntParameterNotify::IntParameterNotify(int& variable, const char* parameter,
                                       const char* defaultValue, const char*, ParameterUser* user)
    : variable_(variable), parameter_(parameter), user_(user) {
  RWEString value;
  bool found =
      GlobalCurrentConfig != nullptr && GlobalCurrentConfig->findParameter(parameter_, value);
  if (!found && defaultValue != nullptr) {
    value = defaultValue;
    found = true;
  }
  // Runs before the lock is taken; user is told of this first value too.
  if (found) take(value);
  Bindings& b = bindings();
  std::lock_guard<std::mutex> hold(b.lock);
  b.all.insert(this);
}

IntParameterNotify::~IntParameterNotify() {
  Bindings& b = bindings();
  std::lock_guard<std::mutex> hold(b.lock);
  b.all.erase(this);
}

void IntParameterNotify::take(const RWEString& value) {
  // Text that does not start with a number gives 0, and "12abc" gives 12. With a 32-bit int,
  // 3000000000 becomes INT_MAX.
  const long n = std::strtol(value.data(), nullptr, 10);
  variable_ = n > INT_MAX ? INT_MAX : (n < INT_MIN ? INT_MIN : static_cast<int>(n));
  if (user_ != nullptr) user_->parameterChanged(parameter_.data());
}

void IntParameterNotify::parameterSet(const RWCString& name, const RWEString& value) {
  Bindings& b = bindings();
  // Held through the callbacks as well, so a user that made or dropped a binding there would lock
  // the same mutex twice.
  std::lock_guard<std::mutex> hold(b.lock);
  for (IntParameterNotify* binding : b.all) {
    if (binding->parameter_ == name) binding->take(value);
  }
}
