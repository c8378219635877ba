// ZtXMLParserTarget: an interface of the same shape as ZtXMLParserClient for
// applications that route parse events themselves. The library neither
// implements nor calls it; it is exported for their use.
#ifndef ZTXML_IO_ZTXMLPARSERTARGET_H
#define ZTXML_IO_ZTXMLPARSERTARGET_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtNamedValuePairs;

class ZTXML_EXPORT ZtXMLParserTarget {
 public:
  virtual ~ZtXMLParserTarget();

  virtual void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) = 0;
  virtual void endElement(const RWEString& name) = 0;
  virtual void text(const RWEString& data) = 0;
  virtual void CData(const RWEString& data) = 0;
  virtual void comment(const RWEString& data) = 0;
};

#endif  // ZTXML_IO_ZTXMLPARSERTARGET_H
