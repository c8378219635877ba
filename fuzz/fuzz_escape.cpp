// Escaping on any bytes: unmakeXMLString undoes makeXMLString, decoding never
// grows the text, and the contents of the CDATA sections put together give the
// text back. None of the operations may crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/ZtXMLio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RWEString text(reinterpret_cast<const char*>(data), size);
  if (ZtXMLio::unmakeXMLString(ZtXMLio::makeXMLString(text)) != text) std::abort();
  if (ZtXMLio::unmakeXMLString(text).length() > size) std::abort();
  const RWEString sections = ZtXMLio::makeCDATAString("", text, 0);
  const std::string_view s(sections.data(), sections.length());
  std::string joined;
  for (std::size_t at = 0; at < s.size();) {
    if (s.compare(at, 9, "<![CDATA[") != 0) std::abort();
    const std::size_t end = s.find("]]>", at + 9);
    if (end == std::string_view::npos) std::abort();
    joined.append(s.substr(at + 9, end - at - 9));
    at = end + 3;
  }
  if (joined != text.std()) std::abort();
  ZtXMLio::isDataXML(text);
  return 0;
}
