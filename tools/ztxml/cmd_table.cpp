// ztxml table: one class of a DATASET answer as aligned columns, as CSV or as
// JSON Lines. CSV and JSON are written as the rows are read; the aligned
// layout reads the answer twice, once for the columns' widths and once to
// print, so every layout holds only a row at a time.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "../../dataset/DataSetFormat.h"
#include "../../dom/ZtXMLElement.h"
#include "../../result/DataSetRowReader.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "output.h"
#include "progress.h"
#include "reports.h"
#include "rereadable_input.h"
#include "table_formats.h"
#include "text.h"

namespace format = ztxml::dataset;

namespace {

// The names of every class that the schema defines or the data uses, in the
// order met, once each.
class ClassNames {
 public:
  // Rows come by the million, mostly of the class the row before had.
  void note(const RWEString& name) {
    if (noted_ && name == last_) return;
    noted_ = true;
    last_ = name;
    if (seen_.insert(name.std()).second) names_.push_back(name.std());
  }
  bool has(const char* name) const { return seen_.count(name) != 0; }
  const std::vector<std::string>& all() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string> seen_;
  RWEString last_;  // noted last, once noted_
  bool noted_ = false;
};

std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
  return all;
}

enum class Layout { kAligned, kCsv, kJson };

struct TableOptions {
  const char* file = nullptr;
  const char* className = nullptr;
  const char* separator = nullptr;  // null: the document's, else the default
  Layout layout = Layout::kAligned;
  bool quiet = false;
  unsigned threads = 1;  // 0: the cores the process may run on
};

// The options of args in options; CommandLine::kRun, or the status to exit with.
int parseTableOptions(int argc, char** argv, TableOptions& options) {
  CommandLine line("table",
                   {{"class", "NAME", "the class whose objects become the rows"},
                    {"separator", "C", "the field separator (default: the document's)"},
                    {"csv", nullptr, "write CSV (RFC 4180) as the rows are read"},
                    {"json", nullptr, "write JSON Lines as the rows are read (empty fields null)"},
                    {"threads", "N", "read on N threads (default 1; 0: every core)"},
                    {"quiet", nullptr, kQuietHelp}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one FILE");
  if (line.operands().empty()) return line.usageError("missing FILE");
  if (line.given("csv") && line.given("json")) return line.usageError("--csv or --json, not both");
  options = {line.operands()[0], line.value("class"), line.value("separator"),
             line.given("csv")    ? Layout::kCsv
             : line.given("json") ? Layout::kJson
                                  : Layout::kAligned,
             line.given("quiet")};
  if (options.className == nullptr) return line.usageError("missing --class NAME");
  if (options.separator != nullptr && *options.separator == '\0') {
    return line.usageError("--separator takes at least one character");
  }
  if (const int status = line.threads(options.threads); status != CommandLine::kRun) return status;
  return CommandLine::kRun;
}

// Reads the rows of the wanted class from the answer, each split into the
// fields as the producer gave them.
class TableReader {
 public:
  // Views into the row's text, or into the reader's restored copy of a
  // field that held the separator's stand-in; valid during the call.
  using Fields = std::vector<std::string_view>;

  TableReader(const TableOptions& options, Progress& progress)
      : options_(options), progress_(progress), className_(options.className), reader_("") {
    reader_.onSchema(
        [this](ZtXMLElement& cls) { names_.note(cls.getAttribute(format::kNameAttr, 0)); });
    reader_.setThreads(options.threads);
  }

  // Calls onRow(fields, row) for each row of the class; true when the
  // answer read and holds the class, else false after the report.
  template <class OnRow>
  bool read(std::istream& in, OnRow&& onRow) {
    const bool read = reader_.read(in, [&](const ztxml::DataSetRow& row) {
      names_.note(row.className);
      if (!(row.className == className_)) return;
      split(row);
      progress_.addRow();
      onRow(fields_, row);
    });
    if (!read) {
      reportReaderError("table", options_.file, in, reader_.errorMessage(), reader_.errorLine(),
                        reader_.errorColumn());
      return false;
    }
    if (!names_.has(options_.className)) {
      complain("table", std::string("no class '") + options_.className + "' in " + options_.file +
                            (names_.all().empty() ? "; it holds no DATASET classes"
                                                  : "; classes: " + joined(names_.all())));
      return false;
    }
    return true;
  }

  // The schema's columns of the class as the last read met them.
  const std::vector<ztxml::DataSetColumn>& columns() const { return reader_.columns(className_); }

 private:
  // Into fields_, copying only the fields that hold the stand-in: rows come
  // by the million.
  void split(const ztxml::DataSetRow& row) {
    static const char kDefault[] = {format::kDefaultSeparator, '\0'};
    const std::string_view separator = options_.separator != nullptr     ? options_.separator
                                       : !row.announcedSeparator.empty() ? row.announcedSeparator
                                                                         : kDefault;
    const std::string_view text(row.text.data(), row.text.length());
    fields_.clear();
    // One search of the row spares one per field: few rows hold a stand-in.
    const bool standIns = text.find(format::kSeparatorStandIn) != std::string_view::npos;
    std::size_t restored = 0;
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(
          separator.size() == 1 ? text.find(separator[0], start) : text.find(separator, start),
          text.size());
      const std::string_view field = text.substr(start, end - start);
      if (standIns && field.find(format::kSeparatorStandIn) != std::string_view::npos) {
        fields_.push_back(restore(field, separator, restored++));
      } else {
        // From its parts: field copied whole stalls on the stores that made it.
        fields_.emplace_back(text.data() + start, end - start);
      }
      if (end == text.size()) break;
      start = end + separator.size();
    }
  }

  // field with each stand-in replaced by separator, in the n-th restored copy.
  std::string_view restore(std::string_view field, std::string_view separator, std::size_t n) {
    if (n == restored_.size()) restored_.emplace_back();
    std::string& copy = restored_[n];
    copy.clear();
    for (const char c : field) {
      if (c == format::kSeparatorStandIn) {
        copy.append(separator.data(), separator.size());
      } else {
        copy += c;
      }
    }
    return copy;
  }

  const TableOptions& options_;
  Progress& progress_;
  RWEString className_;
  ztxml::DataSetRowReader reader_;
  ClassNames names_;
  Fields fields_;
  std::deque<std::string> restored_;  // kept for their room; growing moves none
};

// The header of a streamed layout, fixed when the first row comes (or at the
// end, when none does): the schema's columns read by then, and unnamed
// columns for the first row's fields past them.
struct StreamedHeader {
  std::vector<std::string> names;
  std::vector<bool> numeric;  // INT, LONG and FLOAT columns

  StreamedHeader(const std::vector<ztxml::DataSetColumn>& columns, std::size_t fields) {
    for (const ztxml::DataSetColumn& column : columns) {
      names.push_back(column.name.std());
      const std::string& type = column.type.std();
      numeric.push_back(type == "INT" || type == "LONG" || type == "FLOAT");
    }
    names.resize(std::max(names.size(), fields));
    numeric.resize(names.size(), false);
  }
};

void writeCsvRecord(const TableReader::Fields& fields, std::size_t columns, PieceOutput& out) {
  for (std::size_t c = 0; c < fields.size(); ++c) {
    if (c > 0) out.append(',');
    writeCsvField(fields[c], out);
  }
  // Every record gets at least the header's fields, as CSV readers expect.
  for (std::size_t c = std::max<std::size_t>(fields.size(), 1); c < columns; ++c) out.append(',');
  out.append("\r\n");
}

// Keys: the column's name, or its number from 1 where it has none.
void writeJsonObject(const TableReader::Fields& fields, const StreamedHeader& header,
                     PieceOutput& out) {
  out.append('{');
  for (std::size_t c = 0; c < fields.size(); ++c) {
    if (c > 0) out.append(',');
    const bool named = c < header.names.size() && !header.names[c].empty();
    writeJsonString(named ? header.names[c] : std::to_string(c + 1), out);
    out.append(':');
    if (fields[c].empty()) {
      out.append("null");
    } else if (c < header.numeric.size() && header.numeric[c] && isJsonNumber(fields[c])) {
      out.append(fields[c]);
    } else {
      writeJsonString(fields[c], out);
    }
  }
  out.append("}\n");
}

// CSV or JSON Lines, each row written as it is read.
int runStreamed(const TableOptions& options, Progress& progress, PieceOutput& out) {
  std::ifstream file;
  std::istream* in = openInput("table", options.file, file);
  if (in == nullptr) return 1;
  progress.watch(*in);
  TableReader reader(options, progress);
  std::unique_ptr<StreamedHeader> header;
  const auto start = [&](const std::vector<ztxml::DataSetColumn>& columns, std::size_t fields) {
    header = std::make_unique<StreamedHeader>(columns, fields);
    if (options.layout == Layout::kCsv && !header->names.empty()) {
      const TableReader::Fields names(header->names.begin(), header->names.end());
      writeCsvRecord(names, names.size(), out);
    }
  };
  const bool read =
      reader.read(*in, [&](const TableReader::Fields& fields, const ztxml::DataSetRow& row) {
        const bool first = header == nullptr;
        if (first) start(row.columns, fields.size());
        if (options.layout == Layout::kCsv) {
          writeCsvRecord(fields, header->names.size(), out);
        } else {
          writeJsonObject(fields, *header, out);
        }
        // The first row goes at once, so that "| head" shows it at once.
        if (first) out.write();
        out.mayWrite();
      });
  if (read && header == nullptr) start(reader.columns(), 0);
  return read ? 0 : 1;
}

// Aligned columns: the first read finds the widths, the second prints.
int runAligned(const TableOptions& options, Progress& progress, PieceOutput& out) {
  RereadableInput input("table", options.file);
  std::istream* in = input.first();
  if (in == nullptr) return 1;
  progress.watch(*in);
  TableReader reader(options, progress);
  std::vector<std::size_t> widths;
  const auto widen = [&widths](std::size_t column, std::size_t width) {
    if (column >= widths.size()) widths.resize(column + 1, 0);
    widths[column] = std::max(widths[column], width);
  };
  if (!reader.read(*in, [&](const TableReader::Fields& fields, const ztxml::DataSetRow&) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
          widen(c, displayWidth(visibleField(fields[c])));
        }
      })) {
    return 1;
  }
  std::vector<std::string> cells;
  for (const ztxml::DataSetColumn& column : reader.columns()) cells.push_back(column.name.std());
  for (std::size_t c = 0; c < cells.size(); ++c) widen(c, displayWidth(cells[c]));
  // A class without members and without fields has nothing to show.
  if (widths.empty()) return 0;
  writeAlignedLine(cells, widths, out);
  cells.clear();
  for (std::size_t w : widths) cells.push_back(std::string(w, '-'));
  writeAlignedLine(cells, widths, out);
  in = input.second();
  if (in == nullptr) return 1;
  progress.watch(*in);
  const bool read =
      reader.read(*in, [&](const TableReader::Fields& fields, const ztxml::DataSetRow&) {
        cells.clear();
        for (const std::string_view field : fields) cells.push_back(visibleField(field));
        writeAlignedLine(cells, widths, out);
        out.mayWrite();
      });
  return read ? 0 : 1;
}

int runTable(const TableOptions& options) {
  Progress progress(options.quiet);
  PieceOutput out;
  return writingTo("table", out, [&] {
    return options.layout == Layout::kAligned ? runAligned(options, progress, out)
                                              : runStreamed(options, progress, out);
  });
}

}  // namespace

int cmdTable(int argc, char** argv) {
  TableOptions options;
  const int status = parseTableOptions(argc, argv, options);
  return status == CommandLine::kRun ? runTable(options) : status;
}
