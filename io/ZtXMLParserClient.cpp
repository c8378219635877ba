/*
 * Gives the optional events empty bodies, so an event nobody overrides is dropped silently;
 * startElement and endElement get none here, so a concrete client must define both.
 */
#include "ZtXMLParserClient.h"

ZtXMLParserClient::~ZtXMLParserClient() = default;

void ZtXMLParserClient::text(const RWEString&) {}

void ZtXMLParserClient::CData(const RWEString&) {}

void ZtXMLParserClient::comment(const RWEString&) {}

void ZtXMLParserClient::processingInstruction(const RWEString&, const RWEString&) {}

void ZtXMLParserClient::xmlDeclaration(const RWEString&, const RWEString&, int) {}

void ZtXMLParserClient::doctype(const RWEString&) {}

void ZtXMLParserClient::entityReference(const RWEString&) {}

void ZtXMLParserClient::startCData() {}

void ZtXMLParserClient::endCData() {}
