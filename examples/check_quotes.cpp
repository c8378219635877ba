// Checks that every C++ block of the documentation is a quote of an example
// program that the build compiles and runs. A block is introduced by the line
//   <!-- quote: examples/FILE.cpp REGION -->
// and must equal the lines between "// [REGION]" and "// [/REGION]" in FILE,
// less their common indentation. Usage: example_quotes SOURCE_ROOT
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The region's lines without their common indentation; false when missing.
bool region(const std::vector<std::string>& file, const std::string& name,
            std::vector<std::string>& out) {
  std::size_t at = 0;
  while (at < file.size() && trimmed(file[at]) != "// [" + name + "]") ++at;
  if (at == file.size()) return false;
  std::size_t indent = std::string::npos;
  for (++at; at < file.size() && trimmed(file[at]) != "// [/" + name + "]"; ++at) {
    out.push_back(file[at]);
    const std::size_t first = file[at].find_first_not_of(' ');
    if (first != std::string::npos && first < indent) indent = first;
  }
  if (at == file.size()) return false;
  for (std::string& line : out) line = line.size() > indent ? line.substr(indent) : "";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: example_quotes SOURCE_ROOT\n";
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  int failures = 0, quotes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root / "doc")) {
    if (entry.path().extension() != ".md") continue;
    const std::vector<std::string> doc = linesOf(entry.path());
    const std::string where = entry.path().filename().string();
    for (std::size_t i = 0; i < doc.size(); ++i) {
      if (doc[i] != "```cpp") continue;
      std::vector<std::string> block;
      std::size_t end = i + 1;
      for (; end < doc.size() && doc[end] != "```"; ++end) block.push_back(doc[end]);
      std::istringstream marker(i > 0 ? doc[i - 1] : "");
      std::string open, kind, file, name, close;
      marker >> open >> kind >> file >> name >> close;
      const std::string line = where + ":" + std::to_string(i + 1);
      std::vector<std::string> quoted;
      if (open != "<!--" || kind != "quote:" || close != "-->") {
        std::cerr << line << ": a C++ block that quotes no example\n";
        ++failures;
      } else if (!region(linesOf(root / file), name, quoted)) {
        std::cerr << line << ": no region " << name << " in " << file << '\n';
        ++failures;
      } else if (quoted != block) {
        std::cerr << line << ": differs from " << file << " [" << name << "]\n";
        ++failures;
      }
      ++quotes;
      i = end;
    }
  }
  std::cout << quotes << " quotes checked\n";
  return failures == 0 && quotes > 0 ? 0 : 1;
}
