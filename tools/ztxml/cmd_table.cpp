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

#include "../../dom/ZtXMLElement.h"
#include "../../foundation/RWOrdered.h"
#include "../../io/SmartPtr.h"
#include "../../io/ZtXMLio.h"
#include "../../result/XMLQueryResult.h"
#include "command_line.h"
#include "commands.h"
#include "files.h"
#include "reports.h"
#include "text.h"

namespace {

// The names of every class that the schema defines or the data uses, in
// document order, once each.
std::vector<std::string> classNames(const ZtXMLElement& holder) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  const struct {
    const char* path;
    const char* attribute;
  } places[] = {{"DATASET.SCHEMA.CLASS", "Name"}, {"DATASET.DATA.OBJECT", "Class"}};
  for (const auto& place : places) {
    const RWOrdered found = holder.getNamedElements(place.path);
    for (std::size_t i = 0; i < found.entries(); ++i) {
      const std::string name =
          static_cast<const ZtXMLElement*>(found[i])->getAttribute(place.attribute, 0).std();
      if (seen.insert(name).second) names.push_back(name);
    }
  }
  return names;
}

std::string joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
  return all;
}

// The field as the producer gave it: 0x7F stands for the separator.
std::string restored(const RWEString& field, char separator) {
  return field.transpose('\x7f', separator).std();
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
  const char* separator = nullptr;  // null: the document's, else '|'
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

int runTable(const TableOptions& options) {
  const char* file = options.file;
  const char* className = options.className;
  std::ifstream stream;
  std::istream* in = openInput("table", file, stream);
  if (in == nullptr) return 1;
  RWEString error;
  std::uint64_t errorLine = 0, errorColumn = 0;
  std::unique_ptr<ZtXMLElement> root(
      ZtXMLio::elementFromStream(*in, &error, &errorLine, &errorColumn));
  if (!root) {
    reportXmlError(file, error, errorLine, errorColumn);
    return 1;
  }
  // The readers look for DATASET among the children of the element they get.
  if (root->getName() == "DATASET") {
    std::unique_ptr<ZtXMLElement> holder(new ZtXMLElement(nullptr, "ANSWER"));
    holder->appendChild(root.get());
    root.release();
    root = std::move(holder);
  }
  const std::vector<std::string> names = classNames(*root);
  if (std::find(names.begin(), names.end(), className) == names.end()) {
    complain("table",
             std::string("no class '") + className + "' in " + file +
                 (names.empty() ? "; it holds no DATASET classes" : "; classes: " + joined(names)));
    return 1;
  }
  char separator = '|';
  if (options.separator != nullptr) {
    separator = options.separator[0];
  } else if (const ZtXMLElement* dataset = root->getNamedElement("DATASET")) {
    const RWEString& announced = dataset->getAttribute("Separator", 0);
    if (announced.length() == 1) separator = announced.data()[0];
  }

  const SmartPtr<ZtXMLElement> document(root.release());
  XMLQueryResult table(nullptr, document, className, separator, RWEStringCollection::NONE);
  std::vector<Line> lines(1);
  for (int c = 0; c < table.columnCount(); ++c) lines[0].push_back(table.columnName(c).std());
  std::size_t columns = lines[0].size();
  for (int r = 0; r < table.rowCount(); ++r) {
    const RWEStringCollection& fields = table.row(r);
    Line line;
    for (std::size_t c = 0; c < fields.entries(); ++c) {
      const std::string value = restored(fields.getString(static_cast<int>(c)), separator);
      line.push_back(options.csv ? value : visible(value));
    }
    // Fields past the schema's columns get columns with an empty name.
    columns = std::max(columns, line.size());
    lines.push_back(std::move(line));
  }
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
