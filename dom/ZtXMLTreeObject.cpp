#include "ZtXMLTreeObject.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <set>

#include "ZtXMLTreeObject_p.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZTXML_TREE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZTXML_TREE_POOL 0
#endif
#endif
#ifndef ZTXML_TREE_POOL
#define ZTXML_TREE_POOL 1
#endif

namespace ztxml {

#if ZTXML_TREE_POOL

namespace {

// Also the chunk's alignment. At 64 KiB the alignment gaps that malloc leaves
// between chunks took the strings and lists made between them, out of order,
// and writing a tree took 15-30 % longer.
constexpr std::size_t kChunkSize = std::size_t{256} << 10;
constexpr std::size_t kLargest = 512;  // larger objects: operator new
// Objects take whole granules: their sizes are rounded to 8 bytes.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kGranules = kChunkSize / kGranule;
constexpr std::size_t kWords = kGranules / 64;

// A chunk's count (pending) is the granules of the objects alive in it, plus
// one of two marks that the values keep apart:
// - kOwned while a thread allocates from it, less the granules it has made
//   there, so that making an object needs no atomic operation (see
//   Cursor::retire);
// - kListed while it waits in the reusable chunks (see enlist).
// A chunk that is neither goes back to the system when its count reaches 0.
constexpr std::uint64_t kOwned = std::uint64_t{1} << 40;
constexpr std::uint64_t kListed = std::uint64_t{1} << 32;

// At the start of each chunk: the count, and the granules free for reuse:
// a bit per granule for freed objects and the room a thread left unused,
// which the objects' sizes given to delete keep exact; and a bit per 16 bytes
// for the 8 bytes before an object skipped to align it, written by the thread
// that owns the chunk alone (an atomic operation per gap cost reading 6 %).
struct Chunk {
  std::atomic<std::uint64_t> pending;
  std::atomic<std::uint64_t> freed[kWords];
  std::uint64_t gaps[kWords / 2];
};
constexpr std::size_t kHeaderSize = (sizeof(Chunk) + 15) & ~std::size_t{15};
constexpr std::size_t kFirst = kHeaderSize / kGranule;
// A chunk whose objects hold less than half of it is reused, so the chunks
// that objects outliving their neighbours keep cost at most twice what those
// objects take.
constexpr std::uint64_t kHalf = kGranules / 2;

char* base(Chunk* chunk) { return reinterpret_cast<char*>(chunk); }

std::uint64_t bitsFrom(std::size_t bit) { return ~std::uint64_t{0} << bit; }

// Calls apply(word, bits) with the bits of [first, last) in each word.
template <class Apply>
void forEachWord(std::size_t first, std::size_t last, Apply&& apply) {
  while (first < last) {
    const std::size_t word = first / 64;
    const std::size_t stop = last - word * 64 < 64 ? last - word * 64 : 64;
    apply(word, bitsFrom(first % 64) & (stop == 64 ? ~std::uint64_t{0} : ~bitsFrom(stop)));
    first = word * 64 + stop;
  }
}

// Sets (free) or clears (taken) the bits of granules [first, last); taking
// granules, which start and end on 16 bytes, takes their gaps too.
void markGranules(Chunk* chunk, std::size_t first, std::size_t last, bool free) noexcept {
  if (free) {
    forEachWord(first, last, [chunk](std::size_t word, std::uint64_t bits) {
      chunk->freed[word].fetch_or(bits, std::memory_order_release);
    });
    return;
  }
  forEachWord(first, last, [chunk](std::size_t word, std::uint64_t bits) {
    chunk->freed[word].fetch_and(~bits, std::memory_order_acq_rel);
  });
  forEachWord(first / 2, last / 2,
              [chunk](std::size_t word, std::uint64_t bits) { chunk->gaps[word] &= ~bits; });
}

// The gaps among the granules of freed word `word`: each bit of the 32 slots
// spread to the odd granule (the second 8 bytes) of its slot.
std::uint64_t gapsOf(const Chunk* chunk, std::size_t word) {
  std::uint64_t v = (chunk->gaps[word / 2] >> (word % 2 * 32)) & 0xFFFFFFFFu;
  v = (v | v << 16) & 0x0000FFFF0000FFFFu;
  v = (v | v << 8) & 0x00FF00FF00FF00FFu;
  v = (v | v << 4) & 0x0F0F0F0F0F0F0F0Fu;
  v = (v | v << 2) & 0x3333333333333333u;
  v = (v | v << 1) & 0x5555555555555555u;
  return v << 1;
}

// The first granule from `from` on whose bit is `free`, or kGranules.
std::size_t findGranule(Chunk* chunk, std::size_t from, bool free) noexcept {
  for (std::size_t word = from / 64; word < kWords; ++word) {
    std::uint64_t bits = chunk->freed[word].load(std::memory_order_acquire) | gapsOf(chunk, word);
    if (!free) bits = ~bits;
    if (word == from / 64) bits &= bitsFrom(from % 64);
    if (bits != 0) return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }
  return kGranules;
}

Chunk* makeChunk() {
  void* raw = ::operator new (kChunkSize, std::align_val_t{kChunkSize});
  Chunk* chunk = new (raw) Chunk;
  chunk->pending.store(kOwned, std::memory_order_relaxed);
  for (auto& word : chunk->freed) word.store(0, std::memory_order_relaxed);
  for (auto& word : chunk->gaps) word = 0;
  return chunk;
}

void destroy(Chunk* chunk) noexcept {
  chunk->~Chunk();
  ::operator delete (static_cast<void*>(chunk), std::align_val_t{kChunkSize});
}

// The chunks that wait for reuse. A chunk is in the set exactly while its
// count carries kListed, except between the count taking the mark and the
// chunk entering the set (see enlist).
struct Reusable {
  std::mutex lock;
  std::set<Chunk*> chunks;  // by address: the lowest is reused first
};

Reusable& reusable() {
  static Reusable& r = *new Reusable;  // never destroyed: trees may be freed at exit
  return r;
}

// Under the lock: frees chunk when it is listed and empty (nobody else can
// then reach it).
void dropIfEmpty(Reusable& r, Chunk* chunk) noexcept {
  if (r.chunks.count(chunk) == 0 || chunk->pending.load(std::memory_order_acquire) != kListed) {
    return;
  }
  r.chunks.erase(chunk);
  destroy(chunk);
}

void settle(Chunk* chunk, std::uint64_t n, bool mayList) noexcept;

// Puts chunk, whose count has just taken kListed, among the reusable chunks.
// Only the lock holder looks at a listed chunk after its count reaches
// kListed: the thread that brought it there may find it gone, or taken and
// listed again, by then.
void enlist(Chunk* chunk) noexcept {
  Reusable& r = reusable();
  {
    const std::lock_guard<std::mutex> hold(r.lock);
    try {
      r.chunks.insert(chunk);
      dropIfEmpty(r, chunk);  // emptied on the way in
      return;
    } catch (...) {  // no room in the set: the chunk stays out of it
    }
  }
  settle(chunk, kListed, false);
}

// Takes n from chunk's count: frees the chunk when that empties it, and
// lists it for reuse when mayList and it is left neither owned nor listed
// with less than kHalf granules of objects.
void settle(Chunk* chunk, std::uint64_t n, bool mayList) noexcept {
  std::uint64_t old = chunk->pending.load(std::memory_order_relaxed), now;
  bool list;
  do {
    now = old - n;
    list = mayList && now != 0 && now < kHalf;
  } while (!chunk->pending.compare_exchange_weak(
      old, list ? now + kListed : now, std::memory_order_acq_rel, std::memory_order_relaxed));
  if (now == 0) {
    destroy(chunk);
  } else if (list) {
    enlist(chunk);
  } else if (now == kListed) {
    Reusable& r = reusable();
    const std::lock_guard<std::mutex> hold(r.lock);
    dropIfEmpty(r, chunk);
  }
}

// A listed chunk, now owned by the caller (its count kOwned plus its objects),
// or null; empty tells whether no object is left in it.
Chunk* takeListed(bool& empty) {
  Reusable& r = reusable();
  const std::lock_guard<std::mutex> hold(r.lock);
  if (r.chunks.empty()) return nullptr;
  Chunk* chunk = *r.chunks.begin();
  r.chunks.erase(r.chunks.begin());
  empty = chunk->pending.fetch_add(kOwned - kListed, std::memory_order_acq_rel) == kListed;
  return chunk;
}

// The chunk one thread allocates from: objects are made at next, up to end,
// in a fresh chunk from its header to its end, in a reused one in its runs of
// free granules, from the granule scan on. Trivial, so that reaching it costs
// a plain thread-local access (no initialisation guard, no lookup call).
struct Cursor {
  char* next;
  char* end;
  Chunk* chunk;
  std::size_t made;  // granules
  std::size_t scan;

  // Gives up the chunk: the objects never made leave its count, so the last
  // object freed frees it (or this, when none is alive); one that its objects
  // fill less than half is listed for reuse when mayList.
  void retire(bool mayList) noexcept {
    if (chunk == nullptr) return;
    giveBackRoom();
    Chunk* old = chunk;
    chunk = nullptr;
    next = end = nullptr;
    settle(old, kOwned - made, mayList);
  }

  void refill(std::size_t bytes);

  // The 8 bytes skipped at next to align an object are free: left in use,
  // such gaps would cut the room of freed neighbours into pieces too small
  // for the next tree's objects.
  void leaveGap() noexcept {
    const std::size_t slot = static_cast<std::size_t>(next - base(chunk)) / 16;
    chunk->gaps[slot / 64] |= std::uint64_t{1} << slot % 64;
  }

 private:
  void giveBackRoom() noexcept {
    markGranules(chunk, static_cast<std::size_t>(next - base(chunk)) / kGranule,
                 static_cast<std::size_t>(end - base(chunk)) / kGranule, true);
  }
  bool takeRun(std::size_t bytes) noexcept;
  void own(Chunk* taken, std::size_t from) noexcept {
    chunk = taken;
    made = 0;
    scan = from;
    next = end = base(taken) + kHeaderSize;
  }
  void ownWhole(Chunk* taken) noexcept {
    own(taken, kGranules);
    end = base(taken) + kChunkSize;
  }
};

// Moves to the next run of free granules in the chunk from scan on with room
// for bytes; false when there is none. Runs start and end on 16 bytes, as a
// fresh chunk does, so that an object needing that alignment finds it.
bool Cursor::takeRun(std::size_t bytes) noexcept {
  giveBackRoom();
  next = end;
  while (scan < kGranules) {
    const std::size_t first = findGranule(chunk, scan, true);
    if (first == kGranules) break;
    const std::size_t last = findGranule(chunk, first, false);
    scan = last;
    const std::size_t from = (first + 1) & ~std::size_t{1}, to = last & ~std::size_t{1};
    if (to <= from || (to - from) * kGranule < bytes) continue;
    markGranules(chunk, from, to, false);
    next = base(chunk) + from * kGranule;
    end = base(chunk) + to * kGranule;
    return true;
  }
  return false;
}

__attribute__((tls_model("initial-exec"))) thread_local Cursor cursor{};

// Gives up the thread's chunk when the thread ends. Objects made after that
// (by destructors that run later) keep their last chunk for the program's life.
struct Retirer {
  Retirer() = default;
  Retirer(const Retirer&) = delete;
  Retirer& operator=(const Retirer&) = delete;
  ~Retirer() { cursor.retire(true); }
};

thread_local Retirer retirer;

// Reusable chunks come first, so that what survives of freed trees fills up
// instead of keeping a chunk each. A reused chunk that has no room for bytes
// is not listed again until one of its objects is freed.
void Cursor::refill(std::size_t bytes) {
  static_cast<void>(&retirer);  // built, and so run at thread exit, once per thread
  if (chunk != nullptr && takeRun(bytes)) return;
  retire(true);
  bool empty = false;
  while (Chunk* listed = takeListed(empty)) {
    if (empty) {
      for (auto& word : listed->freed) word.store(0, std::memory_order_relaxed);
      for (auto& word : listed->gaps) word = 0;
      ownWhole(listed);
      return;
    }
    own(listed, kFirst);
    if (takeRun(bytes)) return;
    retire(false);
  }
  ownWhole(makeChunk());
}

// Objects whose size is a multiple of 16 may need 16-byte alignment; any
// other size implies an alignment of at most 8.
std::size_t footprint(std::size_t size) {
  return size % 16 == 0 ? size : (size + 7) & ~std::size_t{7};
}

char* aligned(char* next, std::size_t bytes) {
  return next + (reinterpret_cast<std::uintptr_t>(next) & (bytes % 16 == 0 ? 8 : 0));
}

// The objects a thread has freed inside a FreeingTogether and not yet taken
// off their chunk: their granules, and their bits in two neighbouring words of
// the chunk's map (a tree is freed backwards, an element after its
// attributes and children, so the frees step back and forth across a word's
// edge). They count as alive until then, which keeps the chunk. Trivial, as
// the cursor is.
struct Unsettled {
  Chunk* chunk;
  std::uint64_t granules;
  std::size_t word;    // of low; high is the next word's
  std::uint64_t low;   // the common case, checked inline (see operator delete)
  std::uint64_t high;  // objects across the edge, or freed back past it
  int depth;           // of the FreeingTogether objects alive on the thread

  // Adds granules [first, first + count) of chunk (count at most 64).
  void add(Chunk* in, std::size_t first, std::size_t count) noexcept {
    const std::size_t last = first + count - 1;
    if (in != chunk) {
      flush();
      chunk = in;
      word = first / 64;
    } else if (first / 64 + 1 == word && last / 64 <= word) {  // one word back
      flushWord(word + 1, high);
      high = low;
      low = 0;
      word = first / 64;
    } else if (first / 64 < word || last / 64 > word + 1) {
      flushWord(word, low);
      flushWord(word + 1, high);
      word = first / 64;
    }
    const std::uint64_t from = ~std::uint64_t{0} << (first % 64);
    const std::uint64_t to = ~std::uint64_t{0} >> (63 - last % 64);
    if (first / 64 == last / 64) {
      (first / 64 == word ? low : high) |= from & to;
    } else {
      low |= from;
      high |= to;
    }
    granules += count;
  }

  void flush() noexcept {
    if (chunk == nullptr) return;
    flushWord(word, low);
    flushWord(word + 1, high);
    Chunk* old = chunk;
    chunk = nullptr;
    settle(old, granules, true);
    granules = 0;
  }

 private:
  // A word whose granules were all objects freed here is no other thread's
  // to change (none of them was free, none is alive), so it is stored.
  void flushWord(std::size_t at, std::uint64_t& bits) noexcept {
    if (bits == ~std::uint64_t{0}) {
      chunk->freed[at].store(bits, std::memory_order_release);
    } else if (bits != 0) {
      chunk->freed[at].fetch_or(bits, std::memory_order_release);
    }
    bits = 0;
  }
};

__attribute__((tls_model("initial-exec"))) thread_local Unsettled unsettled{};

// Takes an object of count granules at granule first of chunk off it; out of
// line, so that the common case in delete stays small.
__attribute__((noinline)) void freeGranules(Chunk* chunk, std::size_t first,
                                            std::size_t count) noexcept {
  Unsettled& f = unsettled;
  if (f.depth > 0) {
    f.add(chunk, first, count);
    return;
  }
  markGranules(chunk, first, first + count, true);
  settle(chunk, count, true);
}

}  // namespace

FreeingTogether::FreeingTogether() noexcept { ++unsettled.depth; }

FreeingTogether::~FreeingTogether() {
  if (--unsettled.depth == 0) unsettled.flush();
}

void* TreeObject::operator new(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t bytes = footprint(size);
  Cursor& c = cursor;
  char* p = aligned(c.next, bytes);
  if (static_cast<std::size_t>(c.end - p) < bytes) {
    c.refill(bytes);
    p = aligned(c.next, bytes);
  } else if (p != c.next) {
    c.leaveGap();
  }
  c.next = p + bytes;
  c.made += bytes / kGranule;
  return p;
}

void TreeObject::operator delete(void* p, std::size_t size) noexcept {
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  Chunk* chunk = reinterpret_cast<Chunk*>(address & ~(std::uintptr_t{kChunkSize} - 1));
  const std::size_t first = (address & (kChunkSize - 1)) / kGranule;
  const std::size_t count = footprint(size) / kGranule;
  // Inside a FreeingTogether, an object in the word of the last one freed.
  Unsettled& f = unsettled;
  const std::size_t at = first - f.word * 64;
  if (f.depth > 0 && chunk == f.chunk && at <= 64 - count) {
    f.low |= (~std::uint64_t{0} >> (64 - count)) << at;
    f.granules += count;
    return;
  }
  freeGranules(chunk, first, count);
}

#else  // sanitizer builds: every object its own block, so misuse is seen

void* TreeObject::operator new(std::size_t size) { return ::operator new(size); }

void TreeObject::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

FreeingTogether::FreeingTogether() noexcept = default;

FreeingTogether::~FreeingTogether() = default;

#endif

}  // namespace ztxml
