// CSV records (RFC 4180) read from a stream in pieces, so that a file of any
// size passes in the memory of its longest record. Line ends may be CRLF or
// LF, the last one optional; a byte order mark at the start is dropped. Every
// byte is judged as it comes: one that XML cannot carry (findUnwritable),
// and one that would read back otherwise from a DATASET document: a carriage
// return in a field (XML reading makes it a line feed) and, past the header,
// 0x7F (it stands for the separator in a row). The first fault in the text
// ends the reading.
#ifndef ZTXML_TOOLS_CSV_READER_H
#define ZTXML_TOOLS_CSV_READER_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "text.h"

class CsvReader {
 public:
  // Fields are split at delimiter.
  CsvReader(std::istream& in, char delimiter);

  // The next record's fields; false at the end of the text, or with failed()
  // after a fault or a read error.
  bool next(std::vector<std::string>& fields);

  // Where the record that next() gave last starts.
  TextPosition recordStart() const { return positionOf(givenStart_); }
  // Where its field at index starts (index below the number of fields).
  TextPosition fieldStart(std::size_t index) const { return positionOf(fieldStarts_[index]); }

  bool failed() const { return !fault_.empty() || !readError_.empty(); }
  // After a fault in the text: what is wrong, and where.
  const std::string& fault() const { return fault_; }
  TextPosition faultAt() const { return faultAt_; }
  // After the stream failed: "read error after byte N: reason"; else "".
  const std::string& readError() const { return readError_; }

 private:
  enum class Parsed { kRecord, kEnd, kMore, kFault };

  Parsed parse(std::vector<std::string>& fields, std::size_t& end);
  // Reads at least `at least` more bytes (fewer at the end of the stream);
  // false after a read error.
  bool fill(std::size_t atLeast);
  TextPosition positionOf(std::size_t offset) const;
  Parsed failAt(std::size_t offset, const std::string& reason);

  std::istream& in_;
  char delimiter_;
  std::vector<std::size_t> fieldStarts_;  // of the record given last, in text_
  std::string text_;                      // bytes read and not yet given out, from text_[0]
  TextPosition base_{1, 1};               // where text_[0] stands
  std::size_t recordStart_ = 0;           // of the next record, in text_
  std::size_t givenStart_ = 0;            // of the record given last, in text_
  std::size_t checked_ = 0;               // text_ judged by findUnwritable up to here
  std::size_t unwritable_;                // the first byte XML cannot carry, or npos
  std::string unwritableReason_;
  std::uint64_t read_ = 0;  // bytes read in all
  std::uint64_t records_ = 0;
  bool atEnd_ = false;
  bool started_ = false;  // the byte order mark is behind
  std::string fault_;
  TextPosition faultAt_{0, 0};
  std::string readError_;
};

#endif  // ZTXML_TOOLS_CSV_READER_H
