/*
 * Converts text with iconv, one fixed-size chunk at a time. The constructor opens a converter or
 * leaves it null for pass-through, translate reuses it on each call, and the destructor closes it.
 */
#include "ZtEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ZtException.h"

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// A null name counts as NONE and so also selects pass-through.
bool isNone(const char* name) {
  return name == nullptr || std::strcmp(name, ZtEncoding::NONE) == 0;
}

}  // namespace

ZtEncoding::ZtEncoding(const char* source, const char* target) : converter_(nullptr) {
  if (isNone(source) || isNone(target)) return;
  // Transliteration keeps convertible text readable instead of failing on it.
  const std::string to = std::string(target) + "//TRANSLIT";
  iconv_t converter = iconv_open(to.c_str(), source);
  if (converter == kNoConverter) {
    throw ZtException(RWCString("ZtEncoding::ZtEncoding - cannot convert from ") + source + " to " +
                      target);
  }
  converter_ = converter;
}

ZtEncoding::~ZtEncoding() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

RWEString ZtEncoding::translate(const char* text, int length) {
  // Any negative length means NUL-terminated, and null text counts as no bytes.
  const std::size_t n =
      text == nullptr ? 0 : (length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
  if (converter_ == nullptr) return RWEString(text, n);
  iconv_t converter = static_cast<iconv_t>(converter_);
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
  RWEString out;
  out.reserve(n);
  char chunk[4096];
  char* in = const_cast<char*>(text);
  std::size_t inLeft = n;
  while (inLeft > 0) {
    char* to = chunk;
    std::size_t toLeft = sizeof chunk;
    const std::size_t done = iconv(converter, &in, &inLeft, &to, &toLeft);
    out.append(chunk, static_cast<std::size_t>(to - chunk));
    // E2BIG only means that chunk is full: its bytes are already in out and iconv has advanced in
    // and inLeft, so the loop resumes there with an empty chunk.
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ (invalid or unconvertible) or EINVAL (cut-off sequence): one
    // replacement per byte that could not be read.
    out += '?';
    ++in;
    --inLeft;
  }
  char* to = chunk;
  std::size_t toLeft = sizeof chunk;
  // Null input makes iconv emit whatever returns a stateful target to its initial state; without
  // it the output could end shifted.
  iconv(converter, nullptr, nullptr, &to, &toLeft);
  out.append(chunk, static_cast<std::size_t>(to - chunk));
  return out;
}
