/*
 * Cuts a stream into CSV records while holding little more than the record in hand. next() runs
 * parse() over the buffered text from recordStart_; when that text ends inside a record, fill()
 * drops what was given out and reads more, and parse() starts the record again from its first
 * byte. Offsets count from text_[0], so fill() shifts those it still needs and moves base_ along
 * to keep lines and columns right. The first fault or read error is kept, and from then on next()
 * returns false.
 */
#include "csv_reader.h"

#include <algorithm>
#include <istream>
#include <stdexcept>

#include "../../dataset/DataSetFormat.h"

namespace {

const std::size_t kPiece = std::size_t{1} << 16;

}  // namespace

CsvReader::CsvReader(std::istream& in, char delimiter)
    : in_(in), delimiter_(delimiter), unwritable_(std::string::npos) {}

bool CsvReader::fill(std::size_t atLeast) {
  // What was given out goes first, its lines and columns kept in base_.
  base_ = positionOf(recordStart_);
  text_.erase(0, recordStart_);
  checked_ -= recordStart_;
  if (unwritable_ != std::string::npos) unwritable_ -= recordStart_;
  recordStart_ = 0;
  const std::size_t wanted = text_.size() + atLeast;
  try {
    while (!atEnd_ && text_.size() < wanted) {
      const std::size_t had = text_.size();
      text_.resize(had + kPiece);
      const std::streamsize n =
          in_.rdbuf()->sgetn(&text_[had], static_cast<std::streamsize>(kPiece));
      text_.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
      read_ += text_.size() - had;
      // A short read is not taken for the end; one that brings nothing is.
      atEnd_ = n <= 0;
    }
  } catch (const std::ios_base::failure& failure) {  // a file's error number
    // This handler has to stand first, since std::ios_base::failure is itself a
    // std::runtime_error. The count leaves out the piece that threw.
    readError_ = "read error after byte " + std::to_string(read_) + ": " + failure.code().message();
    return false;
  } catch (const std::runtime_error& failure) {
    readError_ = "read error after byte " + std::to_string(read_) + ": " + failure.what();
    return false;
  }
  // Telling a byte order mark takes three bytes, unless the whole stream is shorter.
  if (!started_ && (text_.size() >= 3 || atEnd_)) {
    started_ = true;
    // A byte order mark says UTF-8; it is not part of the first name.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      text_.erase(0, 3);
      checked_ = 0;
    }
  }
  if (started_ && unwritable_ == std::string::npos) {
    const Unwritable bad = findUnwritable(text_, checked_, !atEnd_);
    unwritable_ = bad.offset;
    unwritableReason_ = bad.reason;
  }
  return true;
}

TextPosition CsvReader::positionOf(std::size_t offset) const {
  TextPosition at = positionAt(text_, offset);
  if (at.line == 1) at.column += base_.column - 1;
  at.line += base_.line - 1;
  return at;
}

CsvReader::Parsed CsvReader::failAt(std::size_t offset, const std::string& reason) {
  fault_ = reason;
  faultAt_ = positionOf(offset);
  return Parsed::kFault;
}

// One record from recordStart_; kMore when the text read so far ends inside
// it (or inside its line end) and the stream goes on.
CsvReader::Parsed CsvReader::parse(std::vector<std::string>& fields, std::size_t& end) {
  const std::size_t n = text_.size();
  // Bytes past `limit` are not judged yet, or are the byte XML cannot carry.
  const std::size_t limit = unwritable_ != std::string::npos ? unwritable_ : n;
  const bool more = !atEnd_;
  // Quoted fields come here without asking lineEnd(), so a line feed inside quotes is kept, while
  // a CRLF there is a fault at its carriage return. records_ is still 0 while the header is
  // parsed.
  auto refused = [&](std::size_t at) -> const char* {
    if (text_[at] == '\r') return "carriage return in a field; XML would read it as a line feed";
    if (text_[at] == ztxml::dataset::kSeparatorStandIn && records_ > 0) {
      return "byte 0x7F in a field; a row reads it as the separator";
    }
    return nullptr;
  };
  // 1 or 2 for a line end at `at`, 0 for none, -1 when the text may cut one short.
  auto lineEnd = [&](std::size_t at) -> int {
    if (text_[at] == '\n') return 1;
    if (text_[at] != '\r') return 0;
    if (at + 1 < n) return text_[at + 1] == '\n' ? 2 : 0;
    return more ? -1 : 0;
  };
  std::size_t i = recordStart_;
  // After "a,b\n" the text is used up here, so the last line end adds no record; an empty line
  // gives a record with one empty field.
  if (i == limit) {
    if (limit < n) return failAt(limit, unwritableReason_);
    return more ? Parsed::kMore : Parsed::kEnd;
  }
  fields.clear();
  fieldStarts_.clear();
  for (;;) {
    fieldStarts_.push_back(i);
    std::string field;
    if (i < limit && text_[i] == '"') {
      const std::size_t opened = i;
      for (++i;; ++i) {
        if (i == limit) {
          if (limit < n) return failAt(limit, unwritableReason_);
          return more ? Parsed::kMore : failAt(opened, "unterminated quoted field");
        }
        if (text_[i] == '"') {
          // A quote that ends the text read so far may be the first half of a doubled one, so it
          // cannot be taken as closing until the next byte is known.
          if (i + 1 == limit && (more || limit < n)) {
            if (limit < n) return failAt(limit, unwritableReason_);
            return Parsed::kMore;
          }
          if (i + 1 < limit && text_[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        if (const char* reason = refused(i)) return failAt(i, reason);
        field += text_[i];
      }
    } else {
      // A quote counts just as the first byte of a field; in a"b it is plain text.
      for (; i < limit && text_[i] != delimiter_; ++i) {
        const int ends = lineEnd(i);
        if (ends < 0) return Parsed::kMore;
        if (ends > 0) break;
        if (const char* reason = refused(i)) return failAt(i, reason);
        field += text_[i];
      }
    }
    // The last record needs no line end: "a," at the end of the stream comes here with an empty
    // second field and gives two fields.
    if (i == limit) {
      if (limit < n) return failAt(limit, unwritableReason_);
      if (more) return Parsed::kMore;
      fields.push_back(std::move(field));
      end = i;
      return Parsed::kRecord;
    }
    const int ends = lineEnd(i);
    if (ends < 0) return Parsed::kMore;
    if (text_[i] != delimiter_ && ends == 0) return failAt(i, "text after a closing quote");
    fields.push_back(std::move(field));
    if (text_[i] == delimiter_) {
      ++i;
      continue;
    }
    end = i + static_cast<std::size_t>(ends);
    return Parsed::kRecord;
  }
}

bool CsvReader::next(std::vector<std::string>& fields) {
  if (failed()) return false;
  if (!started_ && !fill(kPiece)) return false;
  for (;;) {
    std::size_t end = 0;
    switch (parse(fields, end)) {
      case Parsed::kRecord:
        ++records_;
        // fill() does not shift givenStart_ or fieldStarts_, so recordStart() and fieldStart()
        // have to be asked before next() is called again.
        givenStart_ = recordStart_;
        recordStart_ = end;
        return true;
      case Parsed::kEnd:
      case Parsed::kFault:
        return false;
      // A 200 KiB record at the start of a file is parsed over 64, 128 and then 256 KiB of text.
      case Parsed::kMore:
        // Growing by the record so far keeps a long record's reading linear.
        if (!fill(std::max(kPiece, text_.size() - recordStart_))) return false;
    }
  }
}
