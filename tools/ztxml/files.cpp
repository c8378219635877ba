/*
 * Opens and reads the commands' inputs, writes their trees, and turns failures into one-line
 * reports and a status. openInput() serves both the commands and readInputUpTo(), and its stream
 * is either std::cin or the caller's own file object, which must therefore live as long as the
 * reading. Both forms of writeTree() check the whole tree before writing, so a refused one leaves
 * no partial output.
 */
#include "files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "../../dom/ZtXMLDocument.h"
#include "../../io/ZtXMLReadable.h"
#include "reports.h"

namespace {

void cannotRead(const char* command, const char* path, const std::string& reason) {
  std::fprintf(stderr, "ztxml %s: cannot read '%s': %s\n", command, path, reason.c_str());
}

}  // namespace

std::istream* openInput(const char* command, const char* path, std::ifstream& file) {
  if (std::strcmp(path, "-") == 0) return &std::cin;
  struct stat info;
  // A directory is ruled out before opening, because on some platforms opening one succeeds and
  // just the reading fails.
  int error = stat(path, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  if (error == 0) {
    file.open(path, std::ios::binary);
    // The fallback keeps error from staying 0, which would hand out a stream that did not open.
    if (!file) error = errno != 0 ? errno : EACCES;
  }
  if (error == 0) return &file;
  cannotRead(command, path, std::strerror(error));
  return nullptr;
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
      // Subtracting avoids the overflow that adding n to the size could bring, but needs text to
      // hold at most limit bytes on entry. With 10 bytes left, a piece of 10 is taken and one of
      // 11 refused.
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
  // An empty input also gets this closing call, so accept() can judge a text with nothing in it.
  return accept(false);
}

namespace {

bool refusesUnreadable(const char* command, const ZtXMLElement& root) {
  const ztxml::Unreadable bad = ztxml::findUnreadable(root);
  if (bad) complain(command, "no reader would take the output: " + bad.message.std());
  return static_cast<bool>(bad);
}

}  // namespace

int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy,
              std::ostream& out) {
  if (refusesUnreadable(command, root)) return 1;
  ZtXMLio::writeToStream(&root, out, policy);
  return 0;
}

int writeTree(const char* command, const ZtXMLDocument& document, ZtXMLio::_XMLOutputPolicy policy,
              ZtXMLio::TextLayout layout, std::ostream& out) {
  // The document must have a root element, as the pointer is followed unchecked.
  if (refusesUnreadable(command, *document.getDocumentElement())) return 1;
  ZtXMLio::writeToStream(document, out, policy, layout);
  return 0;
}

// writeTree() returns 0 even when its stream failed, so a command writing to std::cout learns of
// the failure here. The stream keeps its failed state, so one call after the last write is enough.
int finishOutput(const char* command) {
  if (std::cout.flush()) return 0;
  std::fprintf(stderr, "ztxml %s: cannot write: %s\n", command, std::strerror(errno));
  return 1;
}
