// The DATASET document's vocabulary: the names of its elements and attributes,
// the values its producers give them, and the rule by which a field carries
// the separator. Producers (dataset/, the bulk insert of request/) and readers
// (result/, the tool) meet through this header alone. The names are C strings,
// so they pass both where a std::string_view and where an RWEString is taken.
// Nothing here owns anything or fails; everything may be used from any thread.
#ifndef ZTXML_DATASET_DATASETFORMAT_H
#define ZTXML_DATASET_DATASETFORMAT_H

#include "../foundation/RWEString.h"

namespace ztxml::dataset {

// Elements, from the root down.
inline constexpr char kDataSet[] = "DATASET";             // the root, or in the root
inline constexpr char kSchema[] = "SCHEMA";               // in DATASET: the classes
inline constexpr char kClass[] = "CLASS";                 // in SCHEMA: one class, by its Name
inline constexpr char kDataMember[] = "DATAMEMBER";       // in CLASS: a column
inline constexpr char kRelationDef[] = "RELATIONDEF";     // in CLASS: a column naming a class
inline constexpr char kId[] = "ID";                       // in CLASS: the ids' type; no column
inline constexpr char kParent[] = "PARENT";               // in CLASS: the parent class; no column
inline constexpr char kPackagesUsed[] = "PACKAGES_USED";  // in SCHEMA: one package per field
inline constexpr char kData[] = "DATA";                   // in DATASET: the objects
inline constexpr char kObject[] = "OBJECT";               // in DATA: one object, its row as text
inline constexpr char kObjectCollection[] = "OBJECTCOLLECTION";  // in DATA: rows of one class

// Attributes.
inline constexpr char kSeparatorAttr[] = "Separator";  // of DATASET: the separator, one byte
inline constexpr char kNameAttr[] = "Name";            // of CLASS, DATAMEMBER, RELATIONDEF
inline constexpr char kTypeAttr[] = "Type";            // of DATAMEMBER, RELATIONDEF, ID
inline constexpr char kClassAttr[] = "Class";          // of OBJECT and others: a class name
inline constexpr char kIdAttr[] = "Id";                // of OBJECT
inline constexpr char kParentAttr[] = "Parent";        // of OBJECT: the parent object's id
inline constexpr char kModifiedAttr[] = "Modified";    // of OBJECT: kModified for a changed row
inline constexpr char kCountAttr[] = "Count";          // of OBJECTCOLLECTION: its rows

// Values.
inline constexpr char kModified[] = "true";  // any other Modified value, or none, is unchanged
// The class that a truncated text form adds, with one member and one row: the
// number of objects left out.
inline constexpr char kDiscardedClass[] = "Discarded_DataSet_Objects";
inline constexpr char kDiscardedCountMember[] = "Count";

// The separator where neither the producer nor the document names one.
inline constexpr char kDefaultSeparator = '|';
// A row joins its fields with the separator, so a separator inside a field
// is stored as this byte, and read back as the separator.
inline constexpr char kSeparatorStandIn = '\x7f';

// value as a field of a row joined by separator.
inline RWEString storedField(const RWEString& value, char separator) {
  return value.transpose(separator, kSeparatorStandIn);
}
// The value that a field of a row joined by separator was stored from.
inline RWEString restoredField(const RWEString& field, char separator) {
  return field.transpose(kSeparatorStandIn, separator);
}

}  // namespace ztxml::dataset

#endif  // ZTXML_DATASET_DATASETFORMAT_H
