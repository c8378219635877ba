// The commands' input files and their standard output.
#ifndef ZTXML_TOOLS_FILES_H
#define ZTXML_TOOLS_FILES_H

#include <cstddef>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <string>

#include "../../io/ZtXMLio.h"

class ZtXMLElement;

// The stream to read path from ("-" is standard input), opened into file; null
// after "ztxml COMMAND: cannot read 'path': reason" on standard error.
std::istream* openInput(const char* command, const char* path, std::ifstream& file);

// The whole of path ("-": standard input) in text; false after openInput's
// report.
bool readInput(const char* command, const char* path, std::string& text);

// Reads path ("-": standard input) into text in pieces, handing each to
// accept(more), which judges the text so far (more: whether it may go on) and
// returns false after a report of its own to stop the read. False also after
// openInput's report, after "ztxml COMMAND: cannot read 'path': reason" when
// reading fails, and after "ztxml COMMAND: 'path' is larger than N MiB, the
// most it reads" once text would pass limit bytes.
bool readInputUpTo(const char* command, const char* path, std::size_t limit, std::string& text,
                   const std::function<bool(bool more)>& accept);

// Writes root on standard output in pieces, holding no copy of its text;
// then finishOutput.
int writeTree(const char* command, const ZtXMLElement& root, ZtXMLio::_XMLOutputPolicy policy);

// Flushes standard output: 0, or 1 after "ztxml COMMAND: cannot write:
// reason" on standard error when it, or any write before, failed.
int finishOutput(const char* command);

#endif  // ZTXML_TOOLS_FILES_H
