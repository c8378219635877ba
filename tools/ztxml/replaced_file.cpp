/*
 * Writes a file under a temporary name and renames it over the target. open() makes the temporary
 * file and its stream, the caller writes to stream(), and replace() closes and renames. path_ is
 * non-empty just while a temporary file is there to remove, which fail() and the destructor rely
 * on.
 */
#include "replaced_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The permissions a file made by open() gets: what the umask leaves of 0666.
mode_t newFileMode() {
  // The umask can be read only by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacedFile::~ReplacedFile() {
  if (!path_.empty()) std::remove(path_.c_str());
}

bool ReplacedFile::open(const char* command, const std::string& target) {
  command_ = command;
  target_ = target;
  struct stat info;
  mode_t mode = newFileMode();
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return fail(std::strerror(EISDIR));
    mode = info.st_mode & 07777;
  }
  // Beside the target, so that rename() moves no data and cannot fail
  // between file systems.
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // For "out/a.xml" this is "out/.a.xml.ztxml-XXXXXX".
  std::string pattern = folder + "." + name + ".ztxml-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  const int fd = mkstemp(path.data());
  if (fd < 0) return fail(std::strerror(errno));
  path_ = path.data();
  // mkstemp() creates the file with mode 0600, whatever the target has.
  const bool moded = fchmod(fd, mode) == 0;
  // Saved because close() may change errno.
  const int error = errno;
  close(fd);
  if (!moded) return fail(std::strerror(error));
  out_.open(path_, std::ios::binary | std::ios::trunc);
  if (!out_) return fail(std::strerror(errno != 0 ? errno : EIO));
  return true;
}

bool ReplacedFile::replace() {
  // Closing flushes the last buffered text, so a full disk shows here, before the target is
  // touched.
  out_.close();
  if (!out_) return fail(std::strerror(errno != 0 ? errno : EIO));
  if (std::rename(path_.c_str(), target_.c_str()) != 0) return fail(std::strerror(errno));
  path_.clear();
  return true;
}

bool ReplacedFile::fail(const std::string& reason) {
  std::fprintf(stderr, "ztxml %s: cannot write '%s': %s\n", command_, target_.c_str(),
               reason.c_str());
  if (!path_.empty()) std::remove(path_.c_str());
  path_.clear();
  return false;
}
