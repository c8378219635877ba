// The form-file translation with an owning result: the new tree comes back in a
// std::unique_ptr. Same translation, reports and threading as
// ZtXMLFFETranslator::translate, which it calls.
#ifndef ZTXML_CONFIG_FFETRANSLATION_H
#define ZTXML_CONFIG_FFETRANSLATION_H

#include <memory>

#include "../dom/ZtXMLElement.h"
#include "../foundation/FormFileEntry.h"
#include "ZtXMLFFETranslator.h"

namespace ztxml {

// The tree of entry under directive (null: the plain translation), or null
// when the translation fails.
inline std::unique_ptr<ZtXMLElement> translate(FormFileEntry& entry,
                                               FormFileEntry* directive = nullptr) {
  return std::unique_ptr<ZtXMLElement>(ZtXMLFFETranslator::translate(entry, directive));
}

}  // namespace ztxml

#endif  // ZTXML_CONFIG_FFETRANSLATION_H
