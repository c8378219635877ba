// RWTHRxmsg: base of the library's exceptions; holds the message text.
// Copyable; thrown and caught by value or reference.
#ifndef ZTXML_FOUNDATION_RWTHRXMSG_H
#define ZTXML_FOUNDATION_RWTHRXMSG_H

#include <exception>

#include "RWCString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT RWTHRxmsg : public std::exception {
 public:
  explicit RWTHRxmsg(const char* message) : message_(message) {}
  explicit RWTHRxmsg(const RWCString& message) : message_(message) {}
  ~RWTHRxmsg() override;

  // The message (never null; empty when none was given).
  virtual const char* why() const { return message_.data(); }
  const char* what() const noexcept override { return why(); }
  // The whole message, including any NUL bytes (why() stops at the first).
  const RWCString& message() const { return message_; }

 private:
  RWCString message_;
};

#endif  // ZTXML_FOUNDATION_RWTHRXMSG_H
