// ztxml dataset: CSV with a header row becomes a DATASET document.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "../../dataset/DataSetCreator.h"
#include "commands.h"
#include "input.h"

namespace {

const char kUsage[] =
    "usage: ztxml dataset --class NAME [--separator C] [--types T1,T2,...] [CSV|-]";

int usage(const std::string& complaint) { return usageError("dataset", complaint, kUsage); }

struct Record {
  int line;  // where the record starts
  std::vector<std::string> fields;
};

// RFC 4180 records; line ends may be CRLF or LF, and the last one is optional.
// Returns false with a message on a malformed quoted field.
bool parseCsv(const std::string& text, std::vector<Record>& records, std::string& complaint) {
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    Record record{line, {}};
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        const int opened = line;
        for (++i;; ++i) {
          if (i == text.size()) {
            complaint = "line " + std::to_string(opened) + ": unterminated quoted field";
            return false;
          }
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            text.compare(i, 2, "\r\n") != 0) {
          complaint = "line " + std::to_string(line) + ": text after a closing quote";
          return false;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
               text.compare(i, 2, "\r\n") != 0) {
          field += text[i++];
        }
      }
      record.fields.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      i += i < text.size() && text[i] == '\r' ? 2 : 1;
      ++line;
      break;
    }
    records.push_back(record);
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

}  // namespace

int cmdDataset(int argc, char** argv) {
  const char* file = nullptr;
  const char* className = nullptr;
  const char* separatorOption = "|";
  const char* typesOption = nullptr;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--class" || arg == "--separator" || arg == "--types") {
      if (i + 1 == argc) return usage(arg + " needs a value");
      const char* value = argv[++i];
      if (arg == "--class") className = value;
      if (arg == "--separator") separatorOption = value;
      if (arg == "--types") typesOption = value;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (file != nullptr) {
      return usage("more than one CSV file");
    } else {
      file = argv[i];
    }
  }
  if (className == nullptr) return usage("missing --class NAME");
  if (std::strlen(separatorOption) != 1) return usage("--separator takes one character");
  std::vector<DataSetClass::DataType> types;
  if (typesOption != nullptr) {
    for (const std::string& name : splitList(typesOption)) {
      const DataSetClass::DataType type = DataSetClass::typeForString(name.c_str());
      if (type == DataSetClass::UNKNOWN &&
          DataSetClass::_unknown_declaration_string.compareToSpecial(name.data(), name.size(),
                                                                     RWCString::ignoreCase) != 0) {
        return usage("unknown type '" + name +
                     "'; types are INT, LONG, FLOAT, DATE, TIME, STRING, RELATION, LIST, "
                     "INCOMPARABLE, UNKNOWN");
      }
      types.push_back(type);
    }
  }

  const char* source = file == nullptr ? "-" : file;
  std::ifstream stream;
  std::istream* in = openInput("dataset", source, stream);
  if (in == nullptr) return 1;
  const std::string csv((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
  std::vector<Record> records;
  std::string complaint;
  if (!parseCsv(csv, records, complaint)) {
    std::fprintf(stderr, "ztxml dataset: %s: %s\n", source, complaint.c_str());
    return 1;
  }
  if (records.empty()) {
    std::fprintf(stderr, "ztxml dataset: %s: no header row\n", source);
    return 1;
  }
  const std::vector<std::string>& header = records.front().fields;
  if (types.size() > header.size()) {
    return usage(std::to_string(types.size()) + " types for " + std::to_string(header.size()) +
                 " columns");
  }
  types.resize(header.size(), DataSetClass::STRING);

  DataSetCreator creator(separatorOption[0], DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* cls = creator.newClass(className);
  for (std::size_t c = 0; c < header.size(); ++c) {
    cls->addAttributeDef(RWEString(header[c].data(), header[c].size()), types[c]);
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    const Record& record = records[r];
    if (record.fields.size() != header.size()) {
      std::fprintf(stderr, "ztxml dataset: %s: line %d: %zu fields, the header has %zu\n", source,
                   record.line, record.fields.size(), header.size());
      return 1;
    }
    cls->startNewRow(RWEString(static_cast<int>(r), RWEString::formatInt));
    for (const std::string& value : record.fields) {
      cls->addData(RWEString(value.data(), value.size()));
    }
  }
  const RWEString document = creator.generateData(0);
  std::cout.write(document.data(), static_cast<std::streamsize>(document.length()));
  return std::cout.flush() ? 0 : 1;
}
