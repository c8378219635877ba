#include "files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "../../io/ZtXMLReadable.h"
#include "reports.h"

namespace {

void cannotRead(const char* command, const char* path, const std::string& reason) {
  std::fprintf(stderr, "ztxml %s: cannot read '%s': %s\n", command, path, reason.c_str());
}

void cannotKeep(const char* command, const char* path) {
  std::fprintf(stderr, "ztxml %s: cannot keep '%s' in a temporary file: %s\n", command, path,
               std::strerror(errno));
}

}  // namespace

std::istream* openInput(const char* command, const char* path, std::ifstream& file) {
  if (std::strcmp(path, "-") == 0) return &std::cin;
  struct stat info;
  int error = stat(path, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error == 0) {
    file.open(path, std::ios::binary);
    if (!file) error = errno != 0 ? errno : EACCES;
  }
  if (error == 0) return &file;
  cannotRead(command, path, std::strerror(error));
  return nullptr;
}

namespace {

// in copied into the temporary file at path; false after a report.
bool spool(const char* command, const char* path, std::istream& in, const std::string& copy) {
  std::ofstream out(copy, std::ios::binary);
  std::vector<char> piece(std::size_t{1} << 16);
  std::uint64_t total = 0;
  try {
    std::streamsize read;
    while ((read = in.rdbuf()->sgetn(piece.data(), static_cast<std::streamsize>(piece.size()))) >
           0) {
      if (!out.write(piece.data(), read)) break;
      total += static_cast<std::uint64_t>(read);
    }
  } catch (const std::ios_base::failure& failure) {
    cannotRead(command, path,
               "read error after byte " + std::to_string(total) + ": " + failure.code().message());
    return false;
  }
  if (out.flush()) return true;
  cannotKeep(command, path);
  return false;
}

}  // namespace

std::istream* openRereadable(const char* command, const char* path, std::ifstream& file) {
  std::ifstream direct;
  std::istream* in = openInput(command, path, direct);
  if (in == nullptr) return nullptr;
  struct stat info;
  const bool stdIn = in == &std::cin;
  if ((stdIn ? fstat(STDIN_FILENO, &info) : stat(path, &info)) == 0 && S_ISREG(info.st_mode)) {
    if (stdIn) return in;
    file.swap(direct);
    return &file;
  }
  const char* folder = std::getenv("TMPDIR");
  std::string copy =
      std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/ztxml-XXXXXX";
  const int made = mkstemp(copy.data());
  if (made < 0) {
    cannotKeep(command, path);
    return nullptr;
  }
  close(made);
  const bool kept = spool(command, path, *in, copy);
  if (kept) file.open(copy, std::ios::binary);
  unlink(copy.c_str());  // the open stream keeps it until it is closed
  return kept && file ? &file : nullptr;
}

bool rewind(std::istream& in) {
  in.clear();
  return static_cast<bool>(in.seekg(0));
}

bool readInput(const char* command, const char* path, std::string& text) {
  return readInputUpTo(command, path, std::numeric_limits<std::size_t>::max(), text,
                       [](bool) { return true; });
}

void reportReaderError(const char* command, const char* path, const std::istream& in,
                       const RWEString& message, std::uint64_t line, std::uint64_t column) {
  if (in.bad()) {
    cannotRead(command, path, std::string(message.data(), message.length()));
  } else {
    reportXmlError(path, message, line, column);
  }
}

bool readInputUpTo(const char* command, const char* path, std::size_t limit, std::string& text,
                   const std::function<bool(bool more)>& accept) {
  std::ifstream file;
  std::istream* in = openInput(command, path, file);
  if (in == nullptr) return false;
  // A file that fails while it is read throws from its buffer (std::filebuf
  // gives the system's error number).
  std::vector<char> piece(std::size_t{1} << 16);
  try {
    std::streamsize read;
    while ((read = in->rdbuf()->sgetn(piece.data(), static_cast<std::streamsize>(piece.size()))) >
           0) {
      const auto n = static_cast<std::size_t>(read);
      if (n > limit - text.size()) {
        std::fprintf(stderr, "ztxml %s: '%s' is larger than %zu MiB, the most it reads\n", command,
                     path, limit >> 20);
        return false;
      }
      text.append(piece.data(), n);
      if (!accept(true)) return false;
    }
  } catch (const std::ios_base::failure& failure) {
    cannotRead(
        command, path,
        "read error after byte " + std::to_string(text.size()) + ": " + failure.code().message());
    return false;
  }
  return accept(false);
}

int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy) {
  if (const ztxml::Unreadable bad = ztxml::findUnreadable(root)) {
    complain(command, "no reader would take the output: " + bad.message.std());
    return 1;
  }
  ZtXMLio::writeToStream(&root, std::cout, policy);
  return finishOutput(command);
}

int finishOutput(const char* command) {
  if (std::cout.flush()) return 0;
  std::fprintf(stderr, "ztxml %s: cannot write: %s\n", command, std::strerror(errno));
  return 1;
}
