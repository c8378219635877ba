// ZtException: the exception type of the whole system. Carries a message
// (from RWTHRxmsg) and four texts: context, originator, code and vendor
// message, each empty until set. Copyable; thrown by value.
#ifndef ZTXML_FOUNDATION_ZTEXCEPTION_H
#define ZTXML_FOUNDATION_ZTEXCEPTION_H

#include "RWEString.h"
#include "RWTHRxmsg.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtException : public RWTHRxmsg {
 public:
  explicit ZtException(const char* message) : RWTHRxmsg(message) {}
  explicit ZtException(const RWCString& message) : RWTHRxmsg(message) {}
  ~ZtException() override;

  // Each text has a setter, a reader, and a non-const reader that returns the
  // member itself, so it can be assigned directly: e.code() = "42".
  void context(const RWEString& text) { context_ = text; }
  const RWEString& context() const { return context_; }
  RWEString& context() { return context_; }

  void originator(const RWEString& text) { originator_ = text; }
  const RWEString& originator() const { return originator_; }
  RWEString& originator() { return originator_; }

  void code(const RWEString& text) { code_ = text; }
  const RWEString& code() const { return code_; }
  RWEString& code() { return code_; }

  void vendorMessage(const RWEString& text) { vendorMessage_ = text; }
  const RWEString& vendorMessage() const { return vendorMessage_; }
  RWEString& vendorMessage() { return vendorMessage_; }

 private:
  RWEString context_;
  RWEString originator_;
  RWEString code_;
  RWEString vendorMessage_;
};

#endif  // ZTXML_FOUNDATION_ZTEXCEPTION_H
