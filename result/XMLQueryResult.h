// XMLQueryResult: one class of a DATASET answer read as a table. The column
// names come from the class's schema (its DATAMEMBER and RELATIONDEF names),
// each row is the list of field values of one object, split at the separator.
// The constructor reads the table at once; the table keeps the answer tree
// alive through its shared pointer, and owns its rows and column names. As a
// collectable it is the string holding its class name. Used by one thread at a
// time; copies share the tree through its atomic reference count.
#ifndef ZTXML_RESULT_XMLQUERYRESULT_H
#define ZTXML_RESULT_XMLQUERYRESULT_H

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "../dom/ZtXMLNameView.h"
#include "../foundation/DataType.h"
#include "../foundation/RWCollectableString.h"
#include "../foundation/RWEOrdered.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWEStringCollection.h"
#include "../foundation/RWEStringMap.h"
#include "../foundation/ZtxmlExport.h"
#include "../io/SmartPtr.h"
#include "XMLforeachObject.h"

class ZtXMLElement;
namespace ztxml {
struct DataSetSource;
class TableRowRange;
}  // namespace ztxml

class ZTXML_EXPORT XMLQueryResult : public RWCollectableString, public XMLforeachObject {
 public:
  // Reads the table of className from the tree held by document, whose root's
  // children include the DATASET element(s); a root that is itself named
  // DATASET is read as one (XMLforeachObject::parseDataSet). An empty
  // document, a tree without the class or without DATASET gives an empty
  // table. element is only stored.
  XMLQueryResult(ZtXMLElement* element, const SmartPtr<ZtXMLElement>& document,
                 const RWEString& className, char separator, RWEStringCollection::StripType strip);
  // The table that the constructor gives for the tree ZtXMLio reads from the
  // text (the rest of in), row attributes and column types included, read
  // straight from the parser without building the tree; its document is
  // empty. Null when the text does not read, with *error (when non-null) the
  // parser's message; "" on success. A stream that cannot be read gives null
  // with in.bad() and the parser's read error (ZtXMLParser::readFailed());
  // a parse error leaves in not bad. The caller owns the table. The text is
  // read on threads threads at once (0: as many as the process may run on;
  // 1 starts no thread), the table and the verdict those of one thread.
  static std::unique_ptr<XMLQueryResult> fromStream(std::istream& in, const RWEString& className,
                                                    char separator,
                                                    RWEStringCollection::StripType strip,
                                                    RWEString* error, unsigned threads = 0);
  static std::unique_ptr<XMLQueryResult> fromString(const RWEString& text,
                                                    const RWEString& className, char separator,
                                                    RWEStringCollection::StripType strip,
                                                    RWEString* error, unsigned threads = 0);

  // Deep copies of rows and column names; the tree is shared.
  XMLQueryResult(const XMLQueryResult& other);
  XMLQueryResult& operator=(const XMLQueryResult& other);
  // Deletes rows and column names and releases the tree.
  ~XMLQueryResult() override;

  int rowCount() const;
  int columnCount() const;
  // The i-th row (0-based), modifiable; throws RWBoundsErr outside
  // 0..rowCount()-1.
  RWEStringCollection& row(int i);
  // The i-th column name; throws RWBoundsErr outside 0..columnCount()-1.
  RWEString columnName(int i) const;
  // The first column named name (byte for byte), or -1.
  int findColumnIndex(const RWEString& name) const;
  // Stores row rowIndex into map as column name -> field (empty past the row's
  // last field). rowIndex -1 means the only row; throws ZtException "Query
  // returns more than one row, StringMap is not valid" when there are several.
  // Any other index outside the rows is ignored silently: map is left
  // unchanged and nothing is thrown or reported.
  void createStringMap(RWEStringMap& map, int rowIndex);

  // Appends the row split from text; 1.
  int parseCDATA(const RWEString& text) override;
  // Appends the names of classElement's DATAMEMBER and RELATIONDEF children; 1.
  int parseSchema(ZtXMLElement* classElement) override;

  static const RWEString _TABLE1;  // "Table1", offered to callers

  // Typed reading. A DATASET element that is itself the document's root is
  // read as well as the DATASET children of the root (the root first).

  // Records the OBJECT whose rows parseCDATA appends next (their Id, Parent
  // and Modified), then reads its rows as XMLforeachObject::parseObject does.
  int parseObject(ZtXMLElement* object) override;
  // The i-th column's Type attribute as the schema holds it ("" without
  // one), and the type it names (UNKNOWN for any other text). Both throw
  // RWBoundsErr outside 0..columnCount()-1.
  const RWEString& columnTypeName(int i) const;
  ztxml::DataType columnType(int i) const;
  // The Id and Parent attributes of the OBJECT that held row i, as the
  // document holds them ("" when missing, and for rows a caller appended
  // through parseCDATA); rowModified is true when its Modified is "true".
  // All throw RWBoundsErr outside 0..rowCount()-1.
  const RWEString& rowId(int i) const;
  const RWEString& rowParent(int i) const;
  bool rowModified(int i) const;
  // The field at row, column as the type says. The whole field must be a
  // decimal number in range (INT: int, LONG: 64 bits, FLOAT: double, with
  // an optional sign and exponent); an empty field, a column past the row's
  // last field or any other text throws ZtException "XMLQueryResult::getInt -
  // row Id '<Id>', column '<name>': '<field>' is not an INT" ("a LONG", "a
  // FLOAT"), with "row <row> (no Id)" for a row without an Id and "column
  // <column> (no name)" for one without a name or past the schema (positions
  // from 0). RWBoundsErr for a row outside the table or a negative column.
  int getInt(int row, int column) const;
  long long getLong(int row, int column) const;
  double getFloat(int row, int column) const;
  // The same by column name; ZtException "XMLQueryResult::getInt - no column
  // '<name>'" when there is none.
  int getInt(int row, std::string_view column) const;
  long long getLong(int row, std::string_view column) const;
  double getFloat(int row, std::string_view column) const;
  // The field at row, column ("" past the row's last field); RWBoundsErr for
  // a row outside the table.
  const RWEString& getString(int row, int column) const;
  // The i-th row, read-only; RWBoundsErr outside 0..rowCount()-1.
  const RWEStringCollection& row(int i) const;
  // The first column named name, byte for byte, or -1; no string is built.
  int findColumnIndex(std::string_view name) const;
  template <class S, ztxml::IfNameView<S> = 0>
  int findColumnIndex(const S& name) const {
    return findColumnIndex(ztxml::nameView(name));
  }
  // The rows for range-for, in table order, as ztxml::TableRow views (a
  // table pointer and an index each); no allocation. The table must outlive
  // the views.
  ztxml::TableRowRange rows() const;

 private:
  // What the OBJECT of a row said about it.
  struct RowInfo {
    RWEString id;
    RWEString parent;
    bool modified = false;
  };

 protected:
  // The body of the streamed factories of this class and of DSQueryResult:
  // table, still empty, read from source; null when the text does not read.
  template <class Table>
  static std::unique_ptr<Table> streamed(std::unique_ptr<Table> table,
                                         const ztxml::DataSetSource& source, RWEString* error,
                                         unsigned threads) {
    if (!table->readStreamed(source, error, threads)) table.reset();
    return table;
  }

 private:
  class StreamedRows;

  // Reads this table's class from source straight from the parser; false with
  // *error set when the text does not read.
  bool readStreamed(const ztxml::DataSetSource& source, RWEString* error, unsigned threads);

  void copyColumns(const XMLQueryResult& other);
  // Appends a row with what its OBJECT said about it, its fields as
  // fill(row) sets them; none when fill throws.
  template <class Fill>
  void appendRow(RowInfo info, Fill&& fill);
  int columnNamed(std::string_view name, const char* operation) const;

  SmartPtr<ZtXMLElement> document_;
  ZtXMLElement* element_;
  // A deque: rows never move, so references from row() stay valid as rows are added.
  std::deque<RWEStringCollection> rows_;
  RWEOrdered columns_;                    // of RWCollectableString*, owned
  std::vector<RWEString> columnTypes_;    // in step with columns_
  std::deque<RowInfo> rowInfo_;           // in step with rows_
  const ZtXMLElement* object_ = nullptr;  // OBJECT being read by parseObject
  RWEStringCollection::StripType strip_;
  char separator_;
};

namespace ztxml {

// One row of a query result table: its fields, the typed getters and what its
// OBJECT said. A view (table and index); the table must outlive it.
class TableRow {
 public:
  TableRow(const XMLQueryResult& table, int index) : table_(&table), index_(index) {}
  int index() const { return index_; }
  const RWEStringCollection& fields() const { return table_->row(index_); }
  const RWEString& getString(int column) const { return table_->getString(index_, column); }
  int getInt(int column) const { return table_->getInt(index_, column); }
  long long getLong(int column) const { return table_->getLong(index_, column); }
  double getFloat(int column) const { return table_->getFloat(index_, column); }
  int getInt(std::string_view column) const { return table_->getInt(index_, column); }
  long long getLong(std::string_view column) const { return table_->getLong(index_, column); }
  double getFloat(std::string_view column) const { return table_->getFloat(index_, column); }
  const RWEString& id() const { return table_->rowId(index_); }
  const RWEString& parent() const { return table_->rowParent(index_); }
  bool modified() const { return table_->rowModified(index_); }

 private:
  const XMLQueryResult* table_;
  int index_;
};

// Forward iterator over the rows of a table, yielding TableRow values.
class TableRowIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = TableRow;
  using difference_type = std::ptrdiff_t;
  using pointer = const TableRow*;
  using reference = TableRow;

  TableRowIterator(const XMLQueryResult& table, int index) : table_(&table), index_(index) {}
  TableRow operator*() const { return TableRow(*table_, index_); }
  TableRowIterator& operator++() {
    ++index_;
    return *this;
  }
  TableRowIterator operator++(int) {
    TableRowIterator before = *this;
    ++index_;
    return before;
  }
  friend bool operator==(const TableRowIterator& a, const TableRowIterator& b) {
    return a.index_ == b.index_ && a.table_ == b.table_;
  }
  friend bool operator!=(const TableRowIterator& a, const TableRowIterator& b) { return !(a == b); }

 private:
  const XMLQueryResult* table_;
  int index_;
};

class TableRowRange {
 public:
  explicit TableRowRange(const XMLQueryResult& table) : table_(&table) {}
  TableRowIterator begin() const { return TableRowIterator(*table_, 0); }
  TableRowIterator end() const { return TableRowIterator(*table_, table_->rowCount()); }
  bool empty() const { return table_->rowCount() == 0; }

 private:
  const XMLQueryResult* table_;
};

}  // namespace ztxml

inline ztxml::TableRowRange XMLQueryResult::rows() const { return ztxml::TableRowRange(*this); }

#endif  // ZTXML_RESULT_XMLQUERYRESULT_H
