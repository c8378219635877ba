// DSQueryResult: the query result table under a type of its own, constructed
// with the shared answer tree first. It adds no data and no behaviour.
#ifndef ZTXML_RESULT_DSQUERYRESULT_H
#define ZTXML_RESULT_DSQUERYRESULT_H

#include "../foundation/ZtxmlExport.h"
#include "XMLQueryResult.h"

class ZTXML_EXPORT DSQueryResult : public XMLQueryResult {
 public:
  // XMLQueryResult(element, document, className, separator, strip).
  DSQueryResult(const SmartPtr<ZtXMLElement>& document, ZtXMLElement* element,
                const RWEString& className, char separator, RWEStringCollection::StripType strip);
  ~DSQueryResult() override;

  // XMLQueryResult::fromStream and fromString under this type, threads
  // included; the caller owns the table.
  static std::unique_ptr<DSQueryResult> fromStream(std::istream& in, const RWEString& className,
                                                   char separator,
                                                   RWEStringCollection::StripType strip,
                                                   RWEString* error, unsigned threads = 0);
  static std::unique_ptr<DSQueryResult> fromString(const RWEString& text,
                                                   const RWEString& className, char separator,
                                                   RWEStringCollection::StripType strip,
                                                   RWEString* error, unsigned threads = 0);
};

#endif  // ZTXML_RESULT_DSQUERYRESULT_H
