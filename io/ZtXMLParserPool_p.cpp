#include "ZtXMLParserPool_p.h"

#include <pthread.h>

#include <cstddef>
#include <utility>

namespace ztxml {

namespace {

// The sets grow as names come; a small start keeps a parser cheap to make
// (zeroing 1024 buckets each cost a sixth of reading a 2 KB document).
constexpr std::size_t kNameSetBuckets = 64;

// XML_ParserReset clears the handlers, the user data, the encoding asked for
// and the hash salt (a fresh one is drawn when the next document starts) and
// restores the amplification limits; it keeps the unknown-encoding handler
// (set again each time) and the memory of its buffers, pools and tables. Only
// a document of at most this size leaves its parser, so that what is kept
// stays small; a DTD's entities can make expat keep far more than the
// document's size, so a document with a DOCTYPE leaves none.
constexpr std::uint64_t kSpareInputBytes = std::uint64_t{64} << 10;

// Names are left for documents that keep using the same few names, while they
// stay within these bounds: documents with ever new names make every parser
// start with none again.
constexpr std::size_t kSpareNames = 256;
constexpr std::size_t kSpareNameBytes = std::size_t{16} << 10;

// Trivial, so that reaching it needs no guard. The thread's end frees what it
// holds through a pthread key: registering a thread_local's destructor aborts
// the process when memory has run out, which is when parsers are destroyed
// with an exception under way.
struct Spare {
  XML_Parser handle;
  ParserNames* names;
  bool registered;  // the key holds this thread's Spare
  bool closed;      // the thread is ending: nothing more is kept
};
thread_local Spare spare{};

void freeSpare(void* held) {
  Spare& s = *static_cast<Spare*>(held);
  if (s.handle != nullptr) XML_ParserFree(std::exchange(s.handle, nullptr));
  delete std::exchange(s.names, nullptr);
  s.closed = true;
}

// Whether the thread may keep something: once the key will free it, and not
// once the thread's end has begun.
bool spareOpen() {
  if (spare.registered || spare.closed) return !spare.closed;
  static pthread_key_t key;
  static const bool keyMade = pthread_key_create(&key, freeSpare) == 0;
  spare.registered = keyMade && pthread_setspecific(key, &spare) == 0;
  return spare.registered;
}

}  // namespace

ParserNames::ParserNames() : elements(kNameSetBuckets), attributes(kNameSetBuckets) {}

XML_Parser takeExpatParser() {
  XML_Parser handle = std::exchange(spare.handle, nullptr);
  return handle != nullptr ? handle : XML_ParserCreate(nullptr);
}

// Only a parser that never started or that finished its document without an
// error (no exception, no stop, nothing after the last piece) is kept: one
// stopped anywhere else is freed, whatever XML_ParserReset would make of it.
void leaveExpatParser(XML_Parser handle, std::uint64_t fedBytes, bool sawDoctype) {
  XML_ParsingStatus status;
  XML_GetParsingStatus(handle, &status);
  const bool clean = status.parsing == XML_INITIALIZED ||
                     (status.parsing == XML_FINISHED && XML_GetErrorCode(handle) == XML_ERROR_NONE);
  if (!clean || sawDoctype || fedBytes > kSpareInputBytes || !spareOpen() ||
      spare.handle != nullptr || XML_ParserReset(handle, nullptr) != XML_TRUE) {
    XML_ParserFree(handle);
    return;
  }
  XML_SetUnknownEncodingHandler(handle, nullptr, nullptr);  // its data was the old parser
  spare.handle = handle;
}

std::unique_ptr<ParserNames> takeParserNames() {
  std::unique_ptr<ParserNames> names(std::exchange(spare.names, nullptr));
  return names ? std::move(names) : std::make_unique<ParserNames>();
}

void leaveParserNames(std::unique_ptr<ParserNames> names) {
  if (!spareOpen() || spare.names != nullptr || names->interned.size() > kSpareNames) return;
  std::size_t bytes = 0;
  for (const RWEString& name : names->interned) bytes += name.length();
  if (bytes <= kSpareNameBytes) spare.names = names.release();
}

}  // namespace ztxml
