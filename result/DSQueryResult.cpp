#include "DSQueryResult.h"

DSQueryResult::DSQueryResult(const SmartPtr<ZtXMLElement>& document, ZtXMLElement* element,
                             const RWEString& className, char separator,
                             RWEStringCollection::StripType strip)
    : XMLQueryResult(element, document, className, separator, strip) {}

DSQueryResult::~DSQueryResult() = default;
