// clang-format off
#include <expat.h>
#include "io/XMLEncoding.h"  // declares its functions only after expat.h
// clang-format on
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Fill = int (*)(XML_Encoding*);

// 0x80-0x9F of each map; everything else is the shared frame.
const int kRaw8High[32] = {0};
// Indexed by byte minus 0x80. A 0 is an expected map value like the others and is compared too.
const int kWindowsHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// Differs from the table above where plain characters take the place of higher codes: index 3, for
// byte 0x83, wants 'f' here and 0x0192 there.
const int kWindows0High[32] = {
    0x20AC, 0,      0x201A, 'f',    0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      'Z',    0,      0,      '`',    '\'',   '"',    '"',    '*',
    '-',    '-',    '~',    0x2122, 's',    '\'',   0x0153, 0,      'z',    'Y',
};

// Ties a name known to the handler to its fill function and to the high bytes expected from it.
struct Encoding {
  const char* name;
  Fill fill;
  const int* high;
};
const Encoding kEncodings[] = {
    {"ZT-RAW8", XMLEncoding_ZtRaw8, kRaw8High},
    {"ZT-WINDOWS", XMLEncoding_ZtWindows, kWindowsHigh},
    {"ZT-WINDOWS-0", XMLEncoding_ZtWindows0, kWindows0High},
};

// A structure full of recognisable garbage, to see what a fill touches.
XML_Encoding garbage() {
  XML_Encoding info;
  std::memset(&info, 0x5A, sizeof info);
  return info;
}

TEST(XMLEncoding, FillFunctionsWriteTheWholeMap) {
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.name);
    XML_Encoding info = garbage();
    // The pointer is garbage, so it is only compared and not followed: a fill leaves data alone
    // but clears convert and release.
    void* const data = info.data;
    EXPECT_EQ(e.fill(&info), 1);
    EXPECT_EQ(info.data, data);
    EXPECT_EQ(info.convert, nullptr);
    EXPECT_EQ(info.release, nullptr);
    for (int b = 0; b < 256; ++b) {
      // Byte 0x7F gives 0, 0x80 to 0x9F come from the table and the others map to themselves: 0x41
      // stays 0x41, while 0x85 gives e.high[5].
      const int want = b == 0x7F ? 0 : (b >= 0x80 && b <= 0x9F) ? e.high[b - 0x80] : b;
      EXPECT_EQ(info.map[b], want) << "byte " << b;
    }
  }
}

TEST(XMLEncoding, HandlerKnowsExactlyTheThreeNames) {
  for (const Encoding& e : kEncodings) {
    SCOPED_TRACE(e.name);
    // Both start from the same pattern, so parts that are left alone compare equal as well.
    XML_Encoding byHandler = garbage(), byFill = garbage();
    EXPECT_EQ(XMLEncoding_ZantrelixDefined(nullptr, e.name, &byHandler), 1);
    e.fill(&byFill);
    EXPECT_EQ(std::memcmp(&byHandler, &byFill, sizeof byFill), 0);
  }
  // Near misses in case, suffix, length and trailing space show that the match is exact; a refusal
  // returns 0 and leaves the structure untouched.
  for (const char* name :
       {"UTF-8", "ISO-8859-1", "zt-windows", "ZT-WINDOWS-1", "ZT-RAW", "ZT-RAW8 ", ""}) {
    SCOPED_TRACE(name);
    XML_Encoding info = garbage();
    const XML_Encoding before = info;
    EXPECT_EQ(XMLEncoding_ZantrelixDefined(nullptr, name, &info), 0);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  }
}

// Why the parser reads ZT-WINDOWS-0 through the ZT-WINDOWS map: expat itself
// refuses a map in which high bytes stand for markup or name characters.
TEST(XMLEncoding, ExpatTakesTwoMapsAndRefusesTheThird) {
  struct Case {
    const char* name;
    XML_Status status;
  };
  const Case cases[] = {{"ZT-RAW8", XML_STATUS_OK},
                        {"ZT-WINDOWS", XML_STATUS_OK},
                        {"ZT-WINDOWS-0", XML_STATUS_ERROR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The only high byte in the text is 0xE9, which all three maps send to itself, so the outcome
    // depends on the map and not on the content.
    const std::string doc =
        std::string("<?xml version='1.0' encoding='") + c.name + "'?><a>\xE9</a>";
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUnknownEncodingHandler(parser, XMLEncoding_ZantrelixDefined, nullptr);
    EXPECT_EQ(XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), 1), c.status);
    // The error code shows that the encoding was refused, not that the document was malformed.
    if (c.status != XML_STATUS_OK) {
      EXPECT_EQ(XML_GetErrorCode(parser), XML_ERROR_UNKNOWN_ENCODING);
    }
    XML_ParserFree(parser);
  }
}

}  // namespace
