/*
 * Builds tables either over an answer tree the caller already has or, in the two factories, from
 * input still to be read. Each factory makes a table with a null document and element and passes
 * it to streamed(), so the two differ only in the input they hand on.
 */
#include "DSQueryResult.h"

#include "DataSetEvents_p.h"

// The base takes element before document, so the two swap places here.
DSQueryResult::DSQueryResult(const SmartPtr<ZtXMLElement>& document, ZtXMLElement* element,
                             const RWEString& className, char separator,
                             RWEStringCollection::StripType strip)
    : XMLQueryResult(element, document, className, separator, strip) {}

DSQueryResult::~DSQueryResult() = default;

std::unique_ptr<DSQueryResult> DSQueryResult::fromStream(std::istream& in,
                                                         const RWEString& className, char separator,
                                                         RWEStringCollection::StripType strip,
                                                         RWEString* error, unsigned threads) {
  // className, separator and strip must be set now: streamed() gets only the table, the input,
  // error and threads.
  return streamed(std::make_unique<DSQueryResult>(SmartPtr<ZtXMLElement>(), nullptr, className,
                                                  separator, strip),
                  in, error, threads);
}

std::unique_ptr<DSQueryResult> DSQueryResult::fromString(const RWEString& text,
                                                         const RWEString& className, char separator,
                                                         RWEStringCollection::StripType strip,
                                                         RWEString* error, unsigned threads) {
  return streamed(std::make_unique<DSQueryResult>(SmartPtr<ZtXMLElement>(), nullptr, className,
                                                  separator, strip),
                  text, error, threads);
}
