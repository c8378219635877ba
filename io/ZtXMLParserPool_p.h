// What one ZtXMLParser leaves to the next on the same thread: its expat
// parser, reset, and the names it interned. Making an expat parser (its
// buffers, name tables and DTD) and interning a document's names again cost a
// good share of reading a small document. Each thread keeps at most one of
// each, freed when the thread ends; nothing is shared between threads.
#ifndef ZTXML_IO_ZTXMLPARSERPOOL_P_H
#define ZTXML_IO_ZTXMLPARSERPOOL_P_H

#include <expat.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "../foundation/RWEString.h"
#include "../foundation/RWTPtrHashMultiSet.h"

namespace ztxml {

using NameSet = RWTPtrHashMultiSet<RWEString, RWEStringHash, std::equal_to<RWEString>>;

// The last name interned from a given expat name pointer, which saves the
// hash lookup for the names that expat keeps handing over from the same
// buffers; a slot is trusted only when the bytes match too. Without the
// caches a read by the parser alone took 10% more instructions on bench_io's
// rows and attributes and 7% more on small (callgrind: 1.911 G against
// 1.731 G, 3.391 G against 3.068 G, 231 K against 215 K; raw expat 1.459 G,
// 2.651 G, 180 K), and one by the tree reader 9%, 9% and 7% more.
struct NameCacheSlot {
  const char* raw = nullptr;
  const RWEString* name = nullptr;
};
constexpr int kNameCacheBits = 6;

// A parser's interned names: the names themselves, with stable addresses and
// one allocation per block of names rather than per name, the sets of element
// and attribute names that point into them, and a cache in front of each set.
struct ParserNames {
  ParserNames();
  std::deque<RWEString> interned;
  NameSet elements;
  NameSet attributes;
  // Each starts a cache line: where malloc's 16-byte alignment left them, the
  // row reader took 4% longer on bench_dataset (BM_RowReader 1.263x raw
  // expat against 1.209x, medians of 11 interleaved processes, twice).
  alignas(64) NameCacheSlot elementCache[1 << kNameCacheBits];
  alignas(64) NameCacheSlot attributeCache[1 << kNameCacheBits];
};

// The thread's spare expat parser, or a new one; the caller owns it. Null
// when expat cannot make one.
XML_Parser takeExpatParser();
// Takes back handle (owned), which was fed fedBytes and saw a DOCTYPE or not:
// keeps it, reset, for the thread's next parser when it read a small document
// without an error (or none at all); frees it otherwise.
void leaveExpatParser(XML_Parser handle, std::uint64_t fedBytes, bool sawDoctype);

// The thread's spare names, or an empty set of names; the caller owns them.
std::unique_ptr<ParserNames> takeParserNames();
// Takes back names: keeps them for the thread's next parser while they are
// few, frees them otherwise.
void leaveParserNames(std::unique_ptr<ParserNames> names);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPARSERPOOL_P_H
