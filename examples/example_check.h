// The examples check what they print: a failed expectation is reported on
// standard error and makes the program's exit status 1.
#ifndef ZTXML_EXAMPLES_EXAMPLE_CHECK_H
#define ZTXML_EXAMPLES_EXAMPLE_CHECK_H

#include <iostream>

inline int& exampleFailures() {
  static int failures = 0;
  return failures;
}

inline void expect(bool ok, const char* what) {
  if (ok) return;
  std::cerr << "unexpected: " << what << '\n';
  ++exampleFailures();
}

inline int exitStatus() { return exampleFailures() == 0 ? 0 : 1; }

#endif  // ZTXML_EXAMPLES_EXAMPLE_CHECK_H
