#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace ztxml {

std::optional<MappedFile> MappedFile::map(int fd) {
  struct stat about;
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode) || about.st_size <= 0) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(about.st_size);
  void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (bytes == MAP_FAILED) return std::nullopt;
  ::madvise(bytes, size, MADV_SEQUENTIAL);
  return MappedFile(bytes, size);
}

std::optional<MappedFile> MappedFile::open(const char* path) {
  // Opening a named pipe would wait for its writer.
  struct stat about;
  if (::stat(path, &about) != 0 || !S_ISREG(about.st_mode)) return std::nullopt;
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  std::optional<MappedFile> mapped = map(fd);
  ::close(fd);
  return mapped;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      givenBack_(other.givenBack_) {}

MappedFile::~MappedFile() {
  if (bytes_ != nullptr) ::munmap(bytes_, size_);
}

// MADV_DONTNEED on a private mapping no one writes drops the pages; touched
// again, they are read from the file (or the page cache) as they were.
void MappedFile::passed(std::size_t offset) {
  static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t done = offset / kPage * kPage;
  if (done > givenBack_) {
    ::madvise(static_cast<char*>(bytes_) + givenBack_, done - givenBack_, MADV_DONTNEED);
  }
  givenBack_ = done;
}

}  // namespace ztxml
