// The parameter names of a configuration entry as plain values, beside
// XMLCU::parametersInEntry, whose collection items the caller must destroy.
// Stateless; touches only the entry.
#ifndef ZTXML_CONFIG_PARAMETERNAMES_H
#define ZTXML_CONFIG_PARAMETERNAMES_H

#include <vector>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLElement;

namespace ztxml {

// The names XMLCU::parametersInEntry finds below entry, in the order it adds
// them: each PARAMETER's Name once, without a final ":" suffix holding no ".",
// none from inside STRING elements.
ZTXML_EXPORT std::vector<RWEString> parameterNames(ZtXMLElement& entry);

}  // namespace ztxml

#endif  // ZTXML_CONFIG_PARAMETERNAMES_H
