/*
 * Keeps one class's schema as an element tree and its rows as separator-joined strings, and writes
 * both out as markup text or as elements. Definitions add children to the schema element. A row is
 * opened with startNewRow, which sets the current-row pointer that the field and row setters work
 * through, so it has to come before them. The writers then walk the stored rows without changing
 * them, as CDATA in the text forms and as character data in the element forms. A parent definition
 * raises a flag that the per-object writers consult for each row.
 */
#include "DataSetClass.h"

#include <cstddef>
#include <memory>

#include "../foundation/ZtException.h"
#include "../io/ZtXMLio.h"
#include "DataSetFormat.h"

namespace format = ztxml::dataset;

const RWEString DataSetClass::_int_declaration_string("INT");
const RWEString DataSetClass::_long_declaration_string("LONG");
const RWEString DataSetClass::_float_declaration_string("FLOAT");
const RWEString DataSetClass::_date_declaration_string("DATE");
const RWEString DataSetClass::_time_declaration_string("TIME");
const RWEString DataSetClass::_string_declaration_string("STRING");
const RWEString DataSetClass::_relation_declaration_string("RELATION");
const RWEString DataSetClass::_list_declaration_string("LIST");
const RWEString DataSetClass::_incomparable_declaration_string("INCOMPARABLE");
const RWEString DataSetClass::_unknown_declaration_string("UNKNOWN");
const RWEString DataSetClass::_nameString(format::kNameAttr);
const RWEString DataSetClass::_typeString(format::kTypeAttr);
const RWEString DataSetClass::_classString(format::kClassAttr);
const RWEString DataSetClass::_datamemberString(format::kDataMember);
const RWEString DataSetClass::_relationdefString(format::kRelationDef);

namespace {

const std::size_t kDeletedObjectsCapacity = 4096;

}  // namespace

DataSetClass::DataSetClass(const RWEString& name, char separator)
    : separator_(separator),
      classObject_(nullptr, format::kClass),
      deletedObjects_(kDeletedObjectsCapacity) {
  classObject_.setAttribute(_nameString, name, 0);
}

// The current-row pointer and the row-start flag are not copied and take their in-class defaults,
// null and true. A copy therefore needs its own startNewRow before it accepts fields, and it never
// points into the other object's rows.
DataSetClass::DataSetClass(const DataSetClass& other)
    : separator_(other.separator_),
      classObject_(other.classObject_),
      deletedObjects_(kDeletedObjectsCapacity),
      hasParent_(other.hasParent_) {}

DataSetClass::~DataSetClass() { rows_.clearAndDestroy(); }

// The name is stored nowhere but in the schema element, so copying that element carries the name
// along and every comparison and writer reads it from there.
RWEString DataSetClass::className() const { return classObject_.getAttribute(_nameString, 0); }

int DataSetClass::operator==(const DataSetClass& other) const {
  return className() == other.className() ? 1 : 0;
}

ZtXMLElement* DataSetClass::classObjectCopy() const { return new ZtXMLElement(classObject_); }

void DataSetClass::addAttributeDef(const RWEString& name, const RWEString& type) {
  ZtXMLElement* member = classObject_.appendElement(_datamemberString);
  member->setAttribute(_typeString, type, 0);
  member->setAttribute(_nameString, name, 0);
}

void DataSetClass::addAttributeDef(const RWEString& name, DataType type) {
  addAttributeDef(name, stringForType(type));
}

void DataSetClass::addRelationDef(const RWEString& name, const RWEString& className,
                                  DataType type) {
  ZtXMLElement* relation = classObject_.appendElement(_relationdefString);
  relation->setAttribute(_classString, className, 0);
  relation->setAttribute(_typeString, stringForType(type), 0);
  relation->setAttribute(_nameString, name, 0);
}

void DataSetClass::addId(const RWEString& type) {
  classObject_.appendElement(format::kId)->setAttribute(_typeString, type, 0);
}

// The flag is read while rows are being written, so output produced before this call lacks the
// Parent attribute. It is set last, after the child has been added.
void DataSetClass::addParent(const RWEString& className) {
  classObject_.appendElement(format::kParent)->setAttribute(_classString, className, 0);
  hasParent_ = true;
}

void DataSetClass::setXMLAttribute(const RWEString& name, const RWEString& value, int index) {
  // With three definitions, -1 becomes position 2, the latest one. With none it stays -1 and is
  // passed on to getElement.
  if (index < 0) index = classObject_.getChildNodeCount() - 1;
  ZtXMLElement* child = classObject_.getElement(index, nullptr);
  if (child != nullptr) child->setAttribute(name, value, 1);
}

DataSetClass::DataType DataSetClass::typeForString(const RWEString& text) {
  struct Entry {
    const RWEString& text;
    DataType type;
  };
  // Each entry carries its own type, so the order here is free. The entries refer to the class's
  // strings instead of copying them. UNKNOWN needs no entry, because its text falls through to the
  // same result as any unmatched text; "int" matches the first entry and gives 0.
  static const Entry kEntries[] = {
      {_int_declaration_string, INT},
      {_long_declaration_string, LONG},
      {_float_declaration_string, FLOAT},
      {_date_declaration_string, DATE},
      {_time_declaration_string, TIME},
      {_string_declaration_string, STRING},
      {_list_declaration_string, LIST},
      {_relation_declaration_string, RELATION},
      {_incomparable_declaration_string, INCOMPARABLE},
  };
  for (const Entry& e : kEntries) {
    if (text.compareToSpecial(e.text.data(), e.text.length(), RWCString::ignoreCase) == 0) {
      return e.type;
    }
  }
  return UNKNOWN;
}

const RWEString& DataSetClass::stringForType(const DataType& type) {
  // The type's number is the index, so the order must follow the enum: RELATION (6) comes before
  // LIST (7). A type added to the enum needs its string at the same position and a new upper bound
  // in the check below.
  static const RWEString* const kStrings[] = {
      &_int_declaration_string,      &_long_declaration_string, &_float_declaration_string,
      &_date_declaration_string,     &_time_declaration_string, &_string_declaration_string,
      &_relation_declaration_string, &_list_declaration_string, &_incomparable_declaration_string,
  };
  const int value = type;
  if (value < 0 || value > INCOMPARABLE) return _unknown_declaration_string;
  return *kStrings[value];
}

void DataSetClass::startNewRow(const RWEString& id) {
  std::unique_ptr<DataSetObject> row(new DataSetObject);
  row->id = id;
  // The smart pointer keeps the row until append has returned, so an exception there deletes it.
  // After release the vector is the owner and currentRow_ only points at the row.
  rows_.append(row.get());
  currentRow_ = row.release();
  atRowStart_ = true;
}

void DataSetClass::startNewRow(const DataSetObject& object) {
  std::unique_ptr<DataSetObject> row(new DataSetObject(object));
  rows_.append(row.get());
  currentRow_ = row.release();
  atRowStart_ = false;
}

DataSetObject& DataSetClass::currentRow(const char* operation) {
  // The caller's name goes into the message, for example "DataSetClass::addData - no current row,
  // call startNewRow first".
  if (currentRow_ == nullptr) {
    throw ZtException(RWCString("DataSetClass::") + operation +
                      " - no current row, call startNewRow first");
  }
  return *currentRow_;
}

void DataSetClass::addData(const RWEString& value) {
  DataSetObject& row = currentRow("addData");
  // A flag marks the first field, because an empty first field leaves data empty and testing the
  // data would lose a separator. With '|' as separator, the fields "", "b" give "|b", and "a", "",
  // "b" give "a||b".
  if (atRowStart_) {
    atRowStart_ = false;
  } else {
    row.data += separator_;
  }
  row.data.append(format::storedField(value, separator_));
}

void DataSetClass::addNull() {
  // Checked here first so that the exception names addNull and not addData.
  currentRow("addNull");
  addData(RWEString::_nullString);
}

void DataSetClass::setRowId(const RWEString& id) { currentRow("setRowId").id = id; }

void DataSetClass::setRowParent(const RWEString& parent) {
  currentRow("setRowParent").parent = parent;
}

void DataSetClass::setObjectChanged() { currentRow("setObjectChanged").modified = true; }

int DataSetClass::rowCount() const { return static_cast<int>(rows_.entries()); }

const DataSetObject& DataSetClass::row(int i) const {
  return *rows_.at(static_cast<std::size_t>(i));
}

void DataSetClass::addDeletedObject(const RWEString& id) {
  if (!deletedObjects_.empty()) deletedObjects_.append(separator_, 1);
  deletedObjects_.append(id);
}

void DataSetClass::clearDeletedObjects() { deletedObjects_.clear(); }

void DataSetClass::clearRows() {
  rows_.clearAndDestroy();
  // The pointer would otherwise dangle, since the row it refers to has just been deleted; null
  // makes the next field operation throw instead.
  currentRow_ = nullptr;
  atRowStart_ = true;
}

void DataSetClass::generateRowComment(DataBuffer& out, int count) const {
  // "--" would end the comment early: a blank goes between adjacent hyphens,
  // every other byte of the name is kept.
  out.append("\n  <!--");
  const RWEString name = className();
  const char* bytes = name.data();
  for (std::size_t i = 0; i < name.length(); ++i) {
    // The test looks at the name's own bytes, not at the blanks already written, so "a--b" becomes
    // "a- -b" and "---" becomes "- - -". A hyphen at the end of the name is followed by the comma,
    // so it cannot join the closing mark.
    if (bytes[i] == '-' && i > 0 && bytes[i - 1] == '-') out.append(' ', 1);
    out.append(bytes[i], 1);
  }
  out.append(", ");
  out.append(RWEString(count, RWEString::formatInt));
  out.append(" objects-->\n\n");
}

void DataSetClass::generateRowStrings(DataBuffer& out, int withIds, int count) const {
  // A negative count is replaced before the cast below, where it would turn into a huge unsigned
  // number.
  const int n = count < 0 ? rowCount() : count;
  generateRowComment(out, n);
  appendObjects(out, withIds,
                static_cast<std::size_t>(n) < rows_.entries() ? static_cast<std::size_t>(n)
                                                              : rows_.entries());
}

void DataSetClass::generateObjectStrings(DataBuffer& out, int withIds) const {
  appendObjects(out, withIds, rows_.entries());
}

// Expects count to be no more than the rows held; both callers see to that.
void DataSetClass::appendObjects(DataBuffer& out, int withIds, std::size_t count) const {
  DataBuffer objectStart(64);
  // The opening part is the same for each row, so it is escaped once. It ends inside the Class
  // value with the quote still open: every later piece starts by closing the quote before it,
  // giving for example Class="A" Id="7" Modified="true". A new attribute has to keep to this
  // pattern.
  objectStart.append("  <OBJECT Class=\"");
  ZtXMLio::appendXMLAttributeString(objectStart, className());
  const RWEString start = objectStart.toString();
  for (std::size_t i = 0; i < count; ++i) {
    const DataSetObject& r = *rows_.at(i);
    out.append(start);
    if (withIds != 0) {
      out.append("\" Id=\"");
      ZtXMLio::appendXMLAttributeString(out, r.id);
      if (hasParent_) {
        out.append("\" Parent=\"");
        ZtXMLio::appendXMLAttributeString(out, r.parent);
      }
    }
    // Written whatever withIds says, unlike in generateRowObjects, where the mark depends on it.
    if (r.modified) out.append("\" Modified=\"true");
    out.append("\">\n    ");
    ZtXMLio::appendCDATAString(out, r.data);
    out.append("\n  </OBJECT>\n");
  }
}

void DataSetClass::generateRowObjectCollectionStrings(DataBuffer& out) const {
  const int n = rowCount();
  generateRowComment(out, n);
  out.append("  <OBJECTCOLLECTION Class=\"");
  ZtXMLio::appendXMLAttributeString(out, className());
  out.append("\" Count=\"");
  out.append(RWEString(n, RWEString::formatInt));
  out.append("\">");
  for (std::size_t i = 0; i < rows_.entries(); ++i) {
    out.append("\n   ");
    ZtXMLio::appendCDATAString(out, rows_.at(i)->data);
  }
  out.append("\n  </OBJECTCOLLECTION>\n");
}

void DataSetClass::generateRowObjects(ZtXMLElement& parent, int withIds) const {
  // Built once with the Class attribute and copied per row, so only the row's own attributes and
  // data are added in the loop.
  ZtXMLElement model(nullptr, format::kObject);
  model.setAttribute(_classString, className(), 0);
  for (std::size_t i = 0; i < rows_.entries(); ++i) {
    const DataSetObject& r = *rows_.at(i);
    std::unique_ptr<ZtXMLElement> object(new ZtXMLElement(model));
    if (withIds != 0) {
      object->setAttribute(format::kIdAttr, r.id, 0);
      if (hasParent_) object->setAttribute(format::kParentAttr, r.parent, 0);
      if (r.modified) object->setAttribute(format::kModifiedAttr, format::kModified, 0);
    }
    object->appendCharacterData(r.data);
    // The parent takes ownership here, so release must follow: without it the object would be
    // deleted twice. Rows appended before an exception stay in parent.
    parent.appendChild(object.get());
    object.release();
  }
}

void DataSetClass::generateRowObjectCollection(ZtXMLElement& parent) const {
  // Filled completely before it is attached, so an exception while the rows are being added leaves
  // parent unchanged. Each row becomes a character-data child of its own, in row order.
  std::unique_ptr<ZtXMLElement> collection(new ZtXMLElement(nullptr, format::kObjectCollection));
  collection->setAttribute(_classString, className(), 0);
  collection->setAttribute(format::kCountAttr, RWEString(rowCount(), RWEString::formatInt), 0);
  for (std::size_t i = 0; i < rows_.entries(); ++i) {
    collection->appendCharacterData(rows_.at(i)->data);
  }
  parent.appendChild(collection.get());
  collection.release();
}
