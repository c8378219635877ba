/*
 * Decodes UTF-8 and answers questions about text on top of that. findUnwritable() and
 * displayWidth() step through the text by the size that decodeUtf8() sets, which is 1 for a
 * malformed byte, so they always advance and pick up again at the next byte. positionAt() decodes
 * nothing and just counts the bytes that are not continuation bytes.
 */
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::string hex(const char* format, unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Both ends belong to the range. The search in widthOf() needs the table in ascending order
// without overlaps.
struct WidthRange {
  long first;
  long last;
  unsigned char width;
};

// Sorted; every code point outside them is one column wide.
const WidthRange kWidths[] = {
    {0x0300, 0x036F, 0},   {0x0483, 0x0489, 0},   {0x0591, 0x05BD, 0},   {0x0610, 0x061A, 0},
    {0x064B, 0x065F, 0},   {0x1100, 0x115F, 2},   {0x1160, 0x11FF, 0},   {0x1AB0, 0x1AFF, 0},
    {0x1DC0, 0x1DFF, 0},   {0x200B, 0x200F, 0},   {0x202A, 0x202E, 0},   {0x2060, 0x2064, 0},
    {0x20D0, 0x20FF, 0},   {0x2329, 0x232A, 2},   {0x2E80, 0x303E, 2},   {0x3041, 0x33FF, 2},
    {0x3400, 0x4DBF, 2},   {0x4E00, 0x9FFF, 2},   {0xA000, 0xA4CF, 2},   {0xA960, 0xA97F, 2},
    {0xAC00, 0xD7A3, 2},   {0xF900, 0xFAFF, 2},   {0xFE00, 0xFE0F, 0},   {0xFE10, 0xFE19, 2},
    {0xFE20, 0xFE2F, 0},   {0xFE30, 0xFE6F, 2},   {0xFEFF, 0xFEFF, 0},   {0xFF00, 0xFF60, 2},
    {0xFFE0, 0xFFE6, 2},   {0x1F300, 0x1F64F, 2}, {0x1F900, 0x1F9FF, 2}, {0x20000, 0x2FFFD, 2},
    {0x30000, 0x3FFFD, 2}, {0xE0100, 0xE01EF, 0},
};

std::size_t widthOf(long codePoint) {
  // Finds the first range that starts after codePoint, so only the one before it can hold it. For
  // 0x4E2D that is 0x4E00 to 0x9FFF, width 2; 0x0370 lies past the end of 0x0300 to 0x036F and
  // gets 1.
  const WidthRange* range =
      std::upper_bound(std::begin(kWidths), std::end(kWidths), codePoint,
                       [](long cp, const WidthRange& r) { return cp < r.first; });
  if (range == std::begin(kWidths) || codePoint > range[-1].last) return 1;
  return range[-1].width;
}

}  // namespace

long decodeUtf8(const char* data, std::size_t length, std::size_t* size) {
  *size = 1;
  const unsigned char lead = static_cast<unsigned char>(data[0]);
  if (lead < 0x80) return lead;
  // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could start only overlong forms, and leads
  // above 0xF4 would pass U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return -1;
  const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The least code point of each length rules out overlong forms.
  static const long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
  // starts as 2, becomes 0x82, then 0x20AC.
  long codePoint = lead & (0x7F >> n);
  if (length < n) return -1;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char byte = static_cast<unsigned char>(data[k]);
    if (!isContinuation(byte)) return -1;
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  // E0 80 80, for example, decodes to 0, below the 0x800 that three bytes need.
  if (codePoint < kLeast[n] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return -1;
  }
  *size = n;
  return codePoint;
}

Unwritable findUnwritable(const std::string& text) {
  std::size_t from = 0;
  return findUnwritable(text, from, false);
}

Unwritable findUnwritable(const std::string& text, std::size_t& from, bool more) {
  for (std::size_t size = 0; from < text.size(); from += size) {
    const long codePoint = decodeUtf8(text.data() + from, text.size() - from, &size);
    // A character has at most 4 bytes, so with 4 or more left a failure is final. With fewer, from
    // stays at this byte, and the caller must keep the text from there and append the next piece;
    // a byte that is really bad is then reported by a later call.
    if (codePoint < 0 && more && text.size() - from < 4) break;  // perhaps cut short
    if (codePoint < 0) {
      return {from, hex("byte 0x%02lX is not UTF-8", static_cast<unsigned char>(text[from]))};
    }
    if ((codePoint < 0x20 && codePoint != '\t' && codePoint != '\n' && codePoint != '\r') ||
        codePoint == 0xFFFE || codePoint == 0xFFFF) {
      return {from, hex("character U+%04lX cannot be written in XML", codePoint)};
    }
  }
  return {std::string::npos, ""};
}

TextPosition positionAt(const std::string& text, std::size_t offset) {
  TextPosition at{1, 1};
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else if (!isContinuation(static_cast<unsigned char>(text[i]))) {
      ++at.column;
    }
  }
  return at;
}

std::size_t displayWidth(const std::string& text) {
  std::size_t width = 0;
  for (std::size_t i = 0, size; i < text.size(); i += size) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // every ASCII character is one column
      ++width;
      size = 1;
      continue;
    }
    const long codePoint = decodeUtf8(text.data() + i, text.size() - i, &size);
    width += codePoint < 0 ? 1 : widthOf(codePoint);
  }
  return width;
}
