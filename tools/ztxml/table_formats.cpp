#include "table_formats.h"

#include <array>
#include <cstdio>

#include "text.h"

std::string visibleField(std::string_view value) {
  std::string shown;
  shown.reserve(value.size());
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

void writeAlignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                      PieceOutput& out) {
  // Padding is owed until a cell with text follows, so no line ends in blanks.
  std::size_t owed = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (c > 0) owed += 2;
    const std::size_t width = displayWidth(cells[c]);
    if (!cells[c].empty()) {
      out.append(std::string(owed, ' '));
      out.append(cells[c]);
      owed = 0;
    }
    owed += widths[c] - width;
  }
  out.append('\n');
}

namespace {

// Where value first holds a character that forces quoting (a comma, a quote
// or a line break), or its size when it holds none.
std::size_t firstSpecial(std::string_view value) {
  static constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {',', '"', '\r', '\n'}) special[c] = true;
    return special;
  }();
  std::size_t i = 0;
  while (i < value.size() && !kSpecial[static_cast<unsigned char>(value[i])]) ++i;
  return i;
}

}  // namespace

void writeCsvField(std::string_view value, PieceOutput& out) {
  // One scan decides: the text before the first special character holds no
  // quote, so the search for quotes to double starts there.
  std::size_t from = firstSpecial(value);
  if (from == value.size()) {
    out.append(value);
    return;
  }
  out.append('"');
  // The text between quotes goes whole; each quote goes doubled.
  for (std::size_t run = 0;;) {
    const std::size_t quote = value.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(value.substr(run));
      break;
    }
    out.append(value.substr(run, quote + 1 - run));
    out.append('"');
    run = from = quote + 1;
  }
  out.append('"');
}

void writeJsonString(std::string_view value, PieceOutput& out) {
  out.append('"');
  // Bytes that go as they stand go in runs, up to the next one escaped.
  std::size_t run = 0;
  for (std::size_t i = 0, size = 1; i < value.size(); i += size) {
    const unsigned char byte = static_cast<unsigned char>(value[i]);
    size = 1;
    if (byte >= 0x80 ? decodeUtf8(value.data() + i, value.size() - i, &size) >= 0
                     : byte >= 0x20 && byte != '"' && byte != '\\') {
      continue;
    }
    out.append(value.substr(run, i - run));
    run = i + 1;
    if (byte == '"' || byte == '\\') {
      out.append('\\');
      out.append(static_cast<char>(byte));
    } else if (byte == '\n') {
      out.append("\\n");
    } else if (byte == '\t') {
      out.append("\\t");
    } else {  // a control character, or a byte that starts no UTF-8 character
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out.append(escape);
    }
  }
  out.append(value.substr(run));
  out.append('"');
}

bool isJsonNumber(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  const std::size_t whole = i;
  const std::size_t wholeDigits = digits();
  if (wholeDigits == 0 || (wholeDigits > 1 && text[whole] == '0')) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}
