// Helpers shared by the request tests: trees as text and the message of a
// thrown ZtException.
#ifndef ZTXML_TESTS_REQUEST_REQUEST_TEST_SUPPORT_H
#define ZTXML_TESTS_REQUEST_REQUEST_TEST_SUPPORT_H

#include <string>

#include "dom/ZtXMLElement.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"

inline std::string compact(const ZtXMLElement& element) {
  return ZtXMLio::writeToString(&element, ZtXMLio::COMPACT).std();
}

inline std::string indented(const ZtXMLElement& element) {
  return ZtXMLio::writeToString(&element, ZtXMLio::INDENTED).std();
}

// The line that a failed builder check writes to std::cerr.
inline std::string assertionReport(int location, const std::string& message) {
  return "ZtXMLQueryBuilder:" + std::to_string(location) + ": " + message + "\n";
}

// The message of the ZtException that call throws, or a marker when it throws
// nothing or something else.
template <class Call>
std::string thrownMessage(Call&& call) {
  try {
    call();
  } catch (const ZtException& e) {
    return e.why();
  } catch (...) {
    return "<other exception>";
  }
  return "<nothing thrown>";
}

#endif  // ZTXML_TESTS_REQUEST_REQUEST_TEST_SUPPORT_H
