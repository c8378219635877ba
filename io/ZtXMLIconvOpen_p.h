// Opening and closing iconv descriptors from several threads at once.
// iconv_open and iconv_close load and unload the converter's module; the C
// library's loader holds its own lock for that, one that ThreadSanitizer does
// not see, so every descriptor the library opens goes through this lock too.
#ifndef ZTXML_IO_ZTXMLICONVOPEN_P_H
#define ZTXML_IO_ZTXMLICONVOPEN_P_H

#include <iconv.h>

namespace ztxml {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// iconv_open(to, from): kNoIconv when iconv does not know either name. The
// caller owns the descriptor and closes it with closeIconv.
iconv_t openIconv(const char* to, const char* from);
// Closes cd unless it is kNoIconv.
void closeIconv(iconv_t cd);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLICONVOPEN_P_H
