// Formats any document that reads, in both layouts and with hold limits that
// force every layout decision or none: the output must read and formatting
// it again must give the same bytes. Two exceptions: expat takes more
// characters as name characters in ISO-8859-1 and UTF-16 documents than in
// UTF-8 ones, and the output is UTF-8, so output of a document not in UTF-8
// need not read; and under a forced encoding, output holding a byte that the
// encoding reads otherwise need not read (forced_encoding.h).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../io/XMLStreamFormatter.h"
#include "../io/ZtXMLParser.h"
#include "forced_encoding.h"

namespace {

// Formats text; false when it does not read. utf8 tells whether the document
// is in UTF-8 (no other encoding declared, no UTF-16 mark or zero byte).
bool format(const std::string& text, ZtXMLio::_XMLOutputPolicy layout, std::size_t limit,
            std::string& out, bool* utf8 = nullptr) {
  struct Formatter : ztxml::XMLStreamFormatter {
    using XMLStreamFormatter::XMLStreamFormatter;
    std::string encoding;
    void xmlDeclaration(const RWEString& version, const RWEString& declared,
                        int standalone) override {
      encoding = declared.std();
      XMLStreamFormatter::xmlDeclaration(version, declared, standalone);
    }
  };
  std::ostringstream stream;
  Formatter formatter(stream, layout, limit);
  ZtXMLParser parser(formatter, ztxml::XMLStreamFormatter::kParserFlags);
  if (!parser.parse(RWEString(text), 1)) return false;
  formatter.finish();
  out = stream.str();
  if (utf8 != nullptr) {
    const bool wide =
        text.size() >= 2 && (text[0] == '\0' || text[1] == '\0' || (text[0] & 0xFE) == 0xFE);
    *utf8 = !wide && (formatter.encoding.empty() || formatter.encoding == "UTF-8" ||
                      formatter.encoding == "utf-8");
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto layout : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
    for (std::size_t limit :
         {ztxml::XMLStreamFormatter::kHoldLimit, std::size_t{64}, std::size_t{1}}) {
      std::string once, twice;
      bool utf8 = false;
      if (!format(text, layout, limit, once, &utf8)) return 0;
      static const ByteTest forcedReadsOtherwise = readOtherwise();
      if (forcedReadsOtherwise != nullptr) {
        for (const char c : once) {
          if (forcedReadsOtherwise(static_cast<unsigned char>(c))) return 0;
        }
      }
      if (!format(once, layout, limit, twice)) {
        if (utf8) std::abort();  // the output does not read
        continue;
      }
      if (twice != once) std::abort();  // no fixed point
    }
  }
  return 0;
}
