// ztxml::PlainToClient: the plain scanner's events handed to a parser client
// as ZtXMLParser hands them under TREE_READING, so that a reader written for
// the parser's events reads the scanner's unchanged. Names, values and text
// are copied into the adapter's strings, valid during each call.
#ifndef ZTXML_IO_ZTXMLPLAINTOCLIENT_P_H
#define ZTXML_IO_ZTXMLPLAINTOCLIENT_P_H

#include <deque>

#include "../foundation/RWEString.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLPlainScanner_p.h"

namespace ztxml {

class PlainToClient : public PlainScanClient {
 public:
  // client must outlive the adapter.
  explicit PlainToClient(ZtXMLParserClient& client) : client_(client) {}

  void startElement(std::string_view name, const PlainAttribute* attributes,
                    std::size_t count) override;
  void endElement(std::string_view name) override;
  void text(std::string_view text) override;
  void cdata(std::string_view content) override;

 private:
  static const RWEString& held(std::string_view bytes, RWEString& into);

  ZtXMLParserClient& client_;
  RWEString name_, text_;
  std::deque<RWEString> attributeNames_;  // by position; grows without moving its strings
  ZtNamedValuePairs attributes_;
};

// A scan's client that takes nothing: a scan that only checks.
class PlainUnheard : public PlainScanClient {
 public:
  void startElement(std::string_view, const PlainAttribute*, std::size_t) override {}
  void endElement(std::string_view) override {}
  void text(std::string_view) override {}
  void cdata(std::string_view) override {}
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPLAINTOCLIENT_P_H
