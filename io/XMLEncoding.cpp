// clang-format off
#include <expat.h>
#include "XMLEncoding.h"  // declares its functions only after expat.h
// clang-format on

#include <cstring>

namespace {

// Code page 1252 at 0x80-0x9F; 0 where it assigns nothing.
const int kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The positions where ZT-WINDOWS-0 stands for an ASCII character instead.
struct StandIn {
  unsigned char byte;
  int ascii;
};
// Each entry replaces a code page 1252 character already in the map; 0x83, for example, goes from
// 0x0192 to 'f' (0x66), while 0x99, not listed, keeps 0x2122.
const StandIn kWindows0StandIns[] = {
    {0x83, 'f'}, {0x8E, 'Z'}, {0x91, '`'}, {0x92, '\''}, {0x93, '"'},  {0x94, '"'}, {0x95, '*'},
    {0x96, '-'}, {0x97, '-'}, {0x98, '~'}, {0x9A, 's'},  {0x9B, '\''}, {0x9E, 'z'}, {0x9F, 'Y'},
};

// Writes all 256 entries, so nothing from an earlier use of info remains; the other fill steps
// overwrite parts of this and must come after it.
void fillFrame(XML_Encoding* info) {
  for (int i = 0; i < 256; ++i) info->map[i] = (i == 0x7F || (i >= 0x80 && i <= 0x9F)) ? 0 : i;
  // No entry is negative, so each byte is a whole character and expat needs no converter.
  info->convert = nullptr;
  info->release = nullptr;
}

// Index 0 lands on 0x80 as 0x20AC; index 1 leaves 0x81 at 0.
void fillWindowsHigh(XML_Encoding* info) {
  for (int i = 0; i < 32; ++i) info->map[0x80 + i] = kWindows1252High[i];
}

}  // namespace

extern "C" {

int XMLEncoding_ZtRaw8(XML_Encoding* info) {
  fillFrame(info);
  return 1;
}

int XMLEncoding_ZtWindows(XML_Encoding* info) {
  fillFrame(info);
  fillWindowsHigh(info);
  return 1;
}

int XMLEncoding_ZtWindows0(XML_Encoding* info) {
  XMLEncoding_ZtWindows(info);
  for (const StandIn& s : kWindows0StandIns) info->map[s.byte] = s.ascii;
  return 1;
}

int XMLEncoding_ZantrelixDefined(void*, const XML_Char* name, XML_Encoding* info) {
  if (std::strcmp(name, "ZT-RAW8") == 0) return XMLEncoding_ZtRaw8(info);
  if (std::strcmp(name, "ZT-WINDOWS") == 0) return XMLEncoding_ZtWindows(info);
  if (std::strcmp(name, "ZT-WINDOWS-0") == 0) return XMLEncoding_ZtWindows0(info);
  // Zero makes expat stop with XML_ERROR_UNKNOWN_ENCODING.
  return 0;
}
}
