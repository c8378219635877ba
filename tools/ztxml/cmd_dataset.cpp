// ztxml dataset: CSV with a header row becomes a DATASET document. Nothing is
// written that would not read back as the CSV said: bytes that XML cannot
// carry, and bytes that reading would change, are refused where they stand.
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "../../dataset/DataSetCreator.h"
#include "../../dataset/DataSetFormat.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"
#include "text.h"

namespace format = ztxml::dataset;

namespace {

struct Record {
  std::size_t offset;  // where the record starts in the text
  std::vector<std::string> fields;
};

struct Fault {
  std::size_t offset;
  std::string reason;
};

// RFC 4180 records; line ends may be CRLF or LF, and the last one is optional.
// False with the fault on a malformed quoted field or on a byte that reads
// back otherwise: a carriage return (XML reading turns it into a line feed)
// and, in the rows, 0x7F (it stands for the separator there).
bool parseCsv(const std::string& text, std::vector<Record>& records, Fault& fault) {
  const std::size_t n = text.size();
  auto fail = [&](std::size_t at, const char* reason) {
    fault = {at, reason};
    return false;
  };
  auto lineEnd = [&](std::size_t at) {
    return text[at] == '\n' || text.compare(at, 2, "\r\n") == 0;
  };
  auto refused = [&](std::size_t at) -> const char* {
    if (text[at] == '\r') return "carriage return in a field; XML would read it as a line feed";
    if (text[at] == format::kSeparatorStandIn && !records.empty()) {
      return "byte 0x7F in a field; a row reads it as the separator";
    }
    return nullptr;
  };
  std::size_t i = 0;
  while (i < n) {
    Record record{i, {}};
    for (;;) {
      std::string field;
      if (i < n && text[i] == '"') {
        const std::size_t opened = i;
        for (++i;; ++i) {
          if (i == n) return fail(opened, "unterminated quoted field");
          if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          if (const char* reason = refused(i)) return fail(i, reason);
          field += text[i];
        }
        if (i < n && text[i] != ',' && !lineEnd(i)) return fail(i, "text after a closing quote");
      } else {
        for (; i < n && text[i] != ',' && !lineEnd(i); ++i) {
          if (const char* reason = refused(i)) return fail(i, reason);
          field += text[i];
        }
      }
      record.fields.push_back(std::move(field));
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      i += i < n && text[i] == '\r' ? 2 : 1;
      break;
    }
    records.push_back(std::move(record));
  }
  return true;
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// Why a row cannot carry c as its separator, or null when it can.
const char* unusableSeparator(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return "--separator takes one ASCII character";
  if (c == '\r') return "--separator cannot be a carriage return; XML reads it as a line feed";
  if (byte < 0x20 && c != '\t' && c != '\n') {
    return "--separator cannot be a control character; XML cannot carry it";
  }
  if (c == format::kSeparatorStandIn)
    return "--separator cannot be 0x7F; it stands for the separator in values";
  return nullptr;
}

struct DatasetOptions {
  const char* file = "-";
  const char* className = nullptr;
  char separator = format::kDefaultSeparator;
  std::vector<DataSetClass::DataType> types;
};

// The options of args in options; CommandLine::kRun, or the status to exit with.
int parseDatasetOptions(int argc, char** argv, DatasetOptions& options) {
  CommandLine line("dataset",
                   {{"class", "NAME", "the name of the class the rows belong to"},
                    {"separator", "C", "the field separator of the rows (default: |)"},
                    {"types", "T1,T2,...", "the columns' types, in order (default: STRING)"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one CSV file");
  options.file = line.operands().empty() ? "-" : line.operands()[0];
  options.className = line.value("class");
  if (options.className == nullptr) return line.usageError("missing --class NAME");
  const Unwritable bad = findUnwritable(options.className);
  if (bad.offset != std::string::npos) return line.usageError("--class NAME: " + bad.reason);
  if (const char* separator = line.value("separator")) {
    if (separator[0] == '\0' || separator[1] != '\0') {
      return line.usageError("--separator takes one ASCII character");
    }
    if (const char* reason = unusableSeparator(separator[0])) return line.usageError(reason);
    options.separator = separator[0];
  }
  if (const char* types = line.value("types")) {
    for (const std::string& name : splitList(types)) {
      const DataSetClass::DataType type = DataSetClass::typeForString(name.c_str());
      if (type == DataSetClass::UNKNOWN &&
          DataSetClass::_unknown_declaration_string.compareToSpecial(name.data(), name.size(),
                                                                     RWCString::ignoreCase) != 0) {
        return line.usageError("unknown type '" + name +
                               "'; types are INT, LONG, FLOAT, DATE, TIME, STRING, RELATION, "
                               "LIST, INCOMPARABLE, UNKNOWN");
      }
      options.types.push_back(type);
    }
  }
  return CommandLine::kRun;
}

int runDataset(const DatasetOptions& options) {
  const char* source = options.file;
  std::string csv;
  if (!readInput("dataset", source, csv)) return 1;
  // A byte order mark says UTF-8; it is not part of the first name.
  if (csv.compare(0, 3, "\xEF\xBB\xBF") == 0) csv.erase(0, 3);
  const Unwritable bad = findUnwritable(csv);
  if (bad.offset != std::string::npos) {
    reportAt(source, csv, bad.offset, bad.reason);
    return 1;
  }
  std::vector<Record> records;
  Fault fault;
  if (!parseCsv(csv, records, fault)) {
    reportAt(source, csv, fault.offset, fault.reason);
    return 1;
  }
  if (records.empty()) {
    reportAt(source, 1, 1, "no header row");
    return 1;
  }
  const std::vector<std::string>& header = records.front().fields;
  if (options.types.size() > header.size()) {
    reportAt(source, 1, 1,
             std::to_string(options.types.size()) + " types for " + std::to_string(header.size()) +
                 " columns");
    return 1;
  }
  std::vector<DataSetClass::DataType> types = options.types;
  types.resize(header.size(), DataSetClass::STRING);

  DataSetCreator creator(options.separator, DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* cls = creator.newClass(options.className);
  for (std::size_t c = 0; c < header.size(); ++c) {
    cls->addAttributeDef(RWEString(header[c].data(), header[c].size()), types[c]);
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    if (record.fields.size() != header.size()) {
      reportAt(source, csv, record.offset,
               std::to_string(record.fields.size()) + " fields, the header has " +
                   std::to_string(header.size()));
      return 1;
    }
    cls->startNewRow(RWEString(static_cast<int>(r), RWEString::formatInt));
    for (const std::string& value : record.fields) {
      cls->addData(RWEString(value.data(), value.size()));
    }
  }
  const RWEString document = creator.generateData(0);
  std::cout.write(document.data(), static_cast<std::streamsize>(document.length()));
  return finishOutput("dataset");
}

}  // namespace

int cmdDataset(int argc, char** argv) {
  DatasetOptions options;
  const int status = parseDatasetOptions(argc, argv, options);
  return status == CommandLine::kRun ? runDataset(options) : status;
}
