/*
 * Supplies the fallbacks behind derived readers and writers, and tracks the document pointer. Each
 * output fallback goes through reportInternal, so one lock covers them. The ownership flag changes
 * only together with the pointer, and ZtXMLio's parse consults it before destroying a document.
 */
#include "ZtXMLioBase.h"

#include <iostream>

#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLComment.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLProcessingInstruction.h"
#include "../dom/ZtXMLText.h"
#include "../foundation/ZtOutputStreamLock.h"

namespace {

// One report, whole, while the process-wide stream lock is held.
void reportInternal(const char* what, const ZtXMLNode* node) {
  RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
  std::cerr << "ERROR: internal - " << what;
  // output() has no node and passes null; the outputNode messages end in "isA() = " so that this
  // number completes the line.
  if (node != nullptr) std::cerr << static_cast<unsigned>(node->isA());
  std::cerr << '\n' << std::flush;
}

}  // namespace

ZtXMLioBase::ZtXMLioBase(ZtXMLDocument* document) : document_(document), ownDocument_(false) {}

ZtXMLioBase::~ZtXMLioBase() = default;

void ZtXMLioBase::document(ZtXMLDocument* document) {
  document_ = document;
  // Without this reset the next parse could delete a document that belongs to the caller.
  ownDocument_ = false;
}

void ZtXMLioBase::holdOwnDocument(ZtXMLDocument* document) {
  document_ = document;
  // Null never counts as owned, so holdOwnDocument(nullptr) leaves the same state as
  // document(nullptr).
  ownDocument_ = document != nullptr;
}

int ZtXMLioBase::parse(const RWEString&) {
  errorMessage_ = "internal - No parse method defined";
  return 0;
}

RWEString ZtXMLioBase::output() {
  reportInternal("ZtXMLioBase::output called", nullptr);
  return "<internal output error/>\n";
}

void ZtXMLioBase::outputNode(const ZtXMLNode* node, int) {
  reportInternal("ZtXMLioBase::outputNode(ZtXMLNode*) called - isA() = ", node);
}

void ZtXMLioBase::outputNode(const ZtXMLElement* element, int) {
  reportInternal("ZtXMLioBase::outputElement(ZtXMLElement*) called - isA() = ", element);
}

void ZtXMLioBase::outputNode(const ZtXMLCharacterData* data, int) {
  reportInternal("ZtXMLioBase::outputNode(ZtXMLCharacterData*) called - isA() = ", data);
}

void ZtXMLioBase::outputNode(const ZtXMLText* text, int) {
  reportInternal("ZtXMLioBase::outputNode(ZtXMLText*) called - isA() = ", text);
}

void ZtXMLioBase::outputNode(const ZtXMLComment* comment, int) {
  reportInternal("ZtXMLioBase::outputNode(ZtXMLComment*) called - isA() = ", comment);
}

void ZtXMLioBase::outputNode(const ZtXMLProcessingInstruction* instruction, int) {
  // Converting to the ZtXMLNode pointer needs the complete node class, hence the dom includes
  // above.
  reportInternal("ZtXMLioBase::outputNode(ZtXMLProcessingInstruction*) called - isA() = ",
                 instruction);
}
