/*
 * Pulls the rows of an answer one at a time out of batches that a separate read fills ahead, and
 * converts a row's fields to C++ types when asked. Rows pass from the source through PiecedBatches
 * into one batch, and the row object handed out is a window on that batch: an index and a pointer
 * to its fields, reset by each step. Refilling clears the batch, so views taken from a row end
 * there. The first row is fetched during construction, which lets class, columns and separator be
 * asked before the first step. A parse failure is held back until the rows before it are used up.
 */
#include "DataSetCursor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "../foundation/OrderedWork_p.h"
#include "../foundation/RWBoundsErr.h"
#include "../foundation/ZtException.h"
#include "AnswerSource_p.h"
#include "DataSetBatch_p.h"
#include "FieldText_p.h"
#include "PiecedBatches_p.h"

namespace ztxml {

namespace {

// How each type reads a field, and what a refusal calls the type.
bool parseAs(std::string_view text, int& value) { return parseNumber(text, value); }
bool parseAs(std::string_view text, std::int64_t& value) { return parseNumber(text, value); }
bool parseAs(std::string_view text, double& value) { return parseNumber(text, value); }
bool parseAs(std::string_view text, bool& value) { return parseBool(text, value); }
bool parseAs(std::string_view text, Date& value) { return parseDate(text, value); }
bool parseAs(std::string_view text, Time& value) { return parseTime(text, value); }
bool parseAs(std::string_view text, std::string_view& value) {
  value = text;
  return true;
}

// The argument only selects the overload and its value is ignored, so a refusal can name the type
// of a value whose parse failed.
const char* typeName(int) { return "an INT"; }
const char* typeName(std::int64_t) { return "a LONG"; }
const char* typeName(double) { return "a FLOAT"; }
const char* typeName(bool) { return "a bool"; }
const char* typeName(Date) { return "a DATE"; }
const char* typeName(Time) { return "a TIME"; }
const char* typeName(std::string_view) { return "a STRING"; }

std::string_view viewOf(const RWEString& s) { return std::string_view(s.data(), s.length()); }

}  // namespace

// ---- the row ----------------------------------------------------------------

std::string_view CursorRow::className() const { return batch_->row(index_).className; }

const std::vector<DataSetColumn>& CursorRow::columns() const {
  return *batch_->row(index_).columns;
}

// A linear search on each call, matching case exactly; when two columns share a name the first one
// wins.
int CursorRow::columnIndex(std::string_view name) const {
  const std::vector<DataSetColumn>& all = columns();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (viewOf(all[i].name) == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view CursorRow::text() const { return batch_->row(index_).text; }

std::string_view CursorRow::separator() const { return batch_->row(index_).separator; }

// Only the exact text "true" counts: "TRUE", "1" and an absent attribute all give false.
bool CursorRow::modified() const { return batch_->row(index_).modified == "true"; }

// Shared by get, id and parent; what names the caller in the message. Empty text returns null
// before any parse, so even a std::string_view result is never an empty view. The place in the
// message is built only on refusal, which keeps the normal path free of string work.
template <class T>
std::optional<T> CursorRow::typed(std::string_view text, const char* what, std::string_view column,
                                  std::size_t position) const {
  if (text.empty()) return std::nullopt;
  T value{};
  if (!parseAs(text, value)) {
    const RWEString place = fieldPlace(batch_->row(index_).id, number_, column, position);
    throw ZtException(RWEString("DataSetCursor::") + what + " - " + place + ": '" +
                      RWEString(text) + "' is not " + typeName(value));
  }
  return value;
}

template <class T>
std::optional<T> CursorRow::get(std::size_t position) const {
  const std::size_t columnCount = columns().size();
  // The position must lie past both counts to be refused. With 3 columns and 5 fields, position 4
  // reads a field that has no column name; with 5 columns and 3 fields, position 4 finds "" and
  // gives null; position 5 throws in both cases.
  if (position >= columnCount && position >= fieldCount()) {
    RWBoundsErr::throwIndex(position, std::max(columnCount, fieldCount()));
  }
  const std::string_view name =
      position < columnCount ? viewOf(columns()[position].name) : std::string_view();
  return typed<T>(field(position), "get", name, position);
}

template <class T>
std::optional<T> CursorRow::get(std::string_view column) const {
  const int position = columnIndex(column);
  if (position < 0) {
    throw ZtException(RWEString("DataSetCursor::get - no column '") + RWEString(column) + "'");
  }
  return get<T>(static_cast<std::size_t>(position));
}

template <class T>
std::optional<T> CursorRow::id() const {
  return typed<T>(batch_->row(index_).id, "id", "Id", 0);
}

template <class T>
std::optional<T> CursorRow::parent() const {
  return typed<T>(batch_->row(index_).parent, "parent", "Parent", 0);
}

// The template bodies live in this file, so callers can link only against the types instantiated
// here. A further type needs its own parseAs and typeName overloads as well as a line below.
#define ZTXML_CURSOR_TYPE(T)                                                        \
  template ZTXML_EXPORT std::optional<T> CursorRow::get<T>(std::size_t) const;      \
  template ZTXML_EXPORT std::optional<T> CursorRow::get<T>(std::string_view) const; \
  template ZTXML_EXPORT std::optional<T> CursorRow::id<T>() const;                  \
  template ZTXML_EXPORT std::optional<T> CursorRow::parent<T>() const;
ZTXML_CURSOR_TYPE(int)
ZTXML_CURSOR_TYPE(std::int64_t)
ZTXML_CURSOR_TYPE(double)
ZTXML_CURSOR_TYPE(bool)
ZTXML_CURSOR_TYPE(Date)
ZTXML_CURSOR_TYPE(Time)
ZTXML_CURSOR_TYPE(std::string_view)
#undef ZTXML_CURSOR_TYPE

// ---- the cursor -------------------------------------------------------------

class DataSetCursor::Impl {
 public:
  // Every source is read in pieces, each by the plain scanner where it can
  // (expat where it gives up), on a thread of its own ahead of the rows
  // taken: before a schema adds columns that read waits until the cursor
  // holds no rows, so no row it holds changes under it.
  Impl(std::unique_ptr<AnswerSource> source, const std::string& className, unsigned threads)
      : className_(className.data(), className.size()),
        source_(std::move(source)),
        pieces_(*source_, selection(), columns_, threads == 0 ? defaultThreadCount() : threads) {
    // The row keeps the batch's address. It stays good when the cursor is moved, because the Impl
    // is held by pointer and does not move itself.
    row_.batch_ = &batch_;
    // The first row is found now, so that its class, columns and separator
    // are known before it is taken.
    fill();
  }

  // With a first batch of 2 rows, the first call leaves the index at 0, the second makes it 1, and
  // the third reaches 2, so the batch is cleared, refilled and read from 0 again. number_ is not
  // reset and goes on to 2.
  bool next() {
    if (started_) {
      ++row_.index_;
      ++row_.number_;
    }
    started_ = true;
    if (row_.index_ >= batch_.size()) {
      batch_.clear();
      row_.index_ = 0;
      fill();
    }
    if (row_.index_ < batch_.size()) {
      const DataSetBatchRow& row = batch_.row(row_.index_);
      // The row's fields lie one after another in the batch, so a pointer to the first and a count
      // are enough. Both are set anew for each row, since a refill replaces what they point to.
      row_.fields_ = &batch_.field(row.firstField);
      row_.fieldCount_ = row.fieldCount;
      return true;
    }
    // Reached only with an empty batch after the pieces have ended. Further calls find the same
    // state, so they throw the same error or return false again.
    const DataSetReadEnd& end = readEnd();
    if (!end.parsed) throw ZtException(end.error);
    return false;
  }

  const CursorRow& row() const { return row_; }

  std::string_view className() const {
    return firstFound() ? batch_.row(row_.index_).className : viewOf(className_);
  }

  const std::vector<DataSetColumn>& columns() const {
    if (firstFound()) return *batch_.row(row_.index_).columns;
    static const std::vector<DataSetColumn> kNone;
    // No row is at hand, so fill() has run to the end of the answer, and the columns gathered for
    // the requested class are the final ones. A lookup with find() adds no entry for an unknown
    // class.
    const auto found = columns_.find(className_);
    return found == columns_.end() ? kNone : found->second;
  }

  std::string_view separator() const {
    return firstFound() ? batch_.row(row_.index_).separator : std::string_view();
  }

  std::uint64_t errorLine() const { return readEnd().errorLine; }
  std::uint64_t errorColumn() const { return readEnd().errorColumn; }

 private:
  // The row the cursor stands on, or the first one before next().
  bool firstFound() const { return row_.index_ < batch_.size(); }

  // Called while pieces_ is being initialised, so className_ must stay declared before it.
  ClassSelection selection() const {
    return className_.length() == 0 ? ClassSelection::everyClass()
                                    : ClassSelection::named(className_);
  }

  // Reads until the batch holds a row or the answer ends.
  void fill() {
    while (batch_.empty() && !piecesDone_) piecesDone_ = !pieces_.take(batch_);
  }

  // How the read has ended so far: parsed while the pieces go on.
  const DataSetReadEnd& readEnd() const {
    // Stands in until take() has reported the end, so errorLine() and errorColumn() give 0 while
    // rows are still being handed out.
    static const DataSetReadEnd kGoingOn{true, RWEString(), 0, 0};
    return piecesDone_ ? pieces_.end() : kGoingOn;
  }

  const RWEString className_;
  DataSetColumnsByClass columns_;
  std::unique_ptr<AnswerSource> source_;
  DataSetBatch batch_;
  CursorRow row_;
  bool started_ = false;
  bool piecesDone_ = false;
  // Its read uses source_ and columns_, which therefore must be built before it and destroyed
  // after it.
  PiecedBatches pieces_;  // last, to stop first
};

DataSetCursor::DataSetCursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because destroying the held Impl needs its complete
// type.
DataSetCursor::DataSetCursor(DataSetCursor&&) noexcept = default;
DataSetCursor& DataSetCursor::operator=(DataSetCursor&&) noexcept = default;
DataSetCursor::~DataSetCursor() = default;

// The four factories differ only in the source they open. Each returns once the first matching row
// is found or the answer ends, so a class without rows costs the whole read here. A malformed
// answer does not throw yet; next() reports it.
DataSetCursor DataSetCursor::fromText(std::string_view text, const std::string& className,
                                      unsigned threads) {
  return DataSetCursor(std::make_unique<Impl>(AnswerSource::text(text), className, threads));
}

DataSetCursor DataSetCursor::fromStream(std::istream& in, const std::string& className,
                                        unsigned threads) {
  return DataSetCursor(std::make_unique<Impl>(AnswerSource::stream(in), className, threads));
}

DataSetCursor DataSetCursor::fromFile(const std::string& path, const std::string& className,
                                      unsigned threads) {
  return DataSetCursor(std::make_unique<Impl>(AnswerSource::file(path), className, threads));
}

DataSetCursor DataSetCursor::fromDescriptor(int fd, const std::string& className,
                                            unsigned threads) {
  return DataSetCursor(std::make_unique<Impl>(AnswerSource::descriptor(fd), className, threads));
}

bool DataSetCursor::next() { return impl_->next(); }
const CursorRow& DataSetCursor::row() const { return impl_->row(); }
std::string_view DataSetCursor::className() const { return impl_->className(); }
const std::vector<DataSetColumn>& DataSetCursor::columns() const { return impl_->columns(); }
std::string_view DataSetCursor::separator() const { return impl_->separator(); }
std::uint64_t DataSetCursor::errorLine() const { return impl_->errorLine(); }
std::uint64_t DataSetCursor::errorColumn() const { return impl_->errorColumn(); }

// Takes a step itself, so a loop begun after two calls of next() starts at the third row, and an
// answer without rows gives an iterator equal to end().
DataSetCursor::iterator DataSetCursor::begin() { return iterator(next() ? this : nullptr); }

}  // namespace ztxml
