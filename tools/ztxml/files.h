// The commands' input files and their standard output.
#ifndef ZTXML_TOOLS_FILES_H
#define ZTXML_TOOLS_FILES_H

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>

#include "../../io/ZtXMLio.h"

class ZtXMLElement;

// The stream to read path from ("-" is standard input), opened into file; null
// after "ztxml COMMAND: cannot read 'path': reason" on standard error.
std::istream* openInput(const char* command, const char* path, std::ifstream& file);

// A reader's failure on in, which was opened from path: when in could not be
// read (in.bad()), "ztxml COMMAND: cannot read 'path': message"; otherwise
// the document's error at its position (reportXmlError).
void reportReaderError(const char* command, const char* path, const std::istream& in,
                       const RWEString& message, std::uint64_t line, std::uint64_t column);

// Reads path ("-": standard input) into text in pieces, handing each to
// accept(more), which judges the text so far (more: whether it may go on) and
// returns false after a report of its own to stop the read. False also after
// openInput's report, after "ztxml COMMAND: cannot read 'path': read error
// after byte N: reason" when reading fails, and after "ztxml COMMAND: 'path' is larger than N MiB,
// the most it reads" once text would pass limit bytes.
bool readInputUpTo(const char* command, const char* path, std::size_t limit, std::string& text,
                   const std::function<bool(bool more)>& accept);

// Writes root to out in pieces, holding no copy of its text: 0. A tree that
// no reader would take (ztxml::findUnreadable) is not written: 1 after
// "ztxml COMMAND: no reader would take the output: <where and why>" on
// standard error. Failures of writing stay in out.
int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy,
              std::ostream& out);
// The same for a whole document, its text laid out as layout says.
int writeTree(const char* command, const ZtXMLDocument& document, ZtXMLio::_XMLOutputPolicy policy,
              ZtXMLio::TextLayout layout, std::ostream& out);

// Flushes standard output: 0, or 1 after "ztxml COMMAND: cannot write:
// reason" on standard error when it, or any write before, failed.
int finishOutput(const char* command);

#endif  // ZTXML_TOOLS_FILES_H
