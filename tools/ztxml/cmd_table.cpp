// ztxml table: one class of a DATASET answer as an aligned table or as CSV.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../dataset/DataSetFormat.h"
#include "../../dom/ZtXMLElement.h"
#include "../../foundation/RWEStringCollection.h"
#include "../../result/DataSetRowReader.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"
#include "text.h"

namespace format = ztxml::dataset;

namespace {

// The names of every class that the schema defines or the data uses, in the
// order met, once each.
class ClassNames {
 public:
  void note(const RWEString& name) {
    if (seen_.insert(name.std()).second) names_.push_back(name.std());
  }
  bool has(const char* name) const { return seen_.count(name) != 0; }
  const std::vector<std::string>& all() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string> seen_;
};

std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
  return all;
}

// Line breaks and tabs would break the alignment: they are shown escaped.
std::string visible(const std::string& value) {
  std::string shown;
  for (char c : value) {
    switch (c) {
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      default:
        shown += c;
    }
  }
  return shown;
}

using Line = std::vector<std::string>;

// lines: the header first. A line keeps its own cells; it is padded to columns
// only as it is printed, so a short line costs nothing for a wide table.
void printAligned(const std::vector<Line>& lines, std::size_t columns) {
  std::vector<std::size_t> widths(columns, 0);
  for (const Line& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      widths[c] = std::max(widths[c], displayWidth(line[c]));
    }
  }
  // Padding is owed until a cell with text follows, so no line ends in blanks.
  auto print = [&](const Line& cells) {
    std::string out;
    std::size_t owed = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) owed += 2;
      if (!cells[c].empty()) {
        out.append(owed, ' ');
        out += cells[c];
        owed = 0;
      }
      owed += widths[c] - displayWidth(cells[c]);
    }
    std::cout << out << '\n';
  };
  Line rule;
  for (std::size_t w : widths) rule.push_back(std::string(w, '-'));
  print(lines.front());
  print(rule);
  for (std::size_t i = 1; i < lines.size(); ++i) print(lines[i]);
}

std::string csvField(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Every record gets columns fields, as CSV readers expect.
void printCsv(const std::vector<Line>& lines, std::size_t columns) {
  for (const Line& line : lines) {
    std::string out;
    for (std::size_t c = 0; c < line.size(); ++c) out += (c > 0 ? "," : "") + csvField(line[c]);
    out.append(columns - std::max<std::size_t>(line.size(), 1), ',');
    std::cout << out << "\r\n";
  }
}

struct TableOptions {
  const char* file = nullptr;
  const char* className = nullptr;
  const char* separator = nullptr;  // null: the document's, else the default
  bool csv = false;
};

// The options of args in options; CommandLine::kRun, or the status to exit with.
int parseTableOptions(int argc, char** argv, TableOptions& options) {
  CommandLine line("table", {{"class", "NAME", "the class whose objects become the rows"},
                             {"separator", "C", "the field separator (default: the document's)"},
                             {"csv", nullptr, "write CSV (RFC 4180) instead of aligned columns"}});
  if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
  if (line.operands().size() > 1) return line.usageError("more than one FILE");
  if (line.operands().empty()) return line.usageError("missing FILE");
  options = {line.operands()[0], line.value("class"), line.value("separator"), line.given("csv")};
  if (options.className == nullptr) return line.usageError("missing --class NAME");
  if (options.separator != nullptr && std::strlen(options.separator) != 1) {
    return line.usageError("--separator takes one character");
  }
  return CommandLine::kRun;
}

// The answer is read row by row from the parser, so only the cells to print are held.
int runTable(const TableOptions& options) {
  const char* file = options.file;
  const RWEString className = options.className;
  std::ifstream stream;
  std::istream* in = openInput("table", file, stream);
  if (in == nullptr) return 1;
  ClassNames names;
  std::vector<Line> lines(1);
  std::size_t columns = 0;
  ztxml::DataSetRowReader reader("");  // every class, for the names
  reader.onSchema(
      [&names](ZtXMLElement& cls) { names.note(cls.getAttribute(format::kNameAttr, 0)); });
  const bool read = reader.read(*in, [&](const ztxml::DataSetRow& row) {
    names.note(row.className);
    if (!(row.className == className)) return;
    char separator = row.separator != '\0' ? row.separator : format::kDefaultSeparator;
    if (options.separator != nullptr) separator = options.separator[0];
    RWEStringCollection fields;
    fields.split(row.text, RWEStringCollection::NONE, separator);
    Line line;
    for (std::size_t c = 0; c < fields.entries(); ++c) {
      // The field as the producer gave it.
      const std::string value =
          format::restoredField(fields.getString(static_cast<int>(c)), separator).std();
      line.push_back(options.csv ? value : visible(value));
    }
    // Fields past the schema's columns get columns with an empty name.
    columns = std::max(columns, line.size());
    lines.push_back(std::move(line));
  });
  if (!read) {
    reportReaderError("table", file, *in, reader.errorMessage(), reader.errorLine(),
                      reader.errorColumn());
    return 1;
  }
  if (!names.has(options.className)) {
    complain("table", std::string("no class '") + options.className + "' in " + file +
                          (names.all().empty() ? "; it holds no DATASET classes"
                                               : "; classes: " + joined(names.all())));
    return 1;
  }
  for (const ztxml::DataSetColumn& column : reader.columns(className)) {
    lines[0].push_back(column.name.std());
  }
  columns = std::max(columns, lines[0].size());
  // A class without members and without fields has nothing to show.
  if (columns > 0 && options.csv) printCsv(lines, columns);
  if (columns > 0 && !options.csv) printAligned(lines, columns);
  return finishOutput("table");
}

}  // namespace

int cmdTable(int argc, char** argv) {
  TableOptions options;
  const int status = parseTableOptions(argc, argv, options);
  return status == CommandLine::kRun ? runTable(options) : status;
}
