/*
 * Finds places to cut by a plain byte search: findObjectCut jumps from one '<' to the next and
 * checks the bytes after it, and pieceEnd starts that search a piece's size in, dropping a match
 * it cannot confirm.
 */
#include "DataSetCuts_p.h"

#include <cstring>

#include "../dataset/DataSetFormat.h"

namespace ztxml {

namespace {

constexpr std::size_t kNameBytes = sizeof dataset::kObject - 1;
static_assert(kObjectCutBytes == 1 + kNameBytes + 1, "'<', the name, the byte that ends it");

}  // namespace

std::size_t findObjectCut(std::string_view text, std::size_t from) {
  const std::size_t size = text.size();
  for (std::size_t at = from; at < size; ++at) {
    const void* found = std::memchr(text.data() + at, '<', size - at);
    if (found == nullptr) return size;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    // Near the end only the bytes present are compared: in a text ending in "<OBJ", seen is 3,
    // those match, and the offset is returned unconfirmed.
    const std::size_t seen = size - at - 1 < kNameBytes ? size - at - 1 : kNameBytes;
    if (std::memcmp(text.data() + at + 1, dataset::kObject, seen) != 0) continue;
    if (seen < kNameBytes || at + kObjectCutBytes > size) return at;  // text ends too early
    if (endsTagName(text[at + kObjectCutBytes - 1])) return at;
  }
  return size;
}

std::size_t pieceEnd(std::string_view text, std::size_t start, std::size_t pieceBytes) {
  const std::size_t size = text.size();
  // Subtracting first keeps start + pieceBytes below from overflowing; start must not exceed size.
  if (pieceBytes >= size - start) return size;
  const std::size_t cut = findObjectCut(text, start + pieceBytes);
  return cut + kObjectCutBytes > size ? size : cut;
}

}  // namespace ztxml
