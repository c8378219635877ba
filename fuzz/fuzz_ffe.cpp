// Form-file text on any bytes: the part before the first NUL byte is an entry,
// the part after it a directive. A read either fails or gives an entry that
// writes back to text reading as an equal entry; a read entry translates with
// and without the directive, and the directive's syntax check never crashes.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "config/ZtXMLFFETranslator.h"
#include "dom/ZtXMLElement.h"
#include "foundation/FormFileEntry.h"

namespace {

void roundTrip(const FormFileEntry& entry) {
  FormFileEntry again;
  if (again.readFromString(entry.writeToString("  ").data()) == 0 || again != entry) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cerr.rdbuf(nullptr);  // the translator's reports would only slow the run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  FormFileEntry entry;
  if (entry.readFromString(input.c_str()) == 0) return 0;
  roundTrip(entry);
  delete ZtXMLFFETranslator::translate(entry, nullptr);
  FormFileEntry directive;
  if (split == std::string::npos || directive.readFromString(input.c_str() + split + 1) == 0) {
    return 0;
  }
  roundTrip(directive);
  FormFileEntry syntax;
  if (syntax.readFromString(ZtXMLFFETranslator::__syntaxString) == 0) std::abort();
  RWEString error;
  FormFileEntry* offending = nullptr;
  directive.checkSyntax(syntax, error, &offending);
  delete ZtXMLFFETranslator::translate(entry, &directive);
  return 0;
}
