// ztxml::MappedFile: a regular file mapped read-only in memory, for readers
// that read its text in place and give back the pages behind them as they go
// on, so that resident memory does not grow with the file. It owns its
// mapping, unmapped when it is destroyed; it is moved, never copied, and used
// by one thread at a time.
#ifndef ZTXML_FOUNDATION_MAPPEDFILE_H
#define ZTXML_FOUNDATION_MAPPEDFILE_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "ZtxmlExport.h"

namespace ztxml {

class ZTXML_EXPORT MappedFile {
 public:
  // The regular file open on fd, mapped whole; fd stays the caller's and may
  // be closed at once. None when fd is not a regular file, when it tells a
  // size of 0 (a file of /proc may still give bytes: read it as a stream) or
  // when the system refuses the mapping.
  static std::optional<MappedFile> map(int fd);
  // The regular file at path, mapped; nothing stays open. None when path names
  // no regular file (a pipe is not opened) or it cannot be opened or mapped:
  // the caller reads it another way, which tells why.
  static std::optional<MappedFile> open(const char* path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&&) = delete;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // The file's bytes, valid while this lives.
  std::string_view text() const { return {static_cast<const char*>(bytes_), size_}; }
  // The reader needs none of text() before offset for now: the whole pages
  // between the offset told last and offset are given back, and read from the
  // file again if touched. An offset below the last one tells that the reader
  // has gone back there; nothing is given back then. Never fails.
  void passed(std::size_t offset);

 private:
  MappedFile(void* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  void* bytes_;  // null once moved from
  std::size_t size_;
  std::size_t givenBack_ = 0;  // a page boundary: what lies before it is not resident
};

}  // namespace ztxml

#endif  // ZTXML_FOUNDATION_MAPPEDFILE_H
