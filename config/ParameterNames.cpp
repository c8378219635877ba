/*
 * Copies the names that XMLCU collects from an entry into a vector of strings the caller owns.
 */
#include "ParameterNames.h"

#include "../foundation/RWCollectableString.h"
#include "../foundation/RWOrdered.h"
#include "XMLCU.h"

std::vector<RWEString> ztxml::parameterNames(ZtXMLElement& entry) {
  struct Owned : RWOrdered {
    // Runs on every exit, so the collected strings are freed even if a copy below throws.
    ~Owned() override { clearAndDestroy(); }
  } names;
  XMLCU::parametersInEntry(names, entry, nullptr);
  std::vector<RWEString> result;
  result.reserve(names.entries());
  for (std::size_t i = 0; i < names.entries(); ++i)
    result.push_back(*static_cast<const RWCollectableString*>(names[i]));
  return result;
}
