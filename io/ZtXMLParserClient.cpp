/*
 * Default bodies for a client's optional callbacks: they drop their event, except
 * startElementViews, which passes it on to startElement.
 */
#include "ZtXMLParserClient.h"

#include "XMLAttributeViews.h"

// Defined out of line as the class's first non-pure virtual, so under the Itanium ABI the vtable
// is emitted here only.
ZtXMLParserClient::~ZtXMLParserClient() = default;

void ZtXMLParserClient::startElementViews(const RWEString& name,
                                          const ztxml::XMLAttributeViews& attributes) {
  startElement(name, attributes.pairs());
}

void ZtXMLParserClient::text(const RWEString&) {}

void ZtXMLParserClient::CData(const RWEString&) {}

void ZtXMLParserClient::comment(const RWEString&) {}

void ZtXMLParserClient::processingInstruction(const RWEString&, const RWEString&) {}

void ZtXMLParserClient::xmlDeclaration(const RWEString&, const RWEString&, int) {}

void ZtXMLParserClient::doctype(const RWEString&) {}

// Without an override, an unexpanded reference leaves no trace in what the client receives.
void ZtXMLParserClient::entityReference(const RWEString&) {}

void ZtXMLParserClient::startCData() {}

void ZtXMLParserClient::endCData() {}
