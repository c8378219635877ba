#include "ZtNamedValuePairs.h"

#include <memory>

ZtNamedValuePairs::~ZtNamedValuePairs() {
  for (RWEString* value : values_) delete value;
}

void ZtNamedValuePairs::append(const RWEString* name, const char* value, std::size_t n) {
  if (count_ == values_.size()) {
    std::unique_ptr<RWEString> fresh(new RWEString);
    values_.push_back(fresh.get());
    fresh.release();
  }
  if (count_ == names_.size()) {
    names_.push_back(name);
  } else {
    names_[count_] = name;
  }
  values_[count_]->assign(value, n);
  ++count_;
}
