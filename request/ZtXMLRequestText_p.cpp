/*
 * Turns a name or text that unreadableByte or isXmlName rejects into a ZtException naming the
 * operation, the part and the fault, and returns silently otherwise.
 */
#include "ZtXMLRequestText_p.h"

#include <cstdio>
#include <string>

#include "../foundation/RWEString.h"
#include "../foundation/ZtException.h"
#include "../io/ZtXMLReadable.h"

namespace {

// what and why are joined with nothing between them, so each why starts with its own space.
[[noreturn]] void refuse(const char* operation, std::string_view what, const std::string& why) {
  throw ZtException(RWEString(std::string(operation) + " - " + std::string(what) + why));
}

}  // namespace

void ztxml::checkRequestText(const char* operation, std::string_view what, std::string_view text) {
  const std::size_t at = unreadableByte(text);
  if (at == std::string_view::npos) return;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[at]));
  // The offset counts bytes from zero: a 0x01 after "ab" is reported as "holds byte 0x01 at 2".
  refuse(operation, what,
         std::string(" holds byte ") + byte + " at " + std::to_string(at) +
             ", which no XML reader takes");
}

void ztxml::checkRequestVariable(const char* operation, std::string_view element,
                                 std::string_view type, std::string_view value,
                                 std::string_view name) {
  const std::string prefix(element);
  // The order decides which fault is reported when several parts are bad: Name, then Type, then
  // Value.
  checkRequestText(operation, prefix + " Name", name);
  checkRequestText(operation, prefix + " Type", type);
  checkRequestText(operation, prefix + " Value", value);
}

void ztxml::checkRequestName(const char* operation, std::string_view what, std::string_view name) {
  if (!isXmlName(name)) refuse(operation, what, " '" + std::string(name) + "' is not an XML name");
}
