/*
 * Builds a table from one class of a DATASET answer along two paths. Given a tree, the constructor
 * starts the base class's walk, which calls back parseSchema() for a CLASS and parseObject() for
 * an OBJECT, whose text arrives in parseCDATA(). The streamed factories start from an empty table
 * and let StreamedRows feed it from the parser. Both paths meet in parseSchema() and appendRow(),
 * which keep names in step with types and rows in step with their OBJECT's attributes. The getters
 * lean on that: one bounds check on the row or column covers the parallel container too.
 */
#include "XMLQueryResult.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../foundation/BasicIncrementer.h"
#include "../foundation/OrderedWork_p.h"
#include "../foundation/RWBoundsErr.h"
#include "../foundation/ZtException.h"
#include "DataSetBatch_p.h"
#include "DataSetEvents_p.h"
#include "DataSetParts_p.h"
#include "DataSetPieces_p.h"
#include "FieldText_p.h"

// Hides the member of the same name and value in XMLforeachObject.
const RWEString XMLQueryResult::_TABLE1("Table1");

namespace {

const std::size_t kInitialCapacity = 64;

}  // namespace

// The walk runs inside the constructor, so its virtual calls reach this class's parseSchema(),
// parseObject() and parseCDATA(), not the overrides of a class derived from it.
XMLQueryResult::XMLQueryResult(ZtXMLElement* element, const SmartPtr<ZtXMLElement>& document,
                               const RWEString& className, char separator,
                               RWEStringCollection::StripType strip)
    : RWCollectableString(className),
      document_(document),
      element_(element),
      columns_(kInitialCapacity, &BasicIncrementer::global()),
      strip_(strip),
      separator_(separator) {
  // The streamed factories pass an empty pointer here, which leaves the table empty for
  // readStreamed() to fill.
  if (const ZtXMLElement* root = document_.get()) {
    // parseQuery() looks for DATASET among the root's children and would miss a root that is
    // itself one, so such a root goes to parseDataSet().
    if (ztxml::rootPart(ztxml::nameView(root->getName())) == ztxml::DataSetPart::ROOT_DATASET) {
      parseDataSet(root, className);
    } else {
      parseQuery(root, className);
    }
  }
}

// The names are held by pointer, so columns_ starts empty with room for them and copyColumns()
// duplicates them. object_ is left out and starts null, since the copy is not in the middle of an
// OBJECT.
XMLQueryResult::XMLQueryResult(const XMLQueryResult& other)
    : RWCollectableString(other),
      XMLforeachObject(other),
      document_(other.document_),
      element_(other.element_),
      rows_(other.rows_),
      columns_(other.columns_.entries(), &BasicIncrementer::global()),
      columnTypes_(other.columnTypes_),
      rowInfo_(other.rowInfo_),
      strip_(other.strip_),
      separator_(other.separator_) {
  copyColumns(other);
}

XMLQueryResult& XMLQueryResult::operator=(const XMLQueryResult& other) {
  // Without this check clearAndDestroy() would delete the very names that copyColumns() reads
  // below.
  if (this == &other) return *this;
  columns_.clearAndDestroy();
  RWCollectableString::operator=(other);
  document_ = other.document_;
  element_ = other.element_;
  strip_ = other.strip_;
  separator_ = other.separator_;
  rows_ = other.rows_;
  rowInfo_ = other.rowInfo_;
  columnTypes_ = other.columnTypes_;
  columns_.freeSpace(other.columns_.entries());
  copyColumns(other);
  return *this;
}

// columns_ holds plain pointers, so the names must be deleted here; the other members release what
// they hold themselves.
XMLQueryResult::~XMLQueryResult() { columns_.clearAndDestroy(); }

// Appends to what columns_ holds, so callers must have it empty first.
void XMLQueryResult::copyColumns(const XMLQueryResult& other) {
  for (std::size_t i = 0; i < other.columns_.entries(); ++i) {
    std::unique_ptr<RWCollectableString> copy(
        new RWCollectableString(*static_cast<const RWCollectableString*>(other.columns_[i])));
    // The unique_ptr gives up the copy after append() has returned; if append() throws, the copy
    // is still deleted.
    columns_.append(copy.get());
    copy.release();
  }
}

int XMLQueryResult::rowCount() const { return static_cast<int>(rows_.size()); }

int XMLQueryResult::columnCount() const { return static_cast<int>(columns_.entries()); }

// Forwards to the const overload so that the bounds check stands in one place. Casting const away
// is allowed because this object is not const.
RWEStringCollection& XMLQueryResult::row(int i) {
  return const_cast<RWEStringCollection&>(static_cast<const XMLQueryResult&>(*this).row(i));
}

const RWEStringCollection& XMLQueryResult::row(int i) const {
  // A negative index wraps to a huge unsigned value, so the one comparison below refuses it too:
  // with a 64-bit size_t, -1 becomes 18446744073709551615.
  const auto at = static_cast<std::size_t>(i);
  if (at >= rows_.size()) RWBoundsErr::throwIndex(at, rows_.size());
  return rows_[at];
}

RWEString XMLQueryResult::columnName(int i) const {
  return *static_cast<const RWCollectableString*>(columns_.at(static_cast<std::size_t>(i)));
}

int XMLQueryResult::findColumnIndex(const RWEString& name) const {
  return findColumnIndex(ztxml::nameView(name));
}

// A linear search, so the first of several equal names wins: among Id, Name, Id the name Id gives
// 0.
int XMLQueryResult::findColumnIndex(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.entries(); ++i) {
    if (ztxml::nameView(*static_cast<const RWCollectableString*>(columns_[i])) == name)
      return static_cast<int>(i);
  }
  return -1;
}

void XMLQueryResult::createStringMap(RWEStringMap& map, int rowIndex) {
  if (rowIndex == -1) {
    if (rowCount() > 1) {
      throw ZtException("Query returns more than one row, StringMap is not valid");
    }
    rowIndex = 0;
  }
  // Also catches -1 on an empty table: it became 0 above, and 0 >= 0 returns with map untouched.
  if (rowIndex < 0 || rowIndex >= rowCount()) return;
  const RWEStringCollection& fields = row(rowIndex);
  // Counts columns, not fields: with 3 columns, a row of 5 fields loses its last 2 here, and a row
  // of 2 stores an empty third.
  for (int c = 0; c < columnCount(); ++c) map.store(columnName(c), fields.getString(c));
}

int XMLQueryResult::parseCDATA(const RWEString& text) {
  RowInfo info;
  // Set while parseObject() runs. An OBJECT with several text children gives a row for each, all
  // with the same Id, Parent and Modified.
  if (object_ != nullptr) {
    const ztxml::ObjectAttributes object = ztxml::objectAttributes(*object_);
    info = {*object.id, *object.parent, ztxml::isModified(*object.modified)};
  }
  appendRow(std::move(info),
            [&](RWEStringCollection& row) { row.split(text, strip_, separator_); });
  return 1;
}

// Adds to both deques or to neither, undoing the earlier step when a later one throws, so that
// rowInfo_[i] keeps describing rows_[i]. fill works on the row in place, already at the end of the
// table.
template <class Fill>
void XMLQueryResult::appendRow(RowInfo info, Fill&& fill) {
  rowInfo_.push_back(std::move(info));
  try {
    rows_.emplace_back();
  } catch (...) {
    rowInfo_.pop_back();
    throw;
  }
  try {
    fill(rows_.back());
  } catch (...) {
    rows_.pop_back();
    rowInfo_.pop_back();
    throw;
  }
}

// Appends, so a second CLASS element taken by the walk adds its columns after those of the first.
int XMLQueryResult::parseSchema(ZtXMLElement* classElement) {
  for (ztxml::DataSetColumn& column : ztxml::columnsOf(*classElement)) {
    std::unique_ptr<RWCollectableString> name(new RWCollectableString(column.name));
    // The type goes in first and comes out again if the name cannot be appended, so both lists
    // stay the same length. Columns added before the failure remain.
    columnTypes_.push_back(std::move(column.type));
    try {
      columns_.append(name.get());
    } catch (...) {
      columnTypes_.pop_back();
      throw;
    }
    name.release();
  }
  return 1;
}

int XMLQueryResult::parseObject(ZtXMLElement* object) {
  object_ = object;
  // Resets object_ on leaving, also by an exception; otherwise a later parseCDATA() from a caller
  // would take its attributes from an OBJECT already done.
  struct Clear {
    const ZtXMLElement*& slot;
    ~Clear() { slot = nullptr; }
  } clear{object_};
  return XMLforeachObject::parseObject(object);
}

const RWEString& XMLQueryResult::columnTypeName(int i) const {
  const auto at = static_cast<std::size_t>(i);
  if (at >= columnTypes_.size()) RWBoundsErr::throwIndex(at, columnTypes_.size());
  return columnTypes_[at];
}

ztxml::DataType XMLQueryResult::columnType(int i) const {
  return ztxml::dataTypeFromName(ztxml::nameView(columnTypeName(i)));
}

const RWEString& XMLQueryResult::rowId(int i) const {
  // Called for its bounds check alone; rowInfo_ is as long as rows_, so the unchecked index below
  // is then in range.
  row(i);
  return rowInfo_[static_cast<std::size_t>(i)].id;
}

const RWEString& XMLQueryResult::rowParent(int i) const {
  row(i);
  return rowInfo_[static_cast<std::size_t>(i)].parent;
}

bool XMLQueryResult::rowModified(int i) const {
  row(i);
  return rowInfo_[static_cast<std::size_t>(i)].modified;
}

const RWEString& XMLQueryResult::getString(int row, int column) const {
  // The parameter row hides the member function, hence this->.
  return this->row(row).getString(column);
}

namespace {

// The field's place as its reader knows it: the row by the Id of its OBJECT
// and the column by its name; positions (from 0) only where these are empty
// or the column lies past the schema.
RWEString placeOf(const XMLQueryResult& table, int row, int column) {
  // With 3 columns, column 4 has no name to ask for and columnName() would throw, so an empty name
  // is passed and the message falls back to position 4.
  const RWEString name = column < table.columnCount() ? table.columnName(column) : RWEString();
  return ztxml::fieldPlace(ztxml::nameView(table.rowId(row)), static_cast<std::size_t>(row),
                           ztxml::nameView(name), static_cast<std::size_t>(column));
}

// T sets the range that parseNumber() accepts. The checks run in order: negative column, then the
// row (in getString()), then the text of the field.
template <class T>
T typedField(const XMLQueryResult& table, int row, int column, const char* operation,
             const char* type) {
  // A column too far right is not refused here: it reads as an empty field, which then fails as a
  // number.
  if (column < 0) RWBoundsErr::throwIndex(static_cast<std::size_t>(column), table.columnCount());
  const RWEString& field = table.getString(row, column);
  T value{};
  if (!ztxml::parseNumber(ztxml::nameView(field), value)) {
    // The operation alone goes through the format; the place and the field come from the document
    // and are joined with +, so a '%' in them stays plain text.
    throw ZtException(RWEString("XMLQueryResult::").appendFormat("%s - ", operation) +
                      placeOf(table, row, column) + ": '" + field + "' is not " + type);
  }
  return value;
}

}  // namespace

// Turns the -1 of findColumnIndex() into an exception that names the calling getter, so the
// getters by position are not handed a negative column from here.
int XMLQueryResult::columnNamed(std::string_view name, const char* operation) const {
  const int column = findColumnIndex(name);
  if (column < 0) {
    // The name is copied with its length because a string_view need not end in a null character.
    throw ZtException(RWEString("XMLQueryResult::").appendFormat("%s - no column '", operation) +
                      RWCString(name.data(), name.size()) + "'");
  }
  return column;
}

int XMLQueryResult::getInt(int row, int column) const {
  return typedField<int>(*this, row, column, "getInt", "an INT");
}

long long XMLQueryResult::getLong(int row, int column) const {
  return typedField<long long>(*this, row, column, "getLong", "a LONG");
}

double XMLQueryResult::getFloat(int row, int column) const {
  return typedField<double>(*this, row, column, "getFloat", "a FLOAT");
}

// The name is looked up before the row is checked, so an unknown column is what gets reported even
// when the row is out of range as well.
int XMLQueryResult::getInt(int row, std::string_view column) const {
  return getInt(row, columnNamed(column, "getInt"));
}

long long XMLQueryResult::getLong(int row, std::string_view column) const {
  return getLong(row, columnNamed(column, "getLong"));
}

double XMLQueryResult::getFloat(int row, std::string_view column) const {
  return getFloat(row, columnNamed(column, "getFloat"));
}

// The table's side of a read straight from the parser: each row is built
// from the fields the batch holds when the batch split it at the table's
// separator, and split here otherwise.
class XMLQueryResult::StreamedRows final : public ztxml::DataSetSink {
 public:
  explicit StreamedRows(XMLQueryResult& table) : table_(table) {}
  void classEnded(ZtXMLElement& classElement) override { table_.parseSchema(&classElement); }
  // Rows go straight to appendRow(), so parseObject() and parseCDATA() are not called on this path
  // and the attributes come from the batch instead.
  void rows(const ztxml::DataSetBatch& batch) override {
    for (std::size_t i = 0; i < batch.size(); ++i) {
      const ztxml::DataSetBatchRow& row = batch.row(i);
      RowInfo info{RWEString(row.id), RWEString(row.parent), ztxml::isModified(row.modified)};
      // The batch's fields serve if they were split at exactly this table's separator. For a table
      // with '|' and a row split at ',', the row's text is split afresh below.
      if (row.separator.size() == 1 && row.separator[0] == table_.separator_) {
        fields_.clear();
        for (std::size_t k = 0; k < row.fieldCount; ++k) {
          // The batch keeps the fields of its rows in one sequence: firstField 6 with fieldCount 3
          // takes fields 6, 7 and 8.
          fields_.push_back(batch.field(row.firstField + k));
        }
        table_.appendRow(std::move(info), [this](RWEStringCollection& fields) {
          fields.assign(fields_, table_.strip_);
        });
      } else {
        text_.assign(row.text.data(), row.text.size());
        table_.appendRow(std::move(info), [this](RWEStringCollection& fields) {
          fields.split(text_, table_.strip_, table_.separator_);
        });
      }
    }
  }

 private:
  XMLQueryResult& table_;
  std::vector<std::string_view> fields_;  // of the row being added; kept for its room
  RWEString text_;                        // the same, to split
};

// On false, whatever the table received before the error is dropped with it by streamed().
bool XMLQueryResult::readStreamed(const ztxml::DataSetSource& source, RWEString* error,
                                  unsigned threads) {
  StreamedRows rows(*this);
  ztxml::DataSetColumnsByClass columns;  // what the rows' columns refer to; the table keeps its own
  // The table is itself the string holding its class name, so *this names the class to select.
  const ztxml::DataSetReadEnd end =
      ztxml::readDataSetInPieces(source, ztxml::ClassSelection::named(*this), rows, columns,
                                 threads == 0 ? ztxml::defaultThreadCount() : threads);
  if (error != nullptr) *error = end.error;
  return end.parsed;
}

// The class name has to be given at construction, since readStreamed() takes its selection from
// the table.
std::unique_ptr<XMLQueryResult> XMLQueryResult::fromStream(std::istream& in,
                                                           const RWEString& className,
                                                           char separator,
                                                           RWEStringCollection::StripType strip,
                                                           RWEString* error, unsigned threads) {
  return streamed(std::make_unique<XMLQueryResult>(nullptr, SmartPtr<ZtXMLElement>(), className,
                                                   separator, strip),
                  in, error, threads);
}

std::unique_ptr<XMLQueryResult> XMLQueryResult::fromString(const RWEString& text,
                                                           const RWEString& className,
                                                           char separator,
                                                           RWEStringCollection::StripType strip,
                                                           RWEString* error, unsigned threads) {
  // The source made from text is a temporary that lasts until streamed() returns, and the table is
  // filled within that call.
  return streamed(std::make_unique<XMLQueryResult>(nullptr, SmartPtr<ZtXMLElement>(), className,
                                                   separator, strip),
                  text, error, threads);
}
