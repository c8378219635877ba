// Capturing what the library reports on std::cerr.
#ifndef ZTXML_TESTS_SUPPORT_CAPTURE_H
#define ZTXML_TESTS_SUPPORT_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

// Everything written to std::cerr while it lives; std::cerr is given back its
// own buffer at destruction.
class CerrCapture {
 public:
  CerrCapture() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  CerrCapture(const CerrCapture&) = delete;
  CerrCapture& operator=(const CerrCapture&) = delete;
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

#endif  // ZTXML_TESTS_SUPPORT_CAPTURE_H
