// ZtXMLParserClient: the callbacks that ZtXMLParser makes while it reads a
// document. Override what you need; text, CData and comment do nothing by
// default. Every string is valid for the duration of the call only, except the
// names given to startElement, which the parser keeps until it is destroyed
// (unless its flags hold ZtXMLParser::TRANSIENT_NAMES).
// An exception thrown by a callback stops the parse and propagates from
// ZtXMLParser::parse() as it was thrown.
#ifndef ZTXML_IO_ZTXMLPARSERCLIENT_H
#define ZTXML_IO_ZTXMLPARSERCLIENT_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtNamedValuePairs;
namespace ztxml {
class XMLAttributeViews;
}  // namespace ztxml

class ZTXML_EXPORT ZtXMLParserClient {
 public:
  virtual ~ZtXMLParserClient();

  // An element begins. name is the parser's interned copy (the same object for
  // every element of that name); attributes holds the interned attribute names
  // and the values in document order, both owned by the parser. Under
  // TRANSIENT_NAMES the names are the parser's scratch strings instead.
  virtual void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) = 0;
  // The same event as the parser reports it: the attribute values as views,
  // not copied (see XMLAttributeViews.h), for clients that write them out or
  // copy only some. By default it copies them into the parser's list and calls
  // the form above, so a client that overrides only that one gets what it
  // always got; a client that overrides this one gets no call of that one.
  virtual void startElementViews(const RWEString& name, const ztxml::XMLAttributeViews& attributes);
  // The element of that name ends.
  virtual void endElement(const RWEString& name) = 0;
  // A piece of character data as expat reports it, trimmed unless asked otherwise.
  virtual void text(const RWEString& data);
  // The whole content of one CDATA section, untrimmed.
  virtual void CData(const RWEString& data);
  // The text of a comment.
  virtual void comment(const RWEString& data);

  // Reported only when the parser's flags ask for them (ZtXMLParser's
  // INSTRUCTIONS, PROLOG, REFERENCES, CDATA_BOUNDS); each does nothing by default.

  // A processing instruction: its target and its data (without the blanks
  // after the target; empty when there is none).
  virtual void processingInstruction(const RWEString& target, const RWEString& data);
  // The XML declaration: version, encoding (empty when not given) and
  // standalone (-1 not given, 0 "no", 1 "yes").
  virtual void xmlDeclaration(const RWEString& version, const RWEString& encoding, int standalone);
  // The whole document type declaration, "<!DOCTYPE" to ">", as written
  // (a system identifier that a fold makes hold its quote in the other).
  virtual void doctype(const RWEString& declaration);
  // A reference "&name;" in content that expat does not expand: an entity the
  // document declares external, or one it leaves undeclared where expat
  // allows that (a DTD it has not read).
  virtual void entityReference(const RWEString& name);
  // A CDATA section begins and ends; its content comes between, as text.
  virtual void startCData();
  virtual void endCData();
};

#endif  // ZTXML_IO_ZTXMLPARSERCLIENT_H
