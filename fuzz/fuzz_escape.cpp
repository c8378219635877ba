// Escaping on any bytes: makeXMLString leaves none of the five raw and writes
// one reference for each, unmakeXMLString undoes it, decoding never grows the
// text, and the contents of the CDATA sections put together give the text
// back. None of the operations may crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "io/ZtXMLio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const RWEString text(reinterpret_cast<const char*>(data), size);
  const RWEString made = ZtXMLio::makeXMLString(text);
  // Each of the five becomes one reference, and no other ampersand appears.
  const std::string_view m(made.data(), made.length());
  const std::string_view t(text.data(), text.length());
  if (m.find_first_of("<>'\"") != std::string_view::npos) std::abort();
  if (std::count(m.begin(), m.end(), '&') != std::count_if(t.begin(), t.end(), [](char c) {
        return c != '\0' && std::strchr("&<>'\"", c) != nullptr;
      }))
    std::abort();
  if (ZtXMLio::unmakeXMLString(made) != text) std::abort();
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
