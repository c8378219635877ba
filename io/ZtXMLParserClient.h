// ZtXMLParserClient: the callbacks that ZtXMLParser makes while it reads a
// document. Override what you need; text, CData and comment do nothing by
// default. Every string is valid for the duration of the call only, except the
// names given to startElement, which the parser keeps until it is destroyed.
// An exception thrown by a callback stops the parse and propagates from
// ZtXMLParser::parse() as it was thrown.
#ifndef ZTXML_IO_ZTXMLPARSERCLIENT_H
#define ZTXML_IO_ZTXMLPARSERCLIENT_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtNamedValuePairs;

class ZTXML_EXPORT ZtXMLParserClient {
 public:
  virtual ~ZtXMLParserClient();

  // An element begins. name is the parser's interned copy (the same object for
  // every element of that name); attributes holds the interned attribute names
  // and the values in document order, both owned by the parser.
  virtual void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) = 0;
  // The element of that name ends.
  virtual void endElement(const RWEString& name) = 0;
  // A piece of character data as expat reports it, trimmed unless asked otherwise.
  virtual void text(const RWEString& data);
  // The whole content of one CDATA section, untrimmed.
  virtual void CData(const RWEString& data);
  // The text of a comment.
  virtual void comment(const RWEString& data);
};

#endif  // ZTXML_IO_ZTXMLPARSERCLIENT_H
