// ztxml::NameCache: values that are costly to make, kept by name for the
// whole process, in a bounded space that names seen once cannot take over.
// A name enters on probation and moves to the protected part when it is asked
// for again; each part drops its least recently used name when full, a name
// dropped from the protected part going back on probation first. A stream of
// names each asked for once passes through probation and leaves the names in
// use alone. All operations may run on several threads at once.
#ifndef ZTXML_IO_ZTXMLNAMECACHE_P_H
#define ZTXML_IO_ZTXMLNAMECACHE_P_H

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace ztxml {

template <class Value, std::size_t kProbation, std::size_t kProtected>
class NameCache {
 public:
  // The value for name, made by make() (a Value) when name is not held: once
  // for all the threads that ask for it at the same time, which wait for it.
  // What make throws goes to the callers, and the next call makes the value
  // again; std::bad_alloc when memory runs out.
  template <class Make>
  Value get(const std::string& name, Make&& make) {
    const std::shared_ptr<Slot> slot = find(name);
    std::call_once(slot->made, [&] { slot->value = make(); });
    return slot->value;
  }

 private:
  struct Slot {
    std::once_flag made;
    Value value;
  };
  using Order = std::list<std::pair<std::string, std::shared_ptr<Slot>>>;  // most recent first
  struct Place {
    bool isProtected;
    typename Order::iterator at;
  };

  std::shared_ptr<Slot> find(const std::string& name) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto found = places_.find(name);
    if (found == places_.end()) {
      probation_.emplace_front(name, std::make_shared<Slot>());
      try {
        places_.emplace(name, Place{false, probation_.begin()});
      } catch (...) {
        probation_.pop_front();
        throw;
      }
      trimProbation();
      return probation_.front().second;
    }
    Place& place = found->second;
    protected_.splice(protected_.begin(), place.isProtected ? protected_ : probation_, place.at);
    place.isProtected = true;
    if (protected_.size() > kProtected) {
      probation_.splice(probation_.begin(), protected_, std::prev(protected_.end()));
      places_.at(probation_.front().first).isProtected = false;
      trimProbation();
    }
    return protected_.front().second;
  }

  void trimProbation() {
    if (probation_.size() <= kProbation) return;
    places_.erase(probation_.back().first);
    probation_.pop_back();
  }

  std::mutex lock_;
  Order probation_;
  Order protected_;
  std::unordered_map<std::string, Place> places_;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLNAMECACHE_P_H
