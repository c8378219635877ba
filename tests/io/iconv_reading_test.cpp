// Which way each encoding is read: expat's map where it carries every
// character, conversion to UTF-8 beforehand where it does not, and iconv's own
// name for the common names it lacks.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "io/ZtXMLIconvEncoding_p.h"

namespace {

bool iconvKnows(const char* name) {
  const iconv_t cd = iconv_open("UTF-8", name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

TEST(IconvReading, TheMapWhereItCarriesEveryCharacter) {
  using Route = ztxml::IconvReading::Route;
  struct Case {
    const char* name;
    Route route;
    const char* source;
  };
  const Case cases[] = {
      // Carried by the map, as before: the faster way.
      {"windows-1252", Route::MAP, "windows-1252"},
      {"KOI8-R", Route::MAP, "KOI8-R"},
      {"Shift_JIS", Route::MAP, "Shift_JIS"},
      {"EUC-JP", Route::MAP, "EUC-JP"},
      {"GBK", Route::MAP, "GBK"},
      {"Big5", Route::MAP, "Big5"},
      {"EUC-KR", Route::MAP, "EUC-KR"},
      // Stateful, not ASCII, lengths untold, '<' inside a character.
      {"ISO-2022-JP", Route::CONVERT, "ISO-2022-JP"},
      {"UTF-7", Route::CONVERT, "UTF-7"},
      {"IBM037", Route::CONVERT, "IBM037"},
      {"UCS-2", Route::CONVERT, "UCS-2"},
      {"GB18030", Route::CONVERT, "GB18030"},
      {"JOHAB", Route::CONVERT, "JOHAB"},
      // Characters beyond U+FFFF, in two bytes or in more.
      {"SHIFT_JISX0213", Route::CONVERT, "SHIFT_JISX0213"},
      {"EUC-JISX0213", Route::CONVERT, "EUC-JISX0213"},
      {"EUC-TW", Route::CONVERT, "EUC-TW"},
      {"BIG5-HKSCS", Route::CONVERT, "BIG5-HKSCS"},
      // Common names iconv lacks, in any case and with any separators.
      {"x-sjis", Route::MAP, "SHIFT_JIS"},
      {"X_SJIS", Route::MAP, "SHIFT_JIS"},
      {"euc_jp", Route::MAP, "EUC-JP"},
      {"macroman", Route::MAP, "MACINTOSH"},
      {"ISO-10646-UCS-2", Route::CONVERT, "UCS-2"},
      {"shift_jis_2004", Route::CONVERT, "SHIFT_JISX0213"},
      // Neither iconv nor the table knows it.
      {"KLINGON", Route::UNKNOWN, ""},
      {"x-klingon-sjis", Route::UNKNOWN, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.route != Route::UNKNOWN && !iconvKnows(c.source)) {
      std::printf("skipped: this machine's iconv does not know %s\n", c.source);
      continue;
    }
    const ztxml::IconvReading reading = ztxml::iconvReading(c.name);
    EXPECT_EQ(reading.route, c.route);
    EXPECT_STRCASEEQ(reading.source.c_str(), c.source);  // spelt as first asked for
  }
}

// Only the encodings whose characters iconv can make several code points of
// are converted a character at a time.
TEST(IconvReading, SplitsOnlyWhereACharacterGivesSeveralCodePoints) {
  struct Case {
    const char* name;
    bool splits;
  };
  const Case cases[] = {
      {"EUC-JISX0213", true}, {"SHIFT_JISX0213", true}, {"BIG5-HKSCS", true},
      {"EUC-TW", false},      {"GB18030", false},       {"JOHAB", false},
      {"IBM037", false},      {"UTF-32LE", false},      {"UCS-2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!iconvKnows(c.name)) {
      std::printf("skipped: this machine's iconv does not know %s\n", c.name);
      continue;
    }
    const ztxml::IconvReading reading = ztxml::iconvReading(c.name);
    EXPECT_EQ(reading.route, ztxml::IconvReading::CONVERT);
    EXPECT_EQ(reading.splits, c.splits);
  }
}

}  // namespace
