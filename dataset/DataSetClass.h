// DataSetClass: one class of a data set. It holds the schema as a CLASS element
// (one DATAMEMBER, RELATIONDEF, ID or PARENT child per definition) and the rows
// as DataSetObject records whose fields are joined by the separator. It owns
// its rows. The writers append the class's part of a DATASET document to a
// caller's buffer (text) or element (tree). Used by one thread at a time.
#ifndef ZTXML_DATASET_DATASETCLASS_H
#define ZTXML_DATASET_DATASETCLASS_H

#include "../dom/ZtXMLElement.h"
#include "../foundation/DataBuffer.h"
#include "../foundation/DataSetObject.h"
#include "../foundation/DataType.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWTPtrOrderedVector.h"
#include "../foundation/ZtxmlExport.h"

class ZTXML_EXPORT DataSetClass {
 public:
  // Member types; any int value may be stored (values outside the list are
  // written as "UNKNOWN").
  enum DataType : int {
    INT = 0,           // "INT"
    LONG = 1,          // "LONG"
    FLOAT = 2,         // "FLOAT"
    DATE = 3,          // "DATE"
    TIME = 4,          // "TIME"
    STRING = 5,        // "STRING"
    RELATION = 6,      // "RELATION"
    LIST = 7,          // "LIST"
    INCOMPARABLE = 8,  // "INCOMPARABLE"
    UNKNOWN = 9        // "UNKNOWN"
  };

  // An empty class named name whose rows are joined by separator.
  DataSetClass(const RWEString& name, char separator);
  // Copies the separator, the schema (so the name) and the parent flag; the copy
  // has no rows and no deleted objects.
  DataSetClass(const DataSetClass& other);
  DataSetClass& operator=(const DataSetClass&) = delete;
  // Deletes every row.
  virtual ~DataSetClass();

  // The Name attribute of the class object, or the empty string.
  RWEString className() const;
  // 1 when both class names are equal byte for byte, else 0.
  int operator==(const DataSetClass& other) const;
  // The schema element, owned by the class.
  const ZtXMLElement& classObject() const { return classObject_; }
  // A deep copy of the schema element; the caller owns it.
  ZtXMLElement* classObjectCopy() const;

  // Schema definitions; each appends one child to the class object, in call
  // order (repeating a definition adds a second child).
  void addAttributeDef(const RWEString& name, const RWEString& type);
  void addAttributeDef(const RWEString& name, DataType type);
  void addRelationDef(const RWEString& name, const RWEString& className, DataType type);
  // The same with the library's ztxml::DataType, which numbers the types alike.
  void addAttributeDef(const RWEString& name, ztxml::DataType type) {
    addAttributeDef(name, static_cast<DataType>(type));
  }
  void addRelationDef(const RWEString& name, const RWEString& className, ztxml::DataType type) {
    addRelationDef(name, className, static_cast<DataType>(type));
  }
  void addId(const RWEString& type);
  // Also makes the row writers emit the Parent attribute.
  void addParent(const RWEString& className);
  // Sets (replacing) attribute name on the first child element at position
  // index or later; a negative index means the last child, so the default acts
  // on the latest definition. Does nothing, silently, when no element child is
  // found (an index at or past the child count included); throws RWBoundsErr
  // for a negative index on a class without definitions.
  void setXMLAttribute(const RWEString& name, const RWEString& value, int index = -1);

  // The type whose declaration string equals text ignoring case; 9 (UNKNOWN)
  // for any other text.
  static DataType typeForString(const RWEString& text);
  // The declaration string of type; "UNKNOWN" for values outside 0..8.
  static const RWEString& stringForType(const DataType& type);

  // Rows. startNewRow makes the new row the current one; the field operations
  // act on the current row and throw ZtException before the first startNewRow.

  // A new row with empty data, the given id, empty parent, not modified.
  void startNewRow(const RWEString& id);
  // A new row copying object; a field added next is preceded by a separator,
  // even when the copied data is empty.
  void startNewRow(const DataSetObject& object);
  // Appends one field; a separator inside value is stored as the byte 0x7F.
  void addData(const RWEString& value);
  // Appends an empty field.
  void addNull();
  void setRowId(const RWEString& id);
  void setRowParent(const RWEString& parent);
  void setObjectChanged();
  int rowCount() const;
  // Deletes every row (a writer that hands out rows in batches keeps none);
  // the schema and the deleted objects stay. No current row afterwards.
  void clearRows();
  // The i-th row (0-based); throws RWBoundsErr outside 0..rowCount()-1.
  const DataSetObject& row(int i) const;

  // Ids of deleted objects, joined by the separator (ids are stored unchanged).
  void addDeletedObject(const RWEString& id);
  void clearDeletedObjects();
  const DataBuffer& deletedObjects() const { return deletedObjects_; }

  // Writers. The text forms append the class comment and then the rows to out;
  // the element forms append to parent, which takes ownership.

  // The comment and an OBJECT per row, for the first count rows (all when count
  // is negative); Id and Parent attributes only when withIds is non-zero. A
  // count past the row count writes every row, silently, and the comment
  // still states count.
  void generateRowStrings(DataBuffer& out, int withIds, int count) const;
  // The two parts of generateRowStrings, for rows written in batches: the
  // comment stating count objects, and an OBJECT per row held now.
  void generateRowComment(DataBuffer& out, int count) const;
  void generateObjectStrings(DataBuffer& out, int withIds) const;
  // The comment and one OBJECTCOLLECTION holding every row.
  void generateRowObjectCollectionStrings(DataBuffer& out) const;
  // One OBJECT element per row; Id, Parent and Modified only when withIds is
  // non-zero.
  void generateRowObjects(ZtXMLElement& parent, int withIds) const;
  // One OBJECTCOLLECTION element holding every row.
  void generateRowObjectCollection(ZtXMLElement& parent) const;

  static const RWEString _int_declaration_string;
  static const RWEString _long_declaration_string;
  static const RWEString _float_declaration_string;
  static const RWEString _date_declaration_string;
  static const RWEString _time_declaration_string;
  static const RWEString _string_declaration_string;
  static const RWEString _relation_declaration_string;
  static const RWEString _list_declaration_string;
  static const RWEString _incomparable_declaration_string;
  static const RWEString _unknown_declaration_string;
  static const RWEString _nameString;         // "Name"
  static const RWEString _typeString;         // "Type"
  static const RWEString _classString;        // "Class"
  static const RWEString _datamemberString;   // "DATAMEMBER"
  static const RWEString _relationdefString;  // "RELATIONDEF"

 private:
  DataSetObject& currentRow(const char* operation);
  void appendObjects(DataBuffer& out, int withIds, std::size_t count) const;

  char separator_;
  ZtXMLElement classObject_;
  RWTPtrOrderedVector<DataSetObject> rows_;  // owned
  DataSetObject* currentRow_ = nullptr;
  DataBuffer deletedObjects_;
  bool hasParent_ = false;
  bool atRowStart_ = true;
};

#endif  // ZTXML_DATASET_DATASETCLASS_H
