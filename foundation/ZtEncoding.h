// ZtEncoding: converts text from one character encoding to another (iconv).
// Characters the target cannot hold become their nearest form or "?", and
// invalid input bytes become "?", so a conversion never fails part-way.
// Holds conversion state: one thread at a time. Not copyable.
#ifndef ZTXML_FOUNDATION_ZTENCODING_H
#define ZTXML_FOUNDATION_ZTENCODING_H

#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT ZtEncoding {
 public:
  static constexpr const char* UTF_8 = "UTF-8";
  static constexpr const char* ISO_8859_1 = "ISO-8859-1";
  // No conversion: when source or target is NONE, text passes unchanged.
  static constexpr const char* NONE = "NONE";

  // Throws ZtException when the system cannot convert from source to target.
  ZtEncoding(const char* source, const char* target);
  ~ZtEncoding();
  ZtEncoding(const ZtEncoding&) = delete;
  ZtEncoding& operator=(const ZtEncoding&) = delete;

  // The first length bytes of text (up to the NUL byte when length is -1), converted.
  RWEString translate(const char* text, int length);

 private:
  void* converter_;  // iconv_t; null for NONE
};

#endif  // ZTXML_FOUNDATION_ZTENCODING_H
