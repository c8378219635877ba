// ztxml table: one class of a DATASET answer as an aligned table or as CSV.
#include <algorithm>
#include <cstdio>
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
#include "commands.h"
#include "input.h"

namespace {

const char kUsage[] = "usage: ztxml table FILE --class NAME [--separator C] [--csv]";

int usage(const std::string& complaint) { return usageError("table", complaint, kUsage); }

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

// Width on a terminal, counting UTF-8 sequences as one character each.
std::size_t width(const std::string& value) {
  return static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// lines: the header first; every line has the same number of cells.
void printAligned(const std::vector<std::vector<std::string>>& lines) {
  std::vector<std::size_t> widths(lines.front().size(), 0);
  for (const auto& line : lines) {
    for (std::size_t c = 0; c < line.size(); ++c) widths[c] = std::max(widths[c], width(line[c]));
  }
  auto print = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += "  ";
      out += cells[c];
      out.append(widths[c] - width(cells[c]), ' ');
    }
    out.erase(out.find_last_not_of(' ') + 1);
    std::cout << out << '\n';
  };
  std::vector<std::string> rule;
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

void printCsv(const std::vector<std::vector<std::string>>& lines) {
  for (const auto& line : lines) {
    std::string out;
    for (std::size_t c = 0; c < line.size(); ++c) out += (c > 0 ? "," : "") + csvField(line[c]);
    std::cout << out << "\r\n";
  }
}

}  // namespace

int cmdTable(int argc, char** argv) {
  const char* file = nullptr;
  const char* className = nullptr;
  const char* separatorOption = nullptr;
  bool csv = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--class" || arg == "--separator") {
      if (i + 1 == argc) return usage(arg + " needs a value");
      (arg == "--class" ? className : separatorOption) = argv[++i];
    } else if (arg == "--csv") {
      csv = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else if (file != nullptr) {
      return usage("more than one FILE");
    } else {
      file = argv[i];
    }
  }
  if (file == nullptr) return usage("missing FILE");
  if (className == nullptr) return usage("missing --class NAME");
  if (separatorOption != nullptr && std::strlen(separatorOption) != 1) {
    return usage("--separator takes one character");
  }

  std::ifstream stream;
  std::istream* in = openInput("table", file, stream);
  if (in == nullptr) return 1;
  RWEString error;
  std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromStream(*in, &error));
  if (!root) {
    std::fprintf(stderr, "ztxml table: %s: %s\n", file, error.data());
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
    if (names.empty()) {
      std::fprintf(stderr, "ztxml table: no class '%s' in %s; it holds no DATASET classes\n",
                   className, file);
    } else {
      std::fprintf(stderr, "ztxml table: no class '%s' in %s; classes: %s\n", className, file,
                   joined(names).c_str());
    }
    return 1;
  }
  char separator = '|';
  if (separatorOption != nullptr) {
    separator = separatorOption[0];
  } else if (const ZtXMLElement* dataset = root->getNamedElement("DATASET")) {
    const RWEString& announced = dataset->getAttribute("Separator", 0);
    if (announced.length() == 1) separator = announced.data()[0];
  }

  const SmartPtr<ZtXMLElement> document(root.release());
  XMLQueryResult table(nullptr, document, className, separator, RWEStringCollection::NONE);
  std::vector<std::vector<std::string>> lines(1);
  for (int c = 0; c < table.columnCount(); ++c) lines[0].push_back(table.columnName(c).std());
  std::size_t columns = lines[0].size();
  for (int r = 0; r < table.rowCount(); ++r) {
    const RWEStringCollection& fields = table.row(r);
    std::vector<std::string> line;
    for (std::size_t c = 0; c < fields.entries(); ++c) {
      const std::string value = restored(fields.getString(static_cast<int>(c)), separator);
      line.push_back(csv ? value : visible(value));
    }
    columns = std::max(columns, line.size());
    lines.push_back(line);
  }
  // Fields past the schema's columns get columns with an empty name.
  for (auto& line : lines) line.resize(columns);
  // A class without members and without fields has nothing to show.
  if (columns > 0 && csv) printCsv(lines);
  if (columns > 0 && !csv) printAligned(lines);
  return std::cout.flush() ? 0 : 1;
}
