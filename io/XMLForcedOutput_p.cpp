#include "XMLForcedOutput_p.h"

#include <cstring>

namespace ztxml {

// ISO-8859-1 reads every byte as itself; US-ASCII none from 0x80 on; the
// family's 8-bit encodings refuse 0x7F and read 0x80-0x9F as other
// characters or refuse them.
ForcedOutput::ForcedOutput(const char* forced)
    : declared_(forced != nullptr ? forced : "UTF-8"),
      needsDeclaration_(false),
      utf8_(false),
      from_(0x100),
      upto_(0xFF) {
  if (forced == nullptr) return;
  // What is written in these reads as UTF-8 without a declaration.
  needsDeclaration_ = std::strcmp(forced, "UTF-8") != 0 && std::strcmp(forced, "US-ASCII") != 0;
  if (std::strcmp(forced, "UTF-8") == 0) {
    utf8_ = true;
    from_ = 0x80;
  } else if (std::strcmp(forced, "US-ASCII") == 0) {
    from_ = 0x80;
  } else if (std::strncmp(forced, "ZT-", 3) == 0) {
    from_ = 0x7F;
    upto_ = 0x9F;
  }
}

void ForcedOutput::append(std::string& out, const char* s, std::size_t n) const {
  std::size_t run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned byte = static_cast<unsigned char>(s[i]);
    if (byte < from_ || byte > upto_) continue;
    out.append(s + run, i - run);
    run = i + 1;
    if (utf8_) {
      out += static_cast<char>(0xC0 | byte >> 6);
      out += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      out += "&#" + std::to_string(byte) + ';';
    }
  }
  out.append(s + run, n - run);
}

}  // namespace ztxml
