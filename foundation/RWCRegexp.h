// RWCRegexp: a compiled POSIX extended regular expression (anchors, bracket
// sets, +, *, ?, alternation, groups). Matching works on any byte string,
// including NUL bytes, and needs no recursion per subject byte. A compiled
// expression may be matched from several threads at once.
// Patterns that would cost the engine unbounded memory, stack or time are
// refused: a repetition (*, +, ?, {m,n}) directly after another, or other than
// ? of a group that can match empty; back-references and word anchors (\1, \b,
// \<, ...); groups nested over 100 deep; more than 8 of ^ and $ on one path;
// more than 2000 atoms, anchors and groups once repetitions are expanded
// (a{n} counts n, (ab){n} counts 3n, (ab)+ counts 6).
#ifndef ZTXML_FOUNDATION_RWCREGEXP_H
#define ZTXML_FOUNDATION_RWCREGEXP_H

#include <cstddef>
#include <memory>

#include "RWCString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWCRegexp {
 public:
  // Compiles pattern; an invalid or refused pattern is kept with a non-zero
  // status() and never matches.
  explicit RWCRegexp(const char* pattern);
  RWCRegexp(const RWCRegexp& other);
  RWCRegexp& operator=(const RWCRegexp& other);
  ~RWCRegexp();

  // 0 when the pattern compiled, else a regcomp error code; refusals give
  // REG_BADRPT (repetition), REG_ESUBREG (back-reference), REG_EESCAPE (word
  // anchor) or REG_ESPACE (too deep, too many anchors, too large).
  int status() const { return status_; }
  const RWCString& pattern() const { return pattern_; }

  // Position of the first match in subject at or after start, RW_NPOS when
  // none; *matchLength (when not null) receives the match's length. "^" anchors
  // only at the subject's first byte. Throws std::length_error for a subject
  // longer than subjectReach(), rather than searching only part of it.
  std::size_t index(const RWCString& subject, std::size_t* matchLength,
                    std::size_t start = 0) const;
  // True when the first match in subject is the whole subject (index gives 0
  // and the subject's length), found in time linear in the subject's length;
  // false for a pattern that did not compile. Throws as index does.
  bool matchesAll(const RWCString& subject) const;

  // The longest subject index and matchesAll search: by default, and at most,
  // what the system's matcher can search (2 GiB - 1 bytes with glibc). A lower
  // reach bounds the work of one search; tests lower it to meet the refusal
  // without a 2 GiB subject. Copies keep it.
  std::size_t subjectReach() const { return reach_; }
  void setSubjectReach(std::size_t bytes);  // above the matcher's reach: that reach

 private:
  struct Compiled;
  void compile();
  RWCString pattern_;
  std::unique_ptr<Compiled> compiled_;
  int status_;
  std::size_t reach_;
};

#endif  // ZTXML_FOUNDATION_RWCREGEXP_H
