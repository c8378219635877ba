// RWTime: a point in time as a count of seconds; held and passed by value.
#ifndef ZTXML_FOUNDATION_RWTIME_H
#define ZTXML_FOUNDATION_RWTIME_H

class RWTime {
 public:
  // The zero time (seconds count 0).
  RWTime() = default;
  explicit RWTime(unsigned long seconds) : seconds_(seconds) {}
  unsigned long seconds() const { return seconds_; }
  bool operator==(const RWTime& other) const { return seconds_ == other.seconds_; }
  bool operator!=(const RWTime& other) const { return seconds_ != other.seconds_; }

 private:
  unsigned long seconds_ = 0;
};

#endif  // ZTXML_FOUNDATION_RWTIME_H
