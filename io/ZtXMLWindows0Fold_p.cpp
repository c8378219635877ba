/*
 * Finds the folds by comparing the two code page maps byte by byte, then decodes the multibyte
 * sequences of a string and looks each code point up among them.
 */
#include "ZtXMLWindows0Fold_p.h"

#include <cstring>

#include "XMLEncoding.h"

namespace ztxml {

namespace {

// The code points that ZT-WINDOWS-0's stand-in bytes have in code page 1252,
// with the ASCII character each stands for: where the two maps differ.
struct Fold {
  int codePoint;
  char ascii;
};
struct FoldTable {
  Fold folds[32];
  int count = 0;
  FoldTable() {
    XML_Encoding windows, windows0;
    XMLEncoding_ZtWindows(&windows);
    XMLEncoding_ZtWindows0(&windows0);
    for (int b = 0x80; b < 0x100; ++b) {
      if (windows.map[b] != windows0.map[b]) {
        folds[count++] = {windows.map[b], static_cast<char>(windows0.map[b])};
      }
    }
  }
  char find(int codePoint) const {
    for (int i = 0; i < count; ++i) {
      if (folds[i].codePoint == codePoint) return folds[i].ascii;
    }
    // Zero means no fold, so the caller copies the sequence unchanged.
    return 0;
  }
};

}  // namespace

bool fillWindows0Encoding(const char* name, XML_Encoding* info) {
  if (std::strcmp(name, "ZT-WINDOWS-0") != 0) return false;
  XMLEncoding_ZtWindows(info);
  return true;
}

RWEString foldStandIns(const char* text, std::size_t length) {
  // Built by the first call; concurrent first calls wait for it, and later ones only read.
  static const FoldTable table;
  RWEString out;
  // Room enough, since a fold turns two or more bytes into one.
  out.reserve(length);
  for (std::size_t i = 0; i < length;) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (n > 1 && i + n <= length) {
      // The mask drops the lead's length bits: for C3 A9, n is 2 and the mask 0x1F, leaving 3, and
      // (3 << 6) | 0x29 gives 0xE9.
      int cp = lead & (0x7F >> n);
      for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
      if (const char ascii = table.find(cp)) {
        out += ascii;
        i += n;
        continue;
      }
    }
    out.append(text + i, n);
    i += n;
  }
  return out;
}

}  // namespace ztxml
