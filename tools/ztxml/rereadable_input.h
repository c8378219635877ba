// An input that a command reads twice (once to measure or count, once to
// write), in bounded memory whatever it is. A regular file is read again from
// where its first read began. Anything else (a pipe, a terminal, a device) is copied, as the
// first read goes, into an unnamed temporary file in $TMPDIR (else /tmp)
// that the second read takes; so an input that the first read refuses early
// is never copied whole.
#ifndef ZTXML_TOOLS_REREADABLE_INPUT_H
#define ZTXML_TOOLS_REREADABLE_INPUT_H

#include <fstream>
#include <istream>
#include <memory>

class RereadableInput {
 public:
  RereadableInput(const char* command, const char* path);
  RereadableInput(const RereadableInput&) = delete;
  RereadableInput& operator=(const RereadableInput&) = delete;
  ~RereadableInput();

  // The stream of the first read; null after openInput's report. When the
  // copy cannot be written, the stream fails as unreadable (bad()) with a
  // message that says so.
  std::istream* first();
  // The stream of the second read, from the first byte; null after
  // "ztxml COMMAND: cannot read 'path' again: reason" on standard error.
  std::istream* second();

 private:
  class CopyingBuffer;
  class CopyBuffer;

  const char* command_;
  const char* path_;
  std::ifstream file_;
  std::istream* in_ = nullptr;
  std::streampos start_ = 0;  // where a regular file's first read began
  int copy_ = -1;             // the temporary file, when the input is not a regular file
  std::unique_ptr<CopyingBuffer> copying_;
  std::unique_ptr<CopyBuffer> reading_;
  std::unique_ptr<std::istream> copyStream_;
  std::istream firstStream_{nullptr};
};

#endif  // ZTXML_TOOLS_REREADABLE_INPUT_H
