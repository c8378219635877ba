#include "RWCRegexp.h"

#include <regex.h>

struct RWCRegexp::Compiled {
  regex_t re;
};

RWCRegexp::RWCRegexp(const char* pattern) : pattern_(pattern) { compile(); }

RWCRegexp::RWCRegexp(const RWCRegexp& other) : pattern_(other.pattern_) { compile(); }

RWCRegexp& RWCRegexp::operator=(const RWCRegexp& other) {
  if (this != &other) {
    RWCRegexp copy(other);
    std::swap(pattern_, copy.pattern_);
    std::swap(compiled_, copy.compiled_);
    std::swap(status_, copy.status_);
  }
  return *this;
}

RWCRegexp::~RWCRegexp() {
  if (compiled_) regfree(&compiled_->re);
}

void RWCRegexp::compile() {
  compiled_.reset(new Compiled);
  status_ = regcomp(&compiled_->re, pattern_.data(), REG_EXTENDED);
  if (status_ != 0) compiled_.reset();
}

std::size_t RWCRegexp::index(const RWCString& subject, std::size_t* matchLength,
                             std::size_t start) const {
  if (!compiled_ || start > subject.length()) return RW_NPOS;
  // REG_STARTEND bounds the subject explicitly, so NUL bytes are ordinary
  // bytes and no copy of the tail is needed.
  regmatch_t m[1];
  m[0].rm_so = static_cast<regoff_t>(start);
  m[0].rm_eo = static_cast<regoff_t>(subject.length());
  const int flags = REG_STARTEND | (start > 0 ? REG_NOTBOL : 0);
  if (regexec(&compiled_->re, subject.data(), 1, m, flags) != 0) return RW_NPOS;
  if (matchLength != nullptr) *matchLength = static_cast<std::size_t>(m[0].rm_eo - m[0].rm_so);
  return static_cast<std::size_t>(m[0].rm_so);
}
