// ztxml::DataSetCursor: the rows of a DATASET answer, pulled one at a time
// with next() or range-for while the answer is parsed, in the memory of a
// few hundred KiB of rows whatever the answer's size. It finds the rows that
// DataSetRowReader and the tables find, in the same order. Each row's fields
// are split once, by the separator its DATASET announces (of any length), and
// handed out as views valid until the next row; get<T> reads a field as int,
// std::int64_t, double, bool, std::string_view, ztxml::Date or ztxml::Time,
// null (an empty std::optional) for an empty field.
// A cursor is used by one thread at a time.
#ifndef ZTXML_RESULT_DATASETCURSOR_H
#define ZTXML_RESULT_DATASETCURSOR_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "DataSetRow.h"

namespace ztxml {

// A DATE field: "YYYY/MM/DD".
struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date& o) const {
    return year == o.year && month == o.month && day == o.day;
  }
  bool operator!=(const Date& o) const { return !(*this == o); }
};

// A TIME field: "YYYY/MM/DD HH:MM:SS", 24-hour clock.
struct Time {
  Date date;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const Time& o) const {
    return date == o.date && hour == o.hour && minute == o.minute && second == o.second;
  }
  bool operator!=(const Time& o) const { return !(*this == o); }
};

class DataSetBatch;

// The row a cursor stands on; valid until the cursor moves on.
class ZTXML_EXPORT CursorRow {
 public:
  // The OBJECT's Class, and its class's columns (name and Type) as far as
  // the schema read so far defines them.
  std::string_view className() const;
  const std::vector<DataSetColumn>& columns() const;
  // The position of the column named name among columns(), or -1.
  int columnIndex(std::string_view name) const;

  // The fields, split at the separator; a row has at least one (the row's
  // text, which may be empty). field(i) past the last is "". Inline: a
  // reader asks for every field of every row.
  std::size_t fieldCount() const { return fieldCount_; }
  std::string_view field(std::size_t i) const {
    return i < fieldCount_ ? fields_[i] : std::string_view();
  }
  // The row's text as the document holds it: the fields and separators.
  std::string_view text() const;

  // The field of column position (from 0) or of the column named column, as
  // T; null when it is empty or past the row's last field. Throws ZtException
  // naming the row's Id (or its position), the column's name (or position)
  // and the field's text when the text is not a T ("DataSetCursor::get - row
  // Id '2', column 'age': 'x' is not an INT"), and when no column has that
  // name ("no column 'x'"); RWBoundsErr for a position past both the columns
  // and the fields.
  template <class T>
  std::optional<T> get(std::size_t position) const;
  template <class T>
  std::optional<T> get(std::string_view column) const;
  template <class T>
  std::optional<T> get(const char* column) const {
    return get<T>(std::string_view(column));
  }
  // get<T>(0) is a position; a negative one lies past every column.
  template <class T>
  std::optional<T> get(int position) const {
    return get<T>(static_cast<std::size_t>(position));
  }

  // The OBJECT's Id and Parent as T (null when absent or empty), refused as
  // a field is; whether its Modified is "true".
  template <class T = std::string_view>
  std::optional<T> id() const;
  template <class T = std::string_view>
  std::optional<T> parent() const;
  bool modified() const;

  // The separator its DATASET announces, as written; "" when none (the
  // row is then one field).
  std::string_view separator() const;
  // Its position among the rows the cursor handed out, from 0.
  std::size_t number() const { return number_; }

 private:
  friend class DataSetCursor;
  template <class T>
  std::optional<T> typed(std::string_view text, const char* what, std::string_view column,
                         std::size_t position) const;

  const DataSetBatch* batch_ = nullptr;
  std::size_t index_ = 0;
  std::size_t number_ = 0;
  const std::string_view* fields_ = nullptr;  // the row's, in the batch
  std::size_t fieldCount_ = 0;
};

class ZTXML_EXPORT DataSetCursor {
 public:
  // A cursor over the rows of className ("" for every class) of an answer
  // held in text, which must outlive the cursor and is read in place.
  // Each source is read in pieces on threads threads at once (0: as many as
  // the process may run on): the rows and the errors are those of one
  // thread. The read runs on a thread of the cursor's own (on one thread,
  // with no other worker), ahead of the rows taken by a few pieces of a
  // quarter MiB per thread.
  static DataSetCursor fromText(std::string_view text, const std::string& className,
                                unsigned threads = 0);
  // Of the rest of in, which must outlive the cursor. A stream that cannot
  // be read fails as a malformed answer does, with the read error
  // (ZtXMLParser::readFailed()) and line and column 0.
  static DataSetCursor fromStream(std::istream& in, const std::string& className,
                                  unsigned threads = 0);
  // Of the file at path, mapped (read as a stream when it is not a regular
  // file); the pages behind the rows read are given back as it goes. Throws
  // ZtException naming the path and the system's reason when it cannot be
  // opened.
  static DataSetCursor fromFile(const std::string& path, const std::string& className,
                                unsigned threads = 0);
  // Of what the open descriptor fd gives from where it stands; fd stays
  // the caller's, open, and must outlive the cursor.
  static DataSetCursor fromDescriptor(int fd, const std::string& className, unsigned threads = 0);

  // A cursor moved from may only be assigned to or destroyed.
  DataSetCursor(DataSetCursor&&) noexcept;
  DataSetCursor& operator=(DataSetCursor&&) noexcept;
  ~DataSetCursor();

  // Moves to the next row: false after the last. Throws ZtException with the
  // parser's message when the answer does not read (or its stream fails),
  // after the rows before the error were handed out; every later call
  // throws it again. What else a source throws (std::bad_alloc) propagates.
  bool next();
  // The row next() moved to; valid until the next call of next().
  const CursorRow& row() const;

  // Known before the first row: the class and columns of the first row (of
  // className when no row is found), and its DATASET's announced separator
  // ("" when no row is found).
  std::string_view className() const;
  const std::vector<DataSetColumn>& columns() const;
  std::string_view separator() const;

  // Where the error lies after next() threw: line and column from 1, as
  // the row reader gives them; 0 without one.
  std::uint64_t errorLine() const;
  std::uint64_t errorColumn() const;

  // Range-for: each step is next(); a row is valid until the following step.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = CursorRow;
    using difference_type = std::ptrdiff_t;
    using pointer = const CursorRow*;
    using reference = const CursorRow&;
    const CursorRow& operator*() const { return cursor_->row(); }
    const CursorRow* operator->() const { return &cursor_->row(); }
    iterator& operator++() {
      if (!cursor_->next()) cursor_ = nullptr;
      return *this;
    }
    bool operator==(const iterator& other) const { return cursor_ == other.cursor_; }
    bool operator!=(const iterator& other) const { return cursor_ != other.cursor_; }

   private:
    friend class DataSetCursor;
    explicit iterator(DataSetCursor* cursor) : cursor_(cursor) {}
    DataSetCursor* cursor_;  // null at the end
  };
  // Moves to the first row not yet handed out.
  iterator begin();
  iterator end() { return iterator(nullptr); }

 private:
  class Impl;
  explicit DataSetCursor(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETCURSOR_H
