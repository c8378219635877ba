// What the parser and the plain scanner hand over, and the DATASET parts read
// through either, as lines of text, so that two reads compare with one ==.
#ifndef ZTXML_TESTS_SUPPORT_PLAIN_EVENTS_H
#define ZTXML_TESTS_SUPPORT_PLAIN_EVENTS_H

#include <string>
#include <string_view>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLElement.h"
#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParserClient.h"
#include "io/ZtXMLPlainScanner_p.h"
#include "result/DataSetBatch_p.h"
#include "result/DataSetEvents_p.h"
#include "result/DataSetRowsToSink_p.h"

namespace plain_events {

// Copies by length, so a zero byte inside the string does not cut it short.
inline std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

// The leading blank lets callers append parts directly to a name, and the brackets make empty
// values and outer blanks visible, as in ' x=[]'.
inline std::string attributeText(std::string_view name, std::string_view value) {
  return " " + std::string(name) + "=[" + std::string(value) + "]";
}

// The parser's events under TREE_READING.
class ParserEvents : public ZtXMLParserClient {
 public:
  // Holds one line per event in order of arrival, so text delivered in two calls gives two lines
  // and does not equal the same text delivered in one.
  std::vector<std::string> lines;
  // Attributes keep the order of the list, so a different order makes a different line. An element
  // a with x='1' gives '<a x=[1]', and its end gives '/a'.
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    std::string line = "<" + str(name);
    for (int i = 0; i < attributes.entries(); ++i) {
      line += attributeText(str(attributes.name(i)), str(attributes.value(i)));
    }
    lines.push_back(line);
  }
  void endElement(const RWEString& name) override { lines.push_back("/" + str(name)); }
  void text(const RWEString& data) override { lines.push_back("text[" + str(data) + "]"); }
  void CData(const RWEString& data) override { lines.push_back("cdata[" + str(data) + "]"); }
};

// The scanner's, in the same lines.
class ScannerEvents : public ztxml::PlainScanClient {
 public:
  std::vector<std::string> lines;
  // The views are copied into the line, so the stored lines do not depend on the scanner's memory
  // after the call.
  void startElement(std::string_view name, const ztxml::PlainAttribute* attributes,
                    std::size_t count) override {
    std::string line = "<" + std::string(name);
    for (std::size_t i = 0; i < count; ++i) {
      line += attributeText(attributes[i].name, attributes[i].value);
    }
    lines.push_back(line);
  }
  void endElement(std::string_view name) override { lines.push_back("/" + std::string(name)); }
  void text(std::string_view text) override { lines.push_back("text[" + std::string(text) + "]"); }
  void cdata(std::string_view content) override {
    lines.push_back("cdata[" + std::string(content) + "]");
  }
};

inline std::string elementLine(const ZtXMLElement& element) {
  std::string line = str(element.getName());
  for (const ZtXMLAttr& attribute : element.attributes()) {
    line += attributeText(str(attribute.name), str(attribute.value));
  }
  return line;
}

// Shows the class and its direct child elements only, each child in braces: a CLASS named T with
// an INT ID gives 'schema CLASS Name=[T] {ID Type=[INT]}'.
inline std::string schemaLine(const ZtXMLElement& classElement) {
  std::string line = "schema " + elementLine(classElement);
  for (const ZtXMLElement& child : classElement.childElements()) {
    line += " {" + elementLine(child) + "}";
  }
  return line;
}

// The separator is written as its number, so an unprintable one still shows; ';' gives 59. The
// text comes last and unsplit, so separators inside it cannot be taken for the parts before it.
inline std::string rowLine(const ztxml::DataSetRow& row) {
  return "row " + str(row.className) + "|" + str(row.id) + "|" + str(row.parent) + "|" +
         str(row.modified) + "|" + std::to_string(static_cast<int>(row.separator)) + "|" +
         std::string(row.announcedSeparator) + "|" + std::to_string(row.columns.size()) + "|" +
         str(row.text);
}

// The rows of a batch, their fields split.
inline std::vector<std::string> batchLines(const ztxml::DataSetBatch& batch) {
  // These lines do not compare with those of rowLine, since the separator is written as text and
  // the fields are already split.
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const ztxml::DataSetBatchRow row = batch.row(i);
    std::string line = "row " + std::string(row.className) + "|" + std::string(row.id) + "|" +
                       std::string(row.parent) + "|" + std::string(row.modified) + "|" +
                       std::string(row.separator) + "|" + std::to_string(row.columns->size());
    // Field numbers run through the whole batch, so a row with firstField 4 and fieldCount 2 owns
    // fields 4 and 5. The count may differ from the number of columns printed before it.
    for (std::size_t k = 0; k < row.fieldCount; ++k) {
      line += "|" + std::string(batch.field(row.firstField + k));
    }
    lines.push_back(line);
  }
  return lines;
}

// The classes and rows a DATASET read hands over.
class DataSetLines : public ztxml::DataSetRowSink {
 public:
  // Classes and rows share one list, so a comparison also covers the order in which they arrive.
  std::vector<std::string> lines;
  // Turns the element into text during the call and keeps no reference to it.
  void classEnded(ZtXMLElement& classElement) override {
    lines.push_back(schemaLine(classElement));
  }
  void row(const ztxml::DataSetRow& row) override { lines.push_back(rowLine(row)); }
};

// Every class's columns, one line each.
inline std::vector<std::string> columnLines(const ztxml::DataSetColumnsByClass& columns) {
  std::vector<std::string> lines;
  // A class without columns still gives a line, and a column without a type ends in a bare colon.
  for (const auto& [name, classColumns] : columns) {
    std::string line = "columns " + str(name);
    for (const ztxml::DataSetColumn& column : classColumns) {
      line += " " + str(column.name) + ":" + str(column.type);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace plain_events

#endif  // ZTXML_TESTS_SUPPORT_PLAIN_EVENTS_H
