// The plain scanner judges as expat does: the bytes after the first line feed
// are a document (the first byte is left alone, so that fuzz_result's inputs
// serve here too), the bytes before it, after the first, a class name ("" for
// every class). Wherever the scanner reads the document, the parser reads it
// too, with the same events (names, attributes, text and CDATA runs), and the
// DATASET rows, schemas and columns read through the scanner are expat's;
// wherever the scanner refuses it by a rule of well-formedness, the parser
// refuses it too. The row reader, which takes the scanner where it can, ends
// with expat's verdict, message, line and column, after expat's rows. Read as
// a piece of content, the same bytes are judged as expat judges them inside an
// element, and a piece of DATA read by the answer core, scanner first, ends
// as through expat alone, with the same rows. The tree reader, which takes the
// scanner where it can, builds the tree, or gives the message, line and
// column, that a reader derived from it gets through expat alone.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLPlainScanner_p.h"
#include "io/ZtXMLio.h"
#include "result/DataSetBatch_p.h"
#include "result/DataSetCore_p.h"
#include "result/DataSetEvents_p.h"
#include "result/DataSetRowReader.h"
#include "tests/support/plain_events.h"
#include "tests/support/tree_picture.h"

using ztxml::PlainRule;

namespace {

// A derived reader: it always reads through the parser.
class ParserReader : public ZtXMLio {
 public:
  ParserReader() : ZtXMLio(nullptr) {}
};

// The tree reader's two paths build the same tree, or fail alike.
void checkTree(const RWEString& text) {
  RWEString error;
  std::uint64_t line = 0, column = 0;
  const std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromString(text, &error, &line, &column));
  ParserReader reader;
  const int parsed = reader.parse(text);
  const std::unique_ptr<ZtXMLDocument> document(parsed ? reader.document() : nullptr);
  if ((root != nullptr) != (parsed != 0)) std::abort();
  if (parsed) {
    if (picture(*root) != picture(*document->getDocumentElement())) std::abort();
  } else if (!(error == reader.errorMessage()) || line != reader.errorLine() ||
             column != reader.errorColumn()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  size_t end = 1;
  while (end < size && bytes[end] != '\n') ++end;
  if (end == size) return 0;
  const RWEString className(bytes + 1, end - 1);
  const std::string_view document(bytes + end + 1, size - end - 1);
  // Under a forced encoding the scanner gives up at once, and expat reads.
  const bool forced = ztxml::forcedEncoding() != nullptr;

  plain_events::ScannerEvents scanned;
  const PlainRule rule = ztxml::scanPlainDocument(document, scanned);
  plain_events::ParserEvents parsed;
  ZtXMLParser parser(parsed, ZtXMLParser::TREE_READING);
  const bool read = parser.parse(document, 1) != 0;
  if (!forced) {
    if (rule == PlainRule::READ && (!read || scanned.lines != parsed.lines)) std::abort();
    if (rule >= PlainRule::CHAR && read) std::abort();
  }

  // The same bytes as a piece of content: what expat reports of them inside
  // an element around them.
  plain_events::ScannerEvents pieceEvents;
  const PlainRule pieceRule = ztxml::scanPlainPiece(document, pieceEvents);
  if (!forced && (pieceRule == PlainRule::READ || pieceRule >= PlainRule::CHAR)) {
    plain_events::ParserEvents around;
    ZtXMLParser aroundParser(around, ZtXMLParser::TREE_READING);
    const bool aroundRead =
        aroundParser.parse("<around>" + std::string(document) + "</around>", 1) != 0;
    if (aroundRead != (pieceRule == PlainRule::READ)) std::abort();
    if (aroundRead && std::vector<std::string>(around.lines.begin() + 1, around.lines.end() - 1) !=
                          pieceEvents.lines) {
      std::abort();
    }
  }

  const ztxml::ClassSelection selection = className.length() == 0
                                              ? ztxml::ClassSelection::everyClass()
                                              : ztxml::ClassSelection::named(className);
  const RWEString text(document);
  checkTree(text);
  plain_events::DataSetLines expected;
  ztxml::DataSetColumnsByClass expectedColumns;
  const ztxml::DataSetReadEnd parsedEnd =
      ztxml::parseDataSet(text, selection, expected, expectedColumns);
  if (parsedEnd.parsed != read) std::abort();

  // The row reader, which scans first, ends as expat does, after the same rows.
  plain_events::DataSetLines readRows;
  ztxml::DataSetRowReader reader(className);
  reader.onSchema([&](ZtXMLElement& classElement) { readRows.classEnded(classElement); });
  const bool readerRead =
      reader.read(text, [&](const ztxml::DataSetRow& row) { readRows.row(row); });
  if (readerRead != parsedEnd.parsed || !(reader.errorMessage() == parsedEnd.error) ||
      reader.errorLine() != parsedEnd.errorLine || reader.errorColumn() != parsedEnd.errorColumn ||
      readRows.lines != expected.lines) {
    std::abort();
  }
  for (const auto& [name, classColumns] : expectedColumns) {
    const ztxml::DataSetColumnsByClass one{{name, classColumns}},
        byReader{{name, reader.columns(name)}};
    if (plain_events::columnLines(one) != plain_events::columnLines(byReader)) std::abort();
  }

  // A piece core reads the same bytes as a piece of DATA as expat reads them.
  const ztxml::DataSetPieceStart start{"", "|", 3, 7};
  const ztxml::DataSetColumnsByClass known;
  ztxml::DataSetBatch scannedBatch, parsedBatch;
  ztxml::DataSetCore scanning(selection, known, start), parsing(selection, known, start);
  const bool scannedPiece = scanning.readPiece(document, scannedBatch);
  parsing.read(document, false, parsedBatch);
  const bool parsedPiece = parsing.endPiece(parsedBatch);
  const ztxml::DataSetReadEnd a = scanning.end(), b = parsing.end();
  if (scannedPiece != parsedPiece || a.parsed != b.parsed || !(a.error == b.error) ||
      a.errorLine != b.errorLine || a.errorColumn != b.errorColumn ||
      plain_events::batchLines(scannedBatch) != plain_events::batchLines(parsedBatch)) {
    std::abort();
  }
  return 0;
}
