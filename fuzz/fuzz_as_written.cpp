// Any document that reads under the rule that keeps it as written, written
// back with its text as held, gives what the formatter gives, in both
// layouts. Two exceptions the tree cannot follow: references that expat
// leaves unexpanded (a document with an external DTD or a parameter entity
// may hold them), which the tree drops; and a forced encoding, under which
// the formatter refuses markup that the tree writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "../dom/ZtXMLDocument.h"
#include "../foundation/RWEString.h"
#include "../io/XMLStreamFormatter.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLReader.h"
#include "../io/ZtXMLio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (ztxml::forcedEncoding() != nullptr) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto read = ztxml::documentFromString(text);
  if (!read) return 0;
  const std::string doctype = read.tree->getDoctype().std();
  if (doctype.find("SYSTEM") != std::string::npos || doctype.find("PUBLIC") != std::string::npos ||
      doctype.find('%') != std::string::npos) {
    return 0;
  }
  for (const auto layout : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
    std::istringstream in(text);
    std::ostringstream formatted;
    RWEString error;
    if (!ztxml::XMLStreamFormatter::format(in, formatted, layout, &error)) std::abort();
    const RWEString written = ZtXMLio::writeToString(*read.tree, layout, ZtXMLio::TEXT_AS_HELD);
    if (written.std() != formatted.str()) std::abort();
  }
  return 0;
}
