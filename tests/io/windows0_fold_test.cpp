/*
 * Tests the fold that turns fourteen UTF-8 characters into single ASCII ones, and the function
 * that fills expat's XML_Encoding for the name ZT-WINDOWS-0. The table kStandIns serves the fold
 * test twice, as the expected results and as the list of characters to leave out of the sweep over
 * the rest of Unicode. The encoding test compares whole structures byte by byte, which works only
 * because both are filled with the same pattern first.
 */
#include <expat.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/XMLEncoding.h"
#include "io/ZtXMLWindows0Fold_p.h"

namespace {

// Picks the length by range and puts six bits in each trailing byte: 0x2019 gives E2 80 99.
// Surrogates are not turned away here, so the caller must skip them.
std::string utf8(int codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

std::string fold(const std::string& text) {
  return ztxml::foldStandIns(text.data(), text.size()).std();
}

// The fourteen stand-ins: the character each byte has in code page 1252, and
// the ASCII character it stands for in ZT-WINDOWS-0.
struct StandIn {
  int codePoint;
  char ascii;
};
// Some share a result, such as 0x2013 and 0x2014, so a fold cannot be undone.
const StandIn kStandIns[] = {
    {0x0192, 'f'}, {0x017D, 'Z'},  {0x2018, '`'}, {0x2019, '\''}, {0x201C, '"'},
    {0x201D, '"'}, {0x2022, '*'},  {0x2013, '-'}, {0x2014, '-'},  {0x02DC, '~'},
    {0x0161, 's'}, {0x203A, '\''}, {0x017E, 'z'}, {0x0178, 'Y'},
};

bool isStandIn(int codePoint) {
  for (const StandIn& s : kStandIns) {
    if (s.codePoint == codePoint) return true;
  }
  return false;
}

TEST(Windows0Fold, FoldsExactlyTheFourteenStandIns) {
  for (const StandIn& s : kStandIns) {
    SCOPED_TRACE(s.codePoint);
    EXPECT_EQ(fold(utf8(s.codePoint)), std::string(1, s.ascii));
    EXPECT_EQ(fold("a" + utf8(s.codePoint) + "b"), std::string("a") + s.ascii + "b");
  }
  // Every other character, of every length, comes through as it is.
  std::string others;
  for (int cp = 1; cp <= 0x10FFFF; ++cp) {
    if ((cp < 0xD800 || cp > 0xDFFF) && !isStandIn(cp)) others += utf8(cp);
  }
  EXPECT_EQ(fold(others), others);
  EXPECT_EQ(fold(""), "");
}

TEST(Windows0Fold, ReadsOnlyZtWindows0ThroughTheZtWindowsMap) {
  XML_Encoding filled, windows;
  std::memset(&filled, 0x5A, sizeof filled);
  std::memset(&windows, 0x5A, sizeof windows);
  EXPECT_TRUE(ztxml::fillWindows0Encoding("ZT-WINDOWS-0", &filled));
  XMLEncoding_ZtWindows(&windows);
  EXPECT_EQ(std::memcmp(&filled, &windows, sizeof windows), 0);
  // Near misses in suffix, case and trailing blank: the name must match exactly, and a refusal
  // must leave the structure untouched.
  for (const char* name : {"ZT-WINDOWS", "zt-windows-0", "ZT-WINDOWS-0 ", "UTF-8", ""}) {
    SCOPED_TRACE(name);
    XML_Encoding info;
    std::memset(&info, 0x5A, sizeof info);
    const XML_Encoding before = info;
    EXPECT_FALSE(ztxml::fillWindows0Encoding(name, &info));
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  }
}

}  // namespace
