// RWTMonitor<Mutex>: base of a monitor class; owns the mutex that guards the
// derived object's state. A copy gets a mutex of its own.
#ifndef ZTXML_FOUNDATION_RWTMONITOR_H
#define ZTXML_FOUNDATION_RWTMONITOR_H

template <class Mutex>
class RWTMonitor {
 public:
  RWTMonitor() = default;
  RWTMonitor(const RWTMonitor&) {}
  RWTMonitor& operator=(const RWTMonitor&) { return *this; }

 protected:
  ~RWTMonitor() = default;
  // The monitor's mutex (for guards and conditions of the derived class).
  Mutex& mutex() const { return mutex_; }

 private:
  mutable Mutex mutex_;
};

#endif  // ZTXML_FOUNDATION_RWTMONITOR_H
