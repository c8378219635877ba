// Any text given to ExceptionError::throwExceptionFromXML throws a ZtException
// and nothing else: the whole text as message, unless the text is a document
// with an ERROR element. The exception of such a document, written as an ERROR
// document and read back, throws the same fields again (the four optional ones
// lose the line feeds at their ends when written).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dom/ZtXMLElement.h"
#include "error/ExceptionError.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"

namespace {

ZtException rethrown(const RWCString& text) {
  try {
    ExceptionError::throwExceptionFromXML(text);
  } catch (const ZtException& e) {
    return e;
  } catch (...) {
  }
  std::abort();  // returned, or threw something other than ZtException
}

RWEString stripped(const RWEString& s) { return RWEString(s.strip(RWCString::both, '\n')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RWCString text(reinterpret_cast<const char*>(data), size);
  ZtException first = rethrown(text);
  if (first.message() == text) return 0;
  if (!std::unique_ptr<ZtXMLElement>(ZtXMLio::elementFromString(RWEString(text), nullptr))) {
    std::abort();  // a text that does not read must come back as the message
  }
  const ZtException again = rethrown(ExceptionError::generateExceptionString(first));
  if (!(again.message() == first.message() && again.context() == stripped(first.context()) &&
        again.originator() == stripped(first.originator()) &&
        again.code() == stripped(first.code()) &&
        again.vendorMessage() == stripped(first.vendorMessage()))) {
    std::abort();
  }
  return 0;
}
