#include "ZtXMLTreeObject.h"

#include <atomic>
#include <cstdint>
#include <new>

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
constexpr std::size_t kHeaderSize = 16;
// More objects than a chunk can hold: the count a chunk starts with, so that
// making an object needs no atomic operation (see Cursor::retire).
constexpr std::size_t kUnmade = kChunkSize;

// At the start of each chunk: the objects alive in it plus the objects not yet
// made (kUnmade - made) while a thread still allocates from it.
struct Chunk {
  std::atomic<std::size_t> pending;
};
static_assert(sizeof(Chunk) <= kHeaderSize, "chunk header");

void releaseFromChunk(Chunk* chunk, std::size_t n) noexcept {
  if (chunk->pending.fetch_sub(n, std::memory_order_acq_rel) == n) {
    chunk->~Chunk();
    ::operator delete (static_cast<void*>(chunk), std::align_val_t{kChunkSize});
  }
}

// The chunk one thread allocates from. Trivial, so that reaching it costs a
// plain thread-local access (no initialisation guard, no lookup call).
struct Cursor {
  char* next;
  char* end;
  Chunk* chunk;
  std::size_t made;

  // Gives up the chunk: the objects never made leave its count, so the last
  // object freed frees it (or this, when none is alive).
  void retire() noexcept {
    Chunk* old = chunk;
    chunk = nullptr;
    next = end = nullptr;
    if (old != nullptr) releaseFromChunk(old, kUnmade - made);
  }

  void refill();
};

__attribute__((tls_model("initial-exec"))) thread_local Cursor cursor{};

// Gives up the thread's chunk when the thread ends. Objects made after that
// (by destructors that run later) keep their last chunk for the program's life.
struct Retirer {
  Retirer() = default;
  Retirer(const Retirer&) = delete;
  Retirer& operator=(const Retirer&) = delete;
  ~Retirer() { cursor.retire(); }
};

thread_local Retirer retirer;

void Cursor::refill() {
  void* raw = ::operator new (kChunkSize, std::align_val_t{kChunkSize});
  static_cast<void>(&retirer);  // built, and so run at thread exit, once per thread
  retire();
  chunk = new (raw) Chunk{{kUnmade}};
  made = 0;
  next = static_cast<char*>(raw) + kHeaderSize;
  end = static_cast<char*>(raw) + kChunkSize;
}

// Objects whose size is a multiple of 16 may need 16-byte alignment; any
// other size implies an alignment of at most 8.
std::size_t footprint(std::size_t size) {
  return size % 16 == 0 ? size : (size + 7) & ~std::size_t{7};
}

}  // namespace

void* TreeObject::operator new(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t bytes = footprint(size);
  Cursor& c = cursor;
  char* p = c.next + (reinterpret_cast<std::uintptr_t>(c.next) & (bytes % 16 == 0 ? 8 : 0));
  if (static_cast<std::size_t>(c.end - p) < bytes) {
    c.refill();
    p = c.next;  // the header keeps the first object 16-byte aligned
  }
  c.next = p + bytes;
  ++c.made;
  return p;
}

void TreeObject::operator delete(void* p, std::size_t size) noexcept {
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kChunkSize} - 1);
  releaseFromChunk(reinterpret_cast<Chunk*>(address), 1);
}

#else  // sanitizer builds: every object its own block, so misuse is seen

void* TreeObject::operator new(std::size_t size) { return ::operator new(size); }

void TreeObject::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

#endif

}  // namespace ztxml
