#include "DataBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Asks for transparent huge pages over the 2 MiB-aligned interior of a large
// block, which malloc maps afresh (above its mmap threshold) at every use:
// faulting in 35 MB of 4 KiB pages took 19 ms, of huge pages 2-4 ms; writing
// the indented rows of bench_io (35 MB) went from 650 to 1140 MB/s.
void preferHugePages(char* block, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  if (size < 4 * kHuge) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHuge - 1);
  // Only a hint: where huge pages are off or refused, the block stays as it is.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

char* allocate(std::size_t capacity) {
  if (capacity == 0) return nullptr;
  char* p = static_cast<char*>(std::malloc(capacity + 1));
  if (p == nullptr) throw std::bad_alloc();
  preferHugePages(p, capacity + 1);
  return p;
}

}  // namespace

DataBuffer::DataBuffer(std::size_t capacity) : bytes_(allocate(capacity)), capacity_(capacity) {}

DataBuffer::DataBuffer(const DataBuffer& other)
    : bytes_(allocate(other.capacity_)), capacity_(other.capacity_), length_(other.length_) {
  if (length_ != 0) std::memcpy(bytes_, other.bytes_, length_);
}

DataBuffer::DataBuffer(DataBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      length_(std::exchange(other.length_, 0)) {}

DataBuffer& DataBuffer::operator=(const DataBuffer& other) {
  if (&other != this) *this = DataBuffer(other);
  return *this;
}

DataBuffer& DataBuffer::operator=(DataBuffer&& other) noexcept {
  if (&other != this) {
    std::free(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    capacity_ = std::exchange(other.capacity_, 0);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

DataBuffer::~DataBuffer() { std::free(bytes_); }

RWCString DataBuffer::release() {
  // Shrinking a block splits it (or remaps it) in place; malloc copies nothing.
  if (capacity_ - length_ > length_ / 16 + 64) {
    if (char* p = static_cast<char*>(std::realloc(bytes_, length_ + 1))) bytes_ = p;
  }
  capacity_ = 0;
  return RWCString(RWCString::Adopt{}, std::exchange(bytes_, nullptr), std::exchange(length_, 0));
}

void DataBuffer::grow(std::size_t more) {
  if (more > RW_NPOS / 4 - length_) throw std::length_error("DataBuffer: text too long");
  // Past 1 MiB the block goes straight to 64 MiB, above the 32 MiB beyond
  // which glibc's malloc always maps a block of its own: pages never written
  // cost nothing, there is no copy, and release() gives back what is left
  // over. (Doubling on through remapping split the huge pages.)
  constexpr std::size_t kMapped = std::size_t{64} << 20;
  std::size_t doubled = capacity_ < 64 ? 64 : capacity_;
  while (doubled - length_ < more) doubled *= 2;
  std::size_t capacity = doubled > (std::size_t{1} << 20) && doubled < kMapped ? kMapped : doubled;
  char* p = static_cast<char*>(std::realloc(bytes_, capacity + 1));
  // Where address space is scarce (a limit on it, strict overcommit) the
  // jump may be refused when plain doubling would not be.
  if (p == nullptr && capacity != doubled) {
    capacity = doubled;
    p = static_cast<char*>(std::realloc(bytes_, capacity + 1));
  }
  if (p == nullptr) throw std::bad_alloc();
  preferHugePages(p, capacity + 1);
  bytes_ = p;
  capacity_ = capacity;
}
