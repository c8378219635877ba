// Helpers shared by the reader/writer tests: capturing std::cerr, the expected
// form of a trace report, and a one-line picture of a tree.
#ifndef ZTXML_TESTS_IO_IO_TEST_SUPPORT_H
#define ZTXML_TESTS_IO_IO_TEST_SUPPORT_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "foundation/RWEString.h"
#include "foundation/ZtTraceStatic.h"

// Everything written to std::cerr while it lives.
class CerrCapture {
 public:
  CerrCapture() : saved_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* saved_;
};

// What a report through the three-argument trace output looks like.
inline std::string traceReport(const char* context, const std::string& message) {
  std::ostringstream out;
  ZtTraceStatic::output(context, message.c_str(), out);
  return out.str();
}

// text in UTF-16 of the given byte order, with a byte order mark when asked.
inline std::string utf16(const std::u16string& text, bool littleEndian, bool mark) {
  std::string out;
  for (char16_t unit : mark ? u"\uFEFF" + text : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    out += littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return out;
}

inline std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

// Element as name(attr=value,...)[children], text as T'...', character data as
// C'...'. Walks with an explicit stack so deep trees can be pictured too.
inline std::string picture(const ZtXMLNode& root) {
  std::string out;
  struct Frame {
    const ZtXMLNode* node;
    int next;
  };
  std::vector<Frame> stack{{&root, -1}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto* e =
        f.node->isA() == ZtXMLElement::myAtom ? static_cast<const ZtXMLElement*>(f.node) : nullptr;
    if (f.next == -1) {
      f.next = 0;
      if (e == nullptr) {
        const auto* c = static_cast<const ZtXMLCharacterData*>(f.node);
        out += (f.node->isA() == 260 ? "T'" : "C'") + str(c->data) + "'";
        stack.pop_back();
        continue;
      }
      out += str(e->getName());
      if (e->getAttributeCount() > 0) {
        out += "(";
        for (int i = 0; i < e->getAttributeCount(); ++i) {
          if (i > 0) out += ",";
          out += str(e->getAttributeNode(i)->name) + "=" + str(e->getAttributeNode(i)->value);
        }
        out += ")";
      }
      if (e->getChildNodeCount() > 0) out += "[";
    }
    if (f.next < e->getChildNodeCount()) {
      if (f.next > 0) out += " ";
      const ZtXMLNode* child = e->getChildNode(f.next++);
      stack.push_back({child, -1});
      continue;
    }
    if (e->getChildNodeCount() > 0) out += "]";
    stack.pop_back();
  }
  return out;
}

#endif  // ZTXML_TESTS_IO_IO_TEST_SUPPORT_H
