#include "RWCRegexp.h"

#include <regex.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// regcomp writes out every copy a repetition asks for (stacked ones multiply),
// parses groups recursively, works exponentially hard on loops that can match
// empty and on anchors it can reach without consuming a byte, and matches
// back-references by exhaustive search. Patterns come from configuration
// text, so they are screened before regcomp sees them. The limits are a
// safety screen, not a speed path: far above what patterns that match
// parameter and entry names need (the library's own, ":[^.]+$", has size 4
// and one anchor), and set where glibc's cost is still small (regcomp, then
// regexec on a 1 KB subject):
// - size, the atoms once repetitions are written out: a{2000} compiles in
//   0.17 ms and 170 KB and scans 1 KB in 5 ms; ten nested "(...)+" (about
//   2^11) take 17 ms and 2.6 MB, thirteen 68 ms, 31 MB and 0.4 s to match.
// - anchors on one path: eight "(^|$)" compile in 0.4 ms and 0.6 MB; each
//   more costs ~1.45x (sixteen: 30 ms and 11 MB).
// - group depth: regcomp recurses per level and its memory grows with the
//   square of the depth: 100 levels 0.03 ms and 40 KB, 1000 5.6 ms and
//   2.2 MB, 10000 171 ms and 196 MB; about 30000 overflow an 8 MB stack.
// Compiling at each limit: BM_RegexCompileAtLimit (the rest measured with
// regcomp and regexec alone).
const std::uint64_t kMaxSize = 2000;
const std::uint64_t kMaxPathAnchors = 8;
const std::size_t kMaxGroupDepth = 100;

// The longest subject regexec can search: it takes offsets as regoff_t (an int
// with glibc).
const std::size_t kMatcherReach = static_cast<std::size_t>(std::numeric_limits<regoff_t>::max());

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

struct Repetition {
  std::uint64_t copies;  // of the repeated item regcomp builds
  bool loops;            // unbounded: the last copy is starred
  bool optional;         // may match zero times
};

// Reads the decimal count at s[i], saturating above any accepted value.
std::uint64_t count(const char* s, std::size_t n, std::size_t& i) {
  std::uint64_t value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    value =
        std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(s[i] - '0'), kMaxSize + 2);
  }
  return value;
}

// Parses the interval "{m}", "{m,}", "{,n}" or "{m,n}" opening at s[i] and
// leaves i on its '}'; false when it is malformed.
bool interval(const char* s, std::size_t n, std::size_t& i, Repetition& r) {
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
    return false;
  }
  if (i >= n || s[i] != '}' || (bounded && low > high)) return false;
  // Unbounded: low copies and a starred one ({0,} is a plain star).
  r.copies = bounded ? std::max<std::uint64_t>(high, 1) : low + 1;
  r.loops = !bounded;
  r.optional = low == 0;
  return true;
}

// What a sub-pattern costs regcomp: atoms and groups with the copies
// repetitions make of them, and the most anchors on one path through it.
struct Cost {
  std::uint64_t size;
  std::uint64_t anchors;
  bool nullable;  // can match the empty string
};

// The alternatives of one group (or of the whole pattern) read so far.
struct Alternatives {
  std::uint64_t size = 0;         // all alternatives
  std::uint64_t anchors = 0;      // on the current one
  std::uint64_t mostAnchors = 0;  // on any finished one
  bool nullable = true;           // the current one
  bool anyNullable = false;       // a finished one

  void append(const Cost& item) {
    size += item.size;
    anchors += item.anchors;
    nullable = nullable && item.nullable;
  }
  void alternative() {
    mostAnchors = std::max(mostAnchors, anchors);
    anchors = 0;
    anyNullable = anyNullable || nullable;
    nullable = true;
  }
  Cost group() {
    alternative();
    return {size + 1, mostAnchors, anyNullable};
  }
};

// 0 when regcomp may compile pattern, else the error code refusing it. The
// positions of the ')' that close no group (literal bytes) go to strayClose.
int refusal(const char* s, std::size_t n, std::vector<std::size_t>& strayClose) {
  std::vector<Alternatives> outer;  // the groups enclosing the current one
  Alternatives current;
  Cost last{0, 0, false};  // the item a repetition would apply to; size 0: none
  bool afterRepetition = false;
  std::uint64_t size = 0;  // of the whole pattern, checked as it grows
  for (std::size_t i = 0; i < n; ++i) {
    Repetition r{0, false, false};
    switch (s[i]) {
      case '*':
        r = {1, true, true};
        break;
      case '+':
        r = {2, true, false};
        break;
      case '?':
        r = {1, false, true};
        break;
      case '{':
        if (!interval(s, n, i, r)) return REG_BADBR;
        break;
      default:
        break;
    }
    if (r.copies > 0) {
      if (afterRepetition || last.size == 0) return REG_BADRPT;
      if (last.nullable && (r.loops || r.copies > 1)) return REG_BADRPT;
      size += last.size * (r.copies - 1);
      if (size > kMaxSize) return REG_ESPACE;
      last = {last.size * r.copies, last.anchors * r.copies, last.nullable || r.optional};
      afterRepetition = true;
      continue;
    }
    if (last.size > 0) current.append(last);
    last = {0, 0, false};
    afterRepetition = false;
    if (s[i] != '(' && s[i] != '|' && ++size > kMaxSize) return REG_ESPACE;
    switch (s[i]) {
      case '\\':
        if (i + 1 < n && s[i + 1] >= '1' && s[i + 1] <= '9') return REG_ESUBREG;
        if (i + 1 < n && std::memchr("bB<>`'", s[i + 1], 6) != nullptr) return REG_EESCAPE;
        ++i;
        last = {1, 0, false};
        break;
      case '[':
        i = bracketEnd(s, n, i);
        if (i == n) return REG_EBRACK;
        last = {1, 0, false};
        break;
      case '(':
        if (outer.size() == kMaxGroupDepth) return REG_ESPACE;
        outer.push_back(current);
        current = Alternatives();
        break;
      case ')':  // literal when no group is open
        if (outer.empty()) {
          strayClose.push_back(i);
          last = {1, 0, false};
        } else {
          last = current.group();
          current = outer.back();
          outer.pop_back();
        }
        break;
      case '|':
        current.alternative();
        break;
      case '^':
      case '$':
        current.append({1, 1, true});
        break;
      default:
        last = {1, 0, false};
        break;
    }
  }
  if (!outer.empty()) return REG_EPAREN;
  if (last.size > 0) current.append(last);
  return current.group().anchors > kMaxPathAnchors ? REG_ESPACE : 0;
}

}  // namespace

struct RWCRegexp::Compiled {
  regex_t re;
  // "^(pattern)$" with the stray ')' escaped: regexec tries an anchored
  // pattern at the first byte only, so matching a whole subject costs one
  // pass, where searching tries every start (n^2 for "(a|b)*x" on n letters).
  regex_t whole;
  bool hasWhole = false;
};

RWCRegexp::RWCRegexp(const char* pattern) : pattern_(pattern), reach_(kMatcherReach) { compile(); }

RWCRegexp::RWCRegexp(const RWCRegexp& other) : pattern_(other.pattern_), reach_(other.reach_) {
  compile();
}

RWCRegexp& RWCRegexp::operator=(const RWCRegexp& other) {
  if (this != &other) {
    RWCRegexp copy(other);
    std::swap(pattern_, copy.pattern_);
    std::swap(compiled_, copy.compiled_);
    std::swap(status_, copy.status_);
    std::swap(reach_, copy.reach_);
  }
  return *this;
}

RWCRegexp::~RWCRegexp() {
  if (!compiled_) return;
  regfree(&compiled_->re);
  if (compiled_->hasWhole) regfree(&compiled_->whole);
}

void RWCRegexp::compile() {
  std::vector<std::size_t> strayClose;
  status_ = refusal(pattern_.data(), pattern_.length(), strayClose);
  if (status_ != 0) return;
  compiled_.reset(new Compiled);
  status_ = regcomp(&compiled_->re, pattern_.data(), REG_EXTENDED);
  if (status_ != 0) {
    compiled_.reset();
    return;
  }
  std::string whole = "^(";
  std::size_t from = 0;
  for (std::size_t at : strayClose) {
    whole.append(pattern_.data() + from, at - from).append("\\)");
    from = at + 1;
  }
  whole.append(pattern_.data() + from, pattern_.length() - from).append(")$");
  compiled_->hasWhole = regcomp(&compiled_->whole, whole.c_str(), REG_EXTENDED) == 0;
}

namespace {

// regexec over subject[start, end of subject), NUL bytes included; a subject
// longer than reach (at most kMatcherReach) is refused whole.
bool search(const regex_t& re, const RWCString& subject, std::size_t start, std::size_t reach,
            regmatch_t& m) {
  if (subject.length() > reach) {
    throw std::length_error("RWCRegexp::index - subject too long to search");
  }
  // REG_STARTEND bounds the subject explicitly, so NUL bytes are ordinary
  // bytes and no copy of the tail is needed.
  m.rm_so = static_cast<regoff_t>(start);
  m.rm_eo = static_cast<regoff_t>(subject.length());
  const int flags = REG_STARTEND | (start > 0 ? REG_NOTBOL : 0);
  return regexec(&re, subject.data(), 1, &m, flags) == 0;
}

}  // namespace

void RWCRegexp::setSubjectReach(std::size_t bytes) { reach_ = std::min(bytes, kMatcherReach); }

std::size_t RWCRegexp::index(const RWCString& subject, std::size_t* matchLength,
                             std::size_t start) const {
  if (!compiled_ || start > subject.length()) return RW_NPOS;
  regmatch_t m;
  if (!search(compiled_->re, subject, start, reach_, m)) return RW_NPOS;
  if (matchLength != nullptr) *matchLength = static_cast<std::size_t>(m.rm_eo - m.rm_so);
  return static_cast<std::size_t>(m.rm_so);
}

bool RWCRegexp::matchesAll(const RWCString& subject) const {
  if (!compiled_) return false;
  regmatch_t m;
  if (compiled_->hasWhole) return search(compiled_->whole, subject, 0, reach_, m);
  return search(compiled_->re, subject, 0, reach_, m) && m.rm_so == 0 &&
         static_cast<std::size_t>(m.rm_eo) == subject.length();
}
