/*
 * Builds the query result table under the derived type, either from an answer tree or from text.
 * The tree constructor leaves all reading to the base. The text factories wrap their source in a
 * StreamRead, and fromReading runs it through the base's readStreamed into a table that starts
 * empty.
 */
#include "DSQueryResult.h"

// The first two arguments change places on the way to the base, which takes element before
// document.
DSQueryResult::DSQueryResult(const SmartPtr<ZtXMLElement>& document, ZtXMLElement* element,
                             const RWEString& className, char separator,
                             RWEStringCollection::StripType strip)
    : XMLQueryResult(element, document, className, separator, strip) {}

DSQueryResult::~DSQueryResult() = default;

std::unique_ptr<DSQueryResult> DSQueryResult::fromReading(const StreamRead& read,
                                                          const RWEString& className,
                                                          char separator,
                                                          RWEStringCollection::StripType strip,
                                                          RWEString* error) {
  // With a null document the base constructor skips its tree parse, so readStreamed gets the empty
  // table it needs.
  std::unique_ptr<DSQueryResult> table(
      new DSQueryResult(SmartPtr<ZtXMLElement>(), nullptr, className, separator, strip));
  // A failed read may already have appended rows; resetting keeps a partial table from the caller.
  if (!readStreamed(*table, read, error)) table.reset();
  return table;
}

std::unique_ptr<DSQueryResult> DSQueryResult::fromStream(std::istream& in,
                                                         const RWEString& className, char separator,
                                                         RWEStringCollection::StripType strip,
                                                         RWEString* error) {
  return fromReading(readingStream(in), className, separator, strip, error);
}

std::unique_ptr<DSQueryResult> DSQueryResult::fromString(const RWEString& text,
                                                         const RWEString& className, char separator,
                                                         RWEStringCollection::StripType strip,
                                                         RWEString* error) {
  return fromReading(readingString(text), className, separator, strip, error);
}
