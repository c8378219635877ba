// XMLQueryResult: one class of a DATASET answer read as a table. The column
// names come from the class's schema (its DATAMEMBER and RELATIONDEF names),
// each row is the list of field values of one object, split at the separator.
// The constructor reads the table at once; the table keeps the answer tree
// alive through its shared pointer, and owns its rows and column names. As a
// collectable it is the string holding its class name. Used by one thread at a
// time; copies share the tree through its atomic reference count.
#ifndef ZTXML_RESULT_XMLQUERYRESULT_H
#define ZTXML_RESULT_XMLQUERYRESULT_H

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>

#include "../foundation/RWCollectableString.h"
#include "../foundation/RWEOrdered.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWEStringCollection.h"
#include "../foundation/RWEStringMap.h"
#include "../foundation/ZtxmlExport.h"
#include "../io/SmartPtr.h"
#include "DataSetRowReader.h"
#include "XMLforeachObject.h"

class ZtXMLElement;

class ZTXML_EXPORT XMLQueryResult : public RWCollectableString, public XMLforeachObject {
 public:
  // Reads the table of className from the tree held by document, whose root's
  // children include the DATASET element(s). An empty document, a tree without
  // the class or without DATASET gives an empty table. element is only stored.
  XMLQueryResult(ZtXMLElement* element, const SmartPtr<ZtXMLElement>& document,
                 const RWEString& className, char separator, RWEStringCollection::StripType strip);
  // The table that the constructor gives for the tree ZtXMLio reads from the
  // text (the rest of in), read straight from the parser without building the
  // tree; its document is empty. DATASET elements are looked for where place
  // says (UNDER_ROOT: as in that tree). Null when the text does not read, with
  // *error (when non-null) the parser's message; "" on success.
  static std::unique_ptr<XMLQueryResult> fromStream(
      std::istream& in, const RWEString& className, char separator,
      RWEStringCollection::StripType strip, RWEString* error,
      ztxml::DataSetPlace place = ztxml::DataSetPlace::UNDER_ROOT);
  static std::unique_ptr<XMLQueryResult> fromString(
      const RWEString& text, const RWEString& className, char separator,
      RWEStringCollection::StripType strip, RWEString* error,
      ztxml::DataSetPlace place = ztxml::DataSetPlace::UNDER_ROOT);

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
  // Any other index outside the rows leaves map unchanged.
  void createStringMap(RWEStringMap& map, int rowIndex);

  // Appends the row split from text; 1.
  int parseCDATA(const RWEString& text) override;
  // Appends the names of classElement's DATAMEMBER and RELATIONDEF children; 1.
  int parseSchema(ZtXMLElement* classElement) override;

  static const RWEString _TABLE1;  // "Table1", offered to callers

 protected:
  using StreamRead = std::function<bool(ztxml::DataSetRowReader& reader,
                                        const ztxml::DataSetRowReader::RowHandler& onRow)>;
  static StreamRead readingStream(std::istream& in);
  static StreamRead readingString(const RWEString& text);
  // Fills table (still empty) with what read hands over for its class; false
  // with *error set when the text does not read.
  static bool readStreamed(XMLQueryResult& table, const StreamRead& read, ztxml::DataSetPlace place,
                           RWEString* error);

 private:
  // A table filled by read, or null when the text does not read.
  static std::unique_ptr<XMLQueryResult> fromReading(const StreamRead& read,
                                                     const RWEString& className, char separator,
                                                     RWEStringCollection::StripType strip,
                                                     RWEString* error, ztxml::DataSetPlace place);

  void copyColumns(const XMLQueryResult& other);

  SmartPtr<ZtXMLElement> document_;
  ZtXMLElement* element_;
  // A deque: rows never move, so references from row() stay valid as rows are added.
  std::deque<RWEStringCollection> rows_;
  RWEOrdered columns_;  // of RWCollectableString*, owned
  RWEStringCollection::StripType strip_;
  char separator_;
};

#endif  // ZTXML_RESULT_XMLQUERYRESULT_H
