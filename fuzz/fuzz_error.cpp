// Any text given to ExceptionError::throwExceptionFromXML throws a ZtException
// and nothing else: the whole text as message, unless the text is a document
// with an ERROR element. The exception of such a document, written as an ERROR
// document and read back, throws the same fields again (the four optional ones
// lose the line feeds at their ends when written), except that a field holding
// bytes the reader takes in no form under the settings of the run (a forced
// encoding among them) comes back with '?' for such bytes; a field of
// printable ASCII alone always comes back unchanged.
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

bool isPlainAscii(const std::string& text) {
  for (unsigned char c : text) {
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c >= 0x7f) return false;
  }
  return true;
}

// again is sent, read back as written: the same bytes, or '?' in place of some.
bool arrived(const RWEString& again, const RWEString& sent) {
  const std::string& a = again.std();
  const std::string& s = sent.std();
  if (isPlainAscii(s)) return a == s;
  if (a.size() != s.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != s[i] && a[i] != '?') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const RWCString text(reinterpret_cast<const char*>(data), size);
  ZtException first = rethrown(text);
  if (first.message() == text) return 0;
  if (!std::unique_ptr<ZtXMLElement>(ZtXMLio::elementFromString(RWEString(text), nullptr))) {
    std::abort();  // a text that does not read must come back as the message
  }
  const ZtException again = rethrown(ExceptionError::generateExceptionString(first));
  if (!(arrived(again.message(), first.message()) &&
        arrived(again.context(), stripped(first.context())) &&
        arrived(again.originator(), stripped(first.originator())) &&
        arrived(again.code(), stripped(first.code())) &&
        arrived(again.vendorMessage(), stripped(first.vendorMessage())))) {
    std::abort();
  }
  return 0;
}
