// The plain scanner judges as expat does: the bytes after the first line feed
// are a document (the first byte is left alone, so that fuzz_result's inputs
// serve here too), the bytes before it, after the first, a class name ("" for
// every class). Wherever the scanner reads the document, the parser reads it
// too, with the same events (names, attributes, text and CDATA runs), and the
// DATASET rows, schemas and columns read through the scanner are expat's;
// wherever the scanner refuses it by a rule of well-formedness, the parser
// refuses it too. The row reader, which takes the scanner where it can, ends
// with expat's verdict, message, line and column, after expat's rows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLElement.h"
#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "io/ZtXMLPlainScanner_p.h"
#include "result/DataSetEvents_p.h"
#include "result/DataSetRowReader.h"

namespace {

using ztxml::PlainRule;

std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

// Events as lines, from the parser and from the scanner alike.
class ParserEvents : public ZtXMLParserClient {
 public:
  std::vector<std::string> lines;
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    std::string line = "<" + str(name);
    for (int i = 0; i < attributes.entries(); ++i) {
      line += " " + str(attributes.name(i)) + "=[" + str(attributes.value(i)) + "]";
    }
    lines.push_back(line);
  }
  void endElement(const RWEString& name) override { lines.push_back("/" + str(name)); }
  void text(const RWEString& data) override { lines.push_back("t[" + str(data) + "]"); }
  void CData(const RWEString& data) override { lines.push_back("c[" + str(data) + "]"); }
};

class ScannerEvents : public ztxml::PlainScanClient {
 public:
  std::vector<std::string> lines;
  void startElement(std::string_view name, const ztxml::PlainAttribute* attributes,
                    std::size_t count) override {
    std::string line = "<" + std::string(name);
    for (std::size_t i = 0; i < count; ++i) {
      line += " " + std::string(attributes[i].name) + "=[" + std::string(attributes[i].value) + "]";
    }
    lines.push_back(line);
  }
  void endElement(std::string_view name) override { lines.push_back("/" + std::string(name)); }
  void text(std::string_view text) override { lines.push_back("t[" + std::string(text) + "]"); }
  void cdata(std::string_view content) override {
    lines.push_back("c[" + std::string(content) + "]");
  }
};

std::string elementLine(const ZtXMLElement& element) {
  std::string line = str(element.getName());
  for (const ZtXMLAttr& attribute : element.attributes()) {
    line += " " + str(attribute.name) + "=[" + str(attribute.value) + "]";
  }
  return line;
}

std::string schemaLine(const ZtXMLElement& classElement) {
  std::string line = "schema " + elementLine(classElement);
  for (const ZtXMLElement& child : classElement.childElements())
    line += " {" + elementLine(child) + "}";
  return line;
}

std::string rowLine(const ztxml::DataSetRow& row) {
  std::string line = "row " + str(row.className) + "|" + str(row.id) + "|" + str(row.parent) + "|" +
                     str(row.modified) + "|" + std::to_string(static_cast<int>(row.separator)) +
                     "|" + std::to_string(row.columns.size()) + "|" + str(row.text);
  return line;
}

std::string columnsLine(const RWEString& className,
                        const std::vector<ztxml::DataSetColumn>& columns) {
  std::string line = "columns " + str(className);
  for (const ztxml::DataSetColumn& column : columns)
    line += " " + str(column.name) + ":" + str(column.type);
  return line;
}

class ScannedRows : public ztxml::DataSetSink {
 public:
  std::vector<std::string> lines;
  void classEnded(ZtXMLElement& classElement) override {
    lines.push_back(schemaLine(classElement));
  }
  void row(const ztxml::DataSetRow& row) override { lines.push_back(rowLine(row)); }
};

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

  ScannerEvents scanned;
  const PlainRule rule = ztxml::scanPlainDocument(document, scanned);
  ParserEvents parsed;
  ZtXMLParser parser(parsed, ZtXMLParser::TREE_READING);
  const bool read = parser.parse(document, 1) != 0;
  if (!forced) {
    if (rule == PlainRule::READ && (!read || scanned.lines != parsed.lines)) std::abort();
    if (rule >= PlainRule::CHAR && read) std::abort();
  }

  const ztxml::ClassSelection selection = className.length() == 0
                                              ? ztxml::ClassSelection::everyClass()
                                              : ztxml::ClassSelection::named(className);
  const RWEString text(document);
  ScannedRows expected;
  ztxml::DataSetColumnsByClass expectedColumns;
  const ztxml::DataSetReadEnd parsedEnd =
      ztxml::parseDataSet(text, selection, expected, expectedColumns);
  if (parsedEnd.parsed != read) std::abort();

  // The row reader, which scans first, ends as expat does, after the same rows.
  std::vector<std::string> readRows;
  ztxml::DataSetRowReader reader(className);
  reader.onSchema(
      [&](ZtXMLElement& classElement) { readRows.push_back(schemaLine(classElement)); });
  const bool readerRead =
      reader.read(text, [&](const ztxml::DataSetRow& row) { readRows.push_back(rowLine(row)); });
  if (readerRead != parsedEnd.parsed || !(reader.errorMessage() == parsedEnd.error) ||
      reader.errorLine() != parsedEnd.errorLine || reader.errorColumn() != parsedEnd.errorColumn ||
      readRows != expected.lines) {
    std::abort();
  }

  ScannedRows scannedRows;
  ztxml::DataSetColumnsByClass columns;
  const PlainRule rowsRule = ztxml::scanDataSet(document, selection, scannedRows, columns);
  if (rowsRule != (forced ? PlainRule::ENCODING : rule)) std::abort();
  if (rowsRule != PlainRule::READ) return 0;
  if (scannedRows.lines != expected.lines || columns.size() != expectedColumns.size()) std::abort();
  for (const auto& [name, classColumns] : columns) {
    const auto found = expectedColumns.find(name);
    if (found == expectedColumns.end() ||
        columnsLine(name, classColumns) != columnsLine(name, found->second)) {
      std::abort();
    }
  }
  return 0;
}
