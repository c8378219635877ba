// Fills a DataSetCreator from the input, writes its DATASET text and reads it
// back: every class must give back, row by row and field by field, the values
// put in (a separator inside a value as the byte 0x7F, a null value as an
// empty field), with the rows a truncation limit keeps and the truncation
// class counting the others.
// Input: the separator byte, a flags byte (bit 0 special members, bit 1 a
// truncation limit given by the next byte), then commands, each a byte: 0 a
// class (a length byte and its name follow; an empty name takes the default
// name), 1 a row, 2 a value (a length byte and the value follow), 3 a null.
// Values and names are text of the characters XML carries unchanged in
// character data and attribute values (bytes outside it are mapped into it);
// a separator that reading would change is refused with ZtException, and one
// from 0x80 up reads back only where the reading encoding is 8-bit, so the
// separator is taken from the low seven bits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "foundation/RWEStringCollection.h"
#include "foundation/ZtException.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/XMLQueryResult.h"

namespace {

using Row = std::vector<std::string>;

struct Input {
  const uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  std::string text() {
    std::size_t length = byte();
    if (length > size - at) length = size - at;
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
      const uint8_t b = data[at++];
      const bool kept = (b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n';
      out += kept ? static_cast<char>(b) : static_cast<char>('a' + b % 26);
    }
    return out;
  }
};

// A field value as a row holds it.
std::string asStored(std::string value, char separator) {
  for (char& c : value) c = c == separator ? '\x7f' : c;
  return value;
}

struct Written {
  std::string name;
  std::vector<Row> rows;
};

std::vector<Row> readBack(const SmartPtr<ZtXMLElement>& document, const std::string& name,
                          char separator) {
  XMLQueryResult table(nullptr, document, RWEString(name), separator, RWEStringCollection::NONE);
  std::vector<Row> rows;
  for (int r = 0; r < table.rowCount(); ++r) {
    Row row;
    const RWEStringCollection& fields = table.row(r);
    for (std::size_t f = 0; f < fields.entries(); ++f) {
      row.push_back(fields.getString(static_cast<int>(f)).std());
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  // Bytes from 0x80 read back only under an 8-bit reading encoding.
  const char separator = static_cast<char>(in.byte() & 0x7f);
  const uint8_t flags = in.byte();
  const int limit = (flags & 2) != 0 ? in.byte() : 0;
  std::unique_ptr<DataSetCreator> creator;
  try {
    creator.reset(new DataSetCreator(separator, DataContent::SCHEMA_AND_DATA, (flags & 1) != 0));
  } catch (const ZtException&) {
    return 0;  // a separator that could not be read back
  }
  std::vector<Written> written;
  DataSetClass* current = nullptr;
  while (in.more() && written.size() < 64) {
    switch (in.byte() % 4) {
      case 0:
        current = creator->newClass(RWEString(in.text()));
        current->addAttributeDef("Value", DataSetClass::STRING);
        written.push_back({current->className().std(), {}});
        break;
      case 1:
        if (current == nullptr) break;
        current->startNewRow(RWEString(std::to_string(written.back().rows.size())));
        written.back().rows.emplace_back();
        break;
      case 2:
      case 3: {
        const bool null = data[in.at - 1] % 4 == 3;
        std::string value = null ? std::string() : in.text();
        if (current == nullptr || written.back().rows.empty()) break;
        if (null) {
          current->addNull();
        } else {
          current->addData(RWEString(value));
        }
        written.back().rows.back().push_back(asStored(value, separator));
        break;
      }
    }
  }

  // What the limit keeps: rows in creation order up to the budget.
  int total = 0;
  for (const Written& w : written) total += static_cast<int>(w.rows.size());
  const bool truncated = limit > 0 && total > limit;
  std::map<std::string, std::vector<Row>> expected;
  int budget = truncated ? limit : total;
  for (const Written& w : written) {
    std::vector<Row>& rows = expected[w.name];
    for (const Row& row : w.rows) {
      if (budget == 0) break;
      --budget;
      rows.push_back(row.empty() ? Row{""} : row);
    }
  }
  if (truncated) {  // its block comes first in the data
    std::vector<Row>& rows = expected["Discarded_DataSet_Objects"];
    rows.insert(rows.begin(), Row{asStored(std::to_string(total - limit), separator)});
  }

  bool holdsDelete = separator == '\x7f';
  for (const auto& [name, rows] : expected) {
    for (const Row& row : rows) {
      for (const std::string& field : row) holdsDelete |= field.find('\x7f') != std::string::npos;
    }
  }
  std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromString(creator->generateData(limit), nullptr));
  if (!root) {
    // The family's own encodings refuse the byte 0x7F that stands for a
    // separator inside a value; any other document must read.
    const char* forced = std::getenv("ZT_XML_ENCODING");
    const bool refusesDelete = forced != nullptr && std::strncmp(forced, "ZT-", 3) == 0;
    if (refusesDelete && holdsDelete) return 0;
    std::abort();
  }
  std::unique_ptr<ZtXMLElement> answer(new ZtXMLElement(nullptr, "ANSWER"));
  answer->appendChild(root.release());
  const SmartPtr<ZtXMLElement> document(answer.release());
  for (const auto& [name, rows] : expected) {
    if (readBack(document, name, separator) != rows) std::abort();
  }
  return 0;
}
