#include "RWCRegexp.h"

#include <regex.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// regcomp writes out every copy a repetition asks for (stacked ones multiply),
// parses groups recursively and matches back-references by exhaustive search,
// so patterns from configuration text are screened before it sees them.
const std::uint64_t kMaxAddedCopies = 1000;
const std::size_t kMaxGroupDepth = 100;

// Index of the ']' closing the bracket expression that opens at s[i], or n
// when it is unterminated. A leading ']' (after an optional '^') is literal;
// "[:", "[." and "[=" run to the matching ":]", ".]" or "=]".
std::size_t bracketEnd(const char* s, std::size_t n, std::size_t i) {
  ++i;
  if (i < n && s[i] == '^') ++i;
  if (i < n && s[i] == ']') ++i;
  while (i < n && s[i] != ']') {
    if (s[i] == '[' && i + 1 < n && (s[i + 1] == ':' || s[i + 1] == '.' || s[i + 1] == '=')) {
      const char delimiter = s[i + 1];
      for (i += 2; i + 1 < n && !(s[i] == delimiter && s[i + 1] == ']'); ++i) {
      }
      if (i + 1 >= n) return n;
      i += 2;
    } else {
      ++i;
    }
  }
  return i;
}

// Reads the decimal count at s[i], saturating above any accepted value.
std::uint64_t count(const char* s, std::size_t n, std::size_t& i) {
  std::uint64_t value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(s[i] - '0'),
                                    kMaxAddedCopies + 2);
  }
  return value;
}

// Parses the interval "{m}", "{m,}", "{,n}" or "{m,n}" opening at s[i] and
// leaves i on its '}'; returns how many copies of the repeated item regcomp
// builds (the last one starred when unbounded), 0 when malformed.
std::uint64_t intervalCopies(const char* s, std::size_t n, std::size_t& i) {
  const std::size_t first = ++i;
  const std::uint64_t low = count(s, n, i);
  const bool hasLow = i > first;
  std::uint64_t high = low;
  bool bounded = true;
  if (i < n && s[i] == ',') {
    const std::size_t second = ++i;
    high = count(s, n, i);
    bounded = i > second;
  } else if (!hasLow) {
    return 0;
  }
  if (i >= n || s[i] != '}' || (bounded && low > high)) return 0;
  if (!bounded) return low + (low > 0 ? 1 : 0);
  return std::max<std::uint64_t>(high, 1);
}

// 0 when regcomp may compile pattern, else the error code refusing it. Sizes
// count atoms and groups with the copies repetitions make of them.
int refusal(const char* s, std::size_t n) {
  std::vector<std::uint64_t> outer;  // size of the finished items before each open group
  std::uint64_t finished = 0;        // size of the finished items in the innermost group
  std::uint64_t last = 0;            // size of the item a repetition would copy, 0: none
  bool afterRepetition = false;
  std::uint64_t added = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t copies = 0;
    switch (s[i]) {
      case '*':
      case '?':
        copies = 1;
        break;
      case '+':
        copies = 2;
        break;
      case '{':
        copies = intervalCopies(s, n, i);
        if (copies == 0) return REG_BADBR;
        break;
      default:
        break;
    }
    if (copies > 0) {
      if (afterRepetition || last == 0) return REG_BADRPT;
      added += last * (copies - 1);
      if (added > kMaxAddedCopies) return REG_ESPACE;
      last *= copies;
      afterRepetition = true;
      continue;
    }
    finished += last;
    last = 0;
    afterRepetition = false;
    switch (s[i]) {
      case '\\':
        if (i + 1 < n && s[i + 1] >= '1' && s[i + 1] <= '9') return REG_ESUBREG;
        ++i;
        last = 1;
        break;
      case '[':
        i = bracketEnd(s, n, i);
        if (i == n) return REG_EBRACK;
        last = 1;
        break;
      case '(':
        if (outer.size() == kMaxGroupDepth) return REG_ESPACE;
        outer.push_back(finished);
        finished = 0;
        break;
      case ')':  // literal when no group is open
        if (!outer.empty()) {
          last = finished;
          finished = outer.back();
          outer.pop_back();
        }
        ++last;
        break;
      case '|':
      case '^':
      case '$':
        break;
      default:
        last = 1;
        break;
    }
  }
  return 0;
}

}  // namespace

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
  status_ = refusal(pattern_.data(), pattern_.length());
  if (status_ != 0) return;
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
