#include "ZtXMLParserClient.h"

ZtXMLParserClient::~ZtXMLParserClient() = default;

void ZtXMLParserClient::text(const RWEString&) {}

void ZtXMLParserClient::CData(const RWEString&) {}

void ZtXMLParserClient::comment(const RWEString&) {}
