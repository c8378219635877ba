// Helpers of the configuration tests: a one-line picture of an element tree
// and a capture of what std::cerr receives.
#ifndef ZTXML_TESTS_CONFIG_CONFIG_TEST_SUPPORT_H
#define ZTXML_TESTS_CONFIG_CONFIG_TEST_SUPPORT_H

#include <iostream>
#include <sstream>
#include <string>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"

// NAME[attr=value ...]{child|child...}; character data as C'text', text as
// T'text'. Only for the small trees of the tests.
inline std::string describe(const ZtXMLNode& node) {
  if (node.getNodeType() == ZtXMLNode::TEXT_NODE) {
    return "T'" + static_cast<const ZtXMLCharacterData&>(node).data.std() + "'";
  }
  if (node.getNodeType() == ZtXMLNode::CHARACTER_DATA_NODE) {
    return "C'" + static_cast<const ZtXMLCharacterData&>(node).data.std() + "'";
  }
  const ZtXMLElement& element = static_cast<const ZtXMLElement&>(node);
  std::string text = element.getName().std();
  for (int i = 0; i < element.getAttributeCount(); ++i) {
    const ZtXMLAttr* a = element.getAttributeNode(i);
    text += (i == 0 ? "[" : " ") + a->name.std() + "=" + a->value.std();
  }
  if (element.getAttributeCount() > 0) text += "]";
  for (int i = 0; i < element.getChildNodeCount(); ++i) {
    text += (i == 0 ? "{" : "|") + describe(*element.getChildNode(i));
  }
  if (element.getChildNodeCount() > 0) text += "}";
  return text;
}

// Everything written to std::cerr while it lives.
class CerrCapture {
 public:
  CerrCapture() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(old_); }
  CerrCapture(const CerrCapture&) = delete;
  CerrCapture& operator=(const CerrCapture&) = delete;
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

#endif  // ZTXML_TESTS_CONFIG_CONFIG_TEST_SUPPORT_H
