// ztxml dataset: CSV with a header row becomes a DATASET document. Nothing is
// written that would not read back as the CSV said: bytes that XML cannot
// carry, bytes that reading would change and values not of their column's
// type are refused where they stand. The CSV is read twice, once to judge it
// and count its records (the count precedes the rows), once to write, so any
// size passes in the memory of one record.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "../../dataset/DataSetCreator.h"
#include "../../dataset/DataSetFormat.h"
#include "../../foundation/DataBuffer.h"
#include "command_line.h"
#include "commands.h"
#include "csv_reader.h"
#include "output.h"
#include "progress.h"
#include "reports.h"
#include "rereadable_input.h"
#include "text.h"

namespace format = ztxml::dataset;

namespace {

// Empty items are kept: "INT,,DATE" gives three, the middle one empty. For the last item the
// length passed to substr is larger than what remains, and substr cuts it off there.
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
  char delimiter = ',';
  std::vector<DataSetClass::DataType> types;
  bool quiet = false;
};

// The CSV's delimiter that value names: one ASCII character, or "tab";
// false, with why not in complaint.
bool readDelimiter(const char* value, char& delimiter, std::string& complaint) {
  if (std::strcmp(value, "tab") == 0) value = "\t";
  const unsigned char c = static_cast<unsigned char>(value[0]);
  if (c == '\0' || value[1] != '\0' || c >= 0x80) {
    complaint = "--delimiter takes one ASCII character, or 'tab'";
  } else if (c == '"' || c == '\r' || c == '\n') {
    complaint = "--delimiter cannot be a quote or a line end";
  } else {
    delimiter = static_cast<char>(c);
    return true;
  }
  return false;
}

// The options of args in options; CommandLine::kRun, or the status to exit with.
int parseDatasetOptions(int argc, char** argv, DatasetOptions& options) {
  CommandLine line("dataset",
                   {{"class", "NAME", "the name of the class the rows belong to"},
                    {"separator", "C", "the field separator of the rows (default: |)"},
                    {"delimiter", "C", "the CSV's field delimiter, or 'tab' (default: ,)"},
                    {"types", "T1,T2,...", "the columns' types, in order (default: STRING)"},
                    {"quiet", nullptr, kQuietHelp}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one CSV file");
  options.file = line.operands().empty() ? "-" : line.operands()[0];
  options.className = line.value("class");
  if (options.className == nullptr) return line.usageError("missing --class NAME");
  if (options.className[0] == '\0') return line.usageError("--class NAME: a class needs a name");
  const Unwritable bad = findUnwritable(options.className);
  if (bad.offset != std::string::npos) return line.usageError("--class NAME: " + bad.reason);
  if (const char* separator = line.value("separator")) {
    if (separator[0] == '\0' || separator[1] != '\0') {
      return line.usageError("--separator takes one ASCII character");
    }
    if (const char* reason = unusableSeparator(separator[0])) return line.usageError(reason);
    options.separator = separator[0];
  }
  if (const char* delimiter = line.value("delimiter")) {
    std::string complaint;
    if (!readDelimiter(delimiter, options.delimiter, complaint)) return line.usageError(complaint);
  }
  options.quiet = line.given("quiet");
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

// Whether value is a decimal integer, with an optional sign, from least to most.
bool isIntegerIn(const std::string& value, long long least, long long most) {
  const std::size_t digits = value[0] == '+' || value[0] == '-' ? 1 : 0;
  if (digits == value.size() ||
      value.find_first_not_of("0123456789", digits) != std::string::npos) {
    return false;
  }
  errno = 0;
  const long long n = std::strtoll(value.c_str(), nullptr, 10);
  return errno == 0 && n >= least && n <= most;
}

// Whether value is a finite decimal number: no blanks, hexadecimal, infinity or NaN.
bool isDecimalNumber(const std::string& value) {
  if (value.find_first_not_of("0123456789+-.eE") != std::string::npos ||
      value.find_first_of("0123456789") == std::string::npos) {
    return false;
  }
  char* end = nullptr;
  const double x = std::strtod(value.c_str(), &end);
  return *end == '\0' && std::isfinite(x);
}

// What value would have to be in a column of type ("an INT"), or null when it
// is; an empty value is null in any column.
const char* notOfType(const std::string& value, DataSetClass::DataType type) {
  if (value.empty()) return nullptr;
  switch (type) {
    case DataSetClass::INT:
      return isIntegerIn(value, INT32_MIN, INT32_MAX) ? nullptr : "an INT";
    case DataSetClass::LONG:
      return isIntegerIn(value, LLONG_MIN, LLONG_MAX) ? nullptr : "a LONG";
    case DataSetClass::FLOAT:
      return isDecimalNumber(value) ? nullptr : "a FLOAT";
    default:
      return nullptr;
  }
}

// Reports what stopped csv; false.
bool reportCsvFailure(const char* source, const CsvReader& csv) {
  if (!csv.readError().empty()) {
    complain("dataset", std::string("cannot read '") + source + "': " + csv.readError());
  } else {
    reportAt(source, csv.faultAt().line, csv.faultAt().column, csv.fault());
  }
  return false;
}

// The first read: the header's names, and every record judged and counted;
// false after the report.
bool judge(const DatasetOptions& options, std::istream& in, Progress& progress,
           std::vector<std::string>& header, std::vector<DataSetClass::DataType>& types,
           int& records) {
  const char* source = options.file;
  CsvReader csv(in, options.delimiter);
  if (!csv.next(header)) {
    if (csv.failed()) return reportCsvFailure(source, csv);
    reportAt(source, 1, 1, "no header row");
    return false;
  }
  if (options.types.size() > header.size()) {
    reportAt(source, 1, 1,
             std::to_string(options.types.size()) + " types for " + std::to_string(header.size()) +
                 " columns");
    return false;
  }
  types = options.types;
  types.resize(header.size(), DataSetClass::STRING);
  std::vector<std::string> fields;
  for (records = 0; csv.next(fields); ++records) {
    if (fields.size() != header.size()) {
      const TextPosition at = csv.recordStart();
      reportAt(source, at.line, at.column,
               std::to_string(fields.size()) + " fields, the header has " +
                   std::to_string(header.size()));
      return false;
    }
    for (std::size_t c = 0; c < fields.size(); ++c) {
      if (const char* type = notOfType(fields[c], types[c])) {
        const TextPosition at = csv.fieldStart(c);
        reportAt(source, at.line, at.column,
                 "'" + fields[c] + "' is not " + type + " (column '" + header[c] + "')");
        return false;
      }
    }
    if (records == INT_MAX) {
      reportAt(source, csv.recordStart().line, 1,
               "more than " + std::to_string(INT_MAX) + " records, the most a class holds");
      return false;
    }
    progress.addRow();
  }
  return !csv.failed() || reportCsvFailure(source, csv);
}

// The rows in batches, each written and dropped before the next is read.
const int kBatchRows = 1024;

int runDataset(const DatasetOptions& options) {
  const char* source = options.file;
  RereadableInput input("dataset", source);
  std::istream* in = input.first();
  if (in == nullptr) return 1;
  Progress progress(options.quiet);
  progress.watch(*in);
  std::vector<std::string> header;
  std::vector<DataSetClass::DataType> types;
  int records = 0;
  if (!judge(options, *in, progress, header, types, records)) return 1;
  in = input.second();
  if (in == nullptr) return 1;
  progress.watch(*in);

  DataSetCreator creator(options.separator, DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* cls = creator.newClass(options.className);
  for (std::size_t c = 0; c < header.size(); ++c) {
    cls->addAttributeDef(RWEString(header[c].data(), header[c].size()), types[c]);
  }
  CsvReader csv(*in, options.delimiter);
  std::vector<std::string> fields;
  PieceOutput out;
  return writingTo("dataset", out, [&] {
    out.append(creator.generateDataStart().std());
    DataBuffer rows(std::size_t{1} << 16);
    cls->generateRowComment(rows, records);
    csv.next(fields);  // the header
    for (int r = 1; r <= records; ++r) {
      // The input was judged whole, so only a file changed since fails here.
      if (!csv.next(fields)) return reportCsvFailure(source, csv), 1;
      cls->startNewRow(RWEString(r, RWEString::formatInt));
      for (const std::string& value : fields) cls->addData(RWEString(value.data(), value.size()));
      if (r % kBatchRows == 0 || r == records) {
        cls->generateObjectStrings(rows, 1);
        cls->clearRows();
        out.append(std::string_view(rows.data(), rows.size()));
        rows.clear();
        out.mayWrite();
      }
    }
    out.append(std::string_view(rows.data(), rows.size()));
    out.append(creator.generateDataEnd().std());
    return 0;
  });
}

}  // namespace

// Any status other than kRun is already the exit status, and the CSV is then not read at all.
int cmdDataset(int argc, char** argv) {
  DatasetOptions options;
  const int status = parseDatasetOptions(argc, argv, options);
  return status == CommandLine::kRun ? runDataset(options) : status;
}
