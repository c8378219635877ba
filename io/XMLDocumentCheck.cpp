#include "XMLDocumentCheck.h"

#include <limits>

#include "ZtXMLParser.h"
#include "ZtXMLParserClient.h"
#include "ZtXMLParser_p.h"
#include "ZtXMLPlainScanner_p.h"

namespace ztxml {

namespace {

// How far apart the offsets told to passed lie; expat is fed pieces of this
// size too, as the stream reader feeds them.
constexpr std::size_t kStep = std::size_t{1} << 20;

// A scan that only checks, telling passed how far it has come: an element's
// name always lies in the document, so each end tag says where the scan is.
class PassingScan : public PlainUnheard {
 public:
  PassingScan(std::string_view document, const CheckPassed& passed)
      : document_(document),
        passed_(passed),
        next_(passed ? kStep : std::numeric_limits<std::size_t>::max()) {}

  void endElement(std::string_view name) override {
    const auto offset = static_cast<std::size_t>(name.data() - document_.data());
    if (offset < next_) return;
    passed_(offset);
    next_ = offset + kStep;
  }

 private:
  std::string_view document_;
  const CheckPassed& passed_;
  std::size_t next_;
};

class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

DocumentCheck failed(const ZtXMLParser& parser) {
  return {false, parser.errorMessage(), parser.errorLine(), parser.errorColumn()};
}

DocumentCheck parsed(std::string_view document, const CheckPassed& passed) {
  NoCallbacks client;
  ZtXMLParser parser(client, 0);
  for (std::size_t at = 0; at < document.size(); at += kStep) {
    const std::string_view piece = document.substr(at, kStep);
    if (!parser.parse(piece, 0)) return failed(parser);
    // expat keeps what it has not finished reading of a piece in its own buffer.
    if (passed) passed(at + piece.size());
  }
  if (!parser.parse(std::string_view(), 1)) return failed(parser);
  return {};
}

}  // namespace

DocumentCheck checkDocument(std::string_view document, const CheckPassed& passed) {
  // A forced encoding reads the bytes as another text than the scanner's UTF-8;
  // a trace of every piece handed to the parser needs the parser to see them.
  if (forcedEncoding() == nullptr && parseTraceLevel() < 2) {
    PassingScan scan(document, passed);
    if (scanPlainDocument(document, scan) == PlainRule::READ) {
      if (passed) passed(document.size());
      return {};
    }
    if (passed) passed(0);
  }
  return parsed(document, passed);
}

}  // namespace ztxml
