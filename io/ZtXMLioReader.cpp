// The reading half of ZtXMLio: the tree built from the parser's callbacks.
#include <iostream>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLComment.h"
#include "../dom/ZtXMLDocument.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLProcessingInstruction.h"
#include "../foundation/CSpace_p.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../foundation/ZtTraceStatic.h"
#include "XMLAttributeViews.h"
#include "ZtXMLParser.h"
#include "ZtXMLParser_p.h"
#include "ZtXMLPlainScanner_p.h"
#include "ZtXMLio.h"

namespace {

// Largest piece handed to the parser when reading a stream.
constexpr std::streamsize kStreamPiece = 1 << 16;
constexpr auto kStreamPieceBytes = static_cast<std::size_t>(kStreamPiece);

// The biggest piece the stream's buffer holds (at most kStreamPiece), so the
// parser sees the stream's own pieces; 0 at the end.
std::streamsize readPiece(std::streambuf& in, char* piece) {
  std::streamsize n = in.in_avail();
  if (n == 0 && in.sgetc() != std::char_traits<char>::eof()) n = in.in_avail();
  if (n <= 0 || n > kStreamPiece) n = kStreamPiece;
  return in.sgetn(piece, n);
}

// Sets badbit without the exception in.exceptions() may ask for: the
// buffer's own exception tells the cause.
void markBad(std::istream& in) {
  try {
    in.setstate(std::ios::badbit);
  } catch (const std::ios_base::failure&) {
  }
}

int parserFlags(ZtXMLio::_XMLReadingRule rule) {
  switch (rule) {
    case ZtXMLio::TEXT_AS_WRITTEN:
      return ZtXMLParser::TREE_READING | ZtXMLParser::UNTRIMMED;
    case ZtXMLio::DOCUMENT_AS_WRITTEN:
      return ZtXMLParser::TREE_READING | ZtXMLParser::UNTRIMMED | ZtXMLParser::COMMENTS |
             ZtXMLParser::INSTRUCTIONS | ZtXMLParser::PROLOG;
    default:
      return ZtXMLParser::TREE_READING;
  }
}

// The plain scanner's events handed to the tree reader's own callbacks, in
// the strings the parser hands them in.
class TreeScan : public ztxml::PlainScanClient {
 public:
  explicit TreeScan(ZtXMLio& io) : io_(io) {}

  void startElement(std::string_view name, const ztxml::PlainAttribute* attributes,
                    std::size_t count) override {
    if (attributeNames_.size() < count) attributeNames_.resize(count);
    views_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      attributeNames_[i] = RWEString(attributes[i].name);
      views_[i] = ztxml::XMLAttributeView{&attributeNames_[i], attributes[i].value};
    }
    io_.startElementViews(RWEString(name), ztxml::XMLAttributeViews(views_.data(), count, pairs_));
  }
  void endElement(std::string_view name) override { io_.endElement(RWEString(name)); }
  void text(std::string_view text) override { io_.text(RWEString(text)); }
  void cdata(std::string_view content) override { io_.CData(RWEString(content)); }

 private:
  ZtXMLio& io_;
  std::vector<RWEString> attributeNames_;
  std::vector<ztxml::XMLAttributeView> views_;
  ZtNamedValuePairs pairs_;  // asked for by a derived reader only, which never scans
};

}  // namespace

bool ZtXMLio::scansPlainly() const {
  // A derived reader's callbacks may do what the scanner's events do not
  // show; a forced encoding reads the bytes as another text than UTF-8; a
  // trace reports what the parser is handed.
  return typeid(*this) == typeid(ZtXMLio) && rule_ == TRIMMED_PIECES &&
         ztxml::forcedEncoding() == nullptr && ztxml::parseTraceLevel() == 0;
}

template <class Feed>
int ZtXMLio::parseFeeding(const std::string_view* whole, Feed&& feed) {
  // Only a document made here is destroyed: one set through document(...)
  // belongs to whoever set it.
  if (holdsOwnDocument()) delete document();
  document(nullptr);
  current_ = nullptr;

  std::unique_ptr<ZtXMLDocument> made(new ZtXMLDocument(nullptr));
  struct Drop {
    ZtXMLio& io;
    bool keep;
    ~Drop() {
      io.current_ = nullptr;
      if (!keep) io.document(nullptr);
    }
  } drop{*this, false};
  holdOwnDocument(made.get());

  run_.assign("", 0);
  // A first pass only checks: a text the scanner gives up on, late or early,
  // costs the scan and expat's read, never a tree built and thrown away
  // (a tree built as the scan reads made a late give-up cost a third more).
  ztxml::PlainUnheard check;
  if (whole != nullptr && scansPlainly() &&
      ztxml::scanPlainDocument(*whole, check) == ztxml::PlainRule::READ) {
    TreeScan scan(*this);
    ztxml::scanPlainDocument(*whole, scan);  // READ again: the scan is the same
    made.release();
    drop.keep = true;
    return 1;
  }
  int parsed;
  {
    ZtXMLParser parser(*this, parserFlags(rule_));
    parsed = feed(parser);
    if (!parsed) {
      setErrorMessage(parser.errorMessage());
      errorLine_ = parser.errorLine();
      errorColumn_ = parser.errorColumn();
    }
  }
  if (parsed) {
    made.release();
    drop.keep = true;
  }
  return parsed;
}

int ZtXMLio::parse(const RWEString& text) {
  const std::string_view whole(text);
  return parseFeeding(&whole, [&text](ZtXMLParser& parser) { return parser.parse(text, 1); });
}

ZtXMLDocument* ZtXMLio::takeDocument(ZtXMLio& io, int parsed, RWEString* error,
                                     std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  ZtXMLDocument* document = parsed ? io.document() : nullptr;
  io.document(nullptr);
  if (error != nullptr) *error = io.errorMessage();
  if (errorLine != nullptr) *errorLine = io.errorLine();
  if (errorColumn != nullptr) *errorColumn = io.errorColumn();
  return document;
}

ZtXMLElement* ZtXMLio::takeRoot(ZtXMLDocument* taken) {
  const std::unique_ptr<ZtXMLDocument> document(taken);
  if (document == nullptr) return nullptr;
  ZtXMLElement* root = document->getDocumentElement();
  document->setDocumentElement(nullptr);
  return root;
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error) {
  return elementFromString(ztxml::nameView(text), error);
}

ZtXMLElement* ZtXMLio::elementFromString(std::string_view text, RWEString* error) {
  return takeRoot(documentFromString(text, TRIMMED_PIECES, error, nullptr, nullptr));
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  return takeRoot(
      documentFromString(ztxml::nameView(text), TRIMMED_PIECES, error, errorLine, errorColumn));
}

ZtXMLElement* ZtXMLio::elementFromString(const RWEString& text, RWEString* error,
                                         _XMLReadingRule rule) {
  return takeRoot(documentFromString(ztxml::nameView(text), rule, error, nullptr, nullptr));
}

ZtXMLDocument* ZtXMLio::documentFromString(std::string_view text, _XMLReadingRule rule,
                                           RWEString* error, std::uint64_t* errorLine,
                                           std::uint64_t* errorColumn) {
  ZtXMLio reader(nullptr);
  reader.setReadingRule(rule);
  const int parsed =
      reader.parseFeeding(&text, [text](ZtXMLParser& parser) { return parser.parse(text, 1); });
  return takeDocument(reader, parsed, error, errorLine, errorColumn);
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error) {
  return takeRoot(documentFromStream(in, TRIMMED_PIECES, error, nullptr, nullptr));
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error,
                                         std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  return takeRoot(documentFromStream(in, TRIMMED_PIECES, error, errorLine, errorColumn));
}

ZtXMLElement* ZtXMLio::elementFromStream(std::istream& in, RWEString* error, _XMLReadingRule rule) {
  return takeRoot(documentFromStream(in, rule, error, nullptr, nullptr));
}

ZtXMLDocument* ZtXMLio::documentFromStream(std::istream& in, _XMLReadingRule rule, RWEString* error,
                                           std::uint64_t* errorLine, std::uint64_t* errorColumn) {
  if (!in.good()) {
    ZtTraceStatic::output("ZtXMLio::elementFromStream()", "Error: bad xml stream", std::cerr);
    return nullptr;
  }
  ZtXMLio reader(nullptr);
  reader.setReadingRule(rule);
  const int parsed = reader.parseFeeding(nullptr, [&in](ZtXMLParser& parser) {
    // The stream's own pieces, straight from its buffer: its end sets eofbit
    // alone, never failbit; its buffer's failure sets badbit, as istream's
    // own reading would.
    return ztxml::parsePieces(parser, in, kStreamPieceBytes, [&in](char* piece, std::size_t) {
      std::streamsize n;
      try {
        n = readPiece(*in.rdbuf(), piece);
      } catch (...) {
        markBad(in);
        throw;
      }
      if (n <= 0) in.setstate(std::ios::eofbit);
      return n;
    });
  });
  return takeDocument(reader, parsed, error, errorLine, errorColumn);
}

void ZtXMLio::startElement(const RWEString& name, const ZtNamedValuePairs& attributes) {
  openElement(name, attributes);
}

void ZtXMLio::startElementViews(const RWEString& name, const ztxml::XMLAttributeViews& attributes) {
  // A reader derived from this one may have its own startElement: it is
  // called as it always was, with the list of pairs.
  if (typeid(*this) != typeid(ZtXMLio)) {
    ZtXMLParserClient::startElementViews(name, attributes);
    return;
  }
  openElement(name, attributes);
}

template <class Attributes>
void ZtXMLio::openElement(const RWEString& name, const Attributes& attributes) {
  endTextRun();
  const int trace = ztxml::parseTraceLevel();
  if (trace >= 2) ZtTraceStatic::output("ZtXMLio::startElement()", name.data());
  // Outside a parse there may be no document to take a root element.
  if (current_ == nullptr && document() == nullptr) {
    ZtTraceStatic::output("ZtXMLio::startElement()", "Error: no document", std::cerr);
    return;
  }
  ZtXMLElement* element;
  if (current_ != nullptr) {
    element = current_->appendElement(name);
  } else {
    element = new ZtXMLElement(nullptr, name);
    document()->setDocumentElement(element);
  }
  const int count = attributes.entries();
  if (count > 1) element->setAttributeCapacity(static_cast<unsigned>(count));
  for (int i = 0; i < count; ++i) {
    const ZtXMLAttr* attribute = element->appendAttribute(attributes.name(i), attributes.value(i));
    if (trace >= 3) {
      ZtTraceStatic::output("ZtXMLio::startElement() name", attribute->name.data());
      ZtTraceStatic::output("ZtXMLio::startElement() value", attribute->value.data());
    }
  }
  current_ = element;
}

void ZtXMLio::endElement(const RWEString&) {
  endTextRun();
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::endElement()", "Error: no start element", std::cerr);
    return;
  }
  ZtXMLNode* parent = current_->getParentNode();
  if (parent == nullptr && document() != nullptr) document()->setDocumentElement(current_);
  current_ = static_cast<ZtXMLElement*>(parent);
}

void ZtXMLio::text(const RWEString& data) {
  if (ztxml::parseTraceLevel() >= 2) ZtTraceStatic::output("ZtXMLio::text()", data.data());
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::text()", "Error: no current element", std::cerr);
    return;
  }
  if (rule_ == TRIMMED_PIECES) {
    current_->appendText(data);
  } else {
    run_.append(data.data(), data.length());
  }
}

void ZtXMLio::endTextRun() {
  if (run_.length() == 0) return;
  const bool keep = rule_ == DOCUMENT_AS_WRITTEN || !isCSpaceOnly(run_.data(), run_.length());
  if (keep && current_ != nullptr) current_->appendText(run_);
  run_.assign("", 0);
}

void ZtXMLio::placeMarkup(ZtXMLNode* node) {
  std::unique_ptr<ZtXMLNode> made(node);
  endTextRun();
  if (current_ != nullptr) {
    current_->appendChild(made.get());
  } else if (document() == nullptr) {
    return;  // outside a parse: nowhere to put it
  } else if (document()->getDocumentElement() == nullptr) {
    document()->appendBeforeRoot(made.get());
  } else {
    document()->appendAfterRoot(made.get());
  }
  made.release();
}

void ZtXMLio::comment(const RWEString& data) {
  if (rule_ == DOCUMENT_AS_WRITTEN) placeMarkup(new ZtXMLComment(nullptr, data));
}

void ZtXMLio::processingInstruction(const RWEString& target, const RWEString& data) {
  if (rule_ == DOCUMENT_AS_WRITTEN)
    placeMarkup(new ZtXMLProcessingInstruction(nullptr, target, data));
}

void ZtXMLio::xmlDeclaration(const RWEString& version, const RWEString& encoding, int standalone) {
  if (rule_ == DOCUMENT_AS_WRITTEN && document() != nullptr)
    document()->setXMLDeclaration(ztxml::XMLDeclaration{version, encoding, standalone});
}

void ZtXMLio::doctype(const RWEString& declaration) {
  if (rule_ == DOCUMENT_AS_WRITTEN && document() != nullptr) document()->setDoctype(declaration);
}

void ZtXMLio::CData(const RWEString& data) {
  if (ztxml::parseTraceLevel() >= 2) ZtTraceStatic::output("ZtXMLio::CData()", data.data());
  if (current_ == nullptr) {
    ZtTraceStatic::output("ZtXMLio::CData()", "Error: no current element", std::cerr);
    return;
  }
  endTextRun();
  // Appending keeps long runs of joined pieces linear.
  const int count = current_->getChildNodeCount();
  if (count > 0) {
    int last = count - 1;
    ZtXMLCharacterData* previous = current_->getCharacterData(last);
    // Text kept as written stays text: only the writer's cut is undone.
    const bool joins = previous != nullptr && (rule_ != DOCUMENT_AS_WRITTEN ||
                                               previous->isA() == ZtXMLCharacterData::myAtom);
    if (joins && continuesCDATA(previous->data, data)) {
      previous->appendData(data);
      return;
    }
  }
  current_->appendCharacterData(data);
}
