// The reading rules of a DATASET answer, in one place for every reader: the
// tree walk of XMLforeachObject and the readers that follow the parser's
// events (the streamed tables and the row reader). They say which elements
// are parts of the answer (a root DATASET, or the DATASET elements among the
// root's children; their SCHEMA and DATA; the CLASS and OBJECT elements in
// those), which classes a read takes, and what it reads from the parts'
// attributes, whether these come from a tree element or from the parser.
#ifndef ZTXML_RESULT_DATASETPARTS_P_H
#define ZTXML_RESULT_DATASETPARTS_P_H

#include <cstddef>
#include <string_view>
#include <vector>

#include "../dataset/DataSetFormat.h"
#include "../foundation/RWEString.h"
#include "../io/ZtXMLPlainScanner_p.h"
#include "DataSetRow.h"

class ZtXMLElement;

namespace ztxml {

// What an element is to the readers.
enum class DataSetPart : unsigned char {
  OTHER,         // nothing they read, nor is anything inside it
  ROOT,          // a root other than DATASET: its DATASET children are read
  ROOT_DATASET,  // a root DATASET: its SCHEMA and DATA, and its DATASET children
  DATASET,       // a DATASET inside the root: its SCHEMA and DATA
  SCHEMA,        // its CLASS children
  DATA,          // its OBJECT children
  CLASS,         // a class's schema, taken by its Name
  OBJECT,        // an object, taken by its Class; each character-data or text child is a row
};

// The part that a document's root named name is.
inline DataSetPart rootPart(std::string_view name) {
  return name == dataset::kDataSet ? DataSetPart::ROOT_DATASET : DataSetPart::ROOT;
}

// The part that an element named name is inside an element of part parent.
// Inline: the readers ask once per element of the answer.
inline DataSetPart childPart(DataSetPart parent, std::string_view name) {
  switch (parent) {
    case DataSetPart::ROOT:
      return name == dataset::kDataSet ? DataSetPart::DATASET : DataSetPart::OTHER;
    case DataSetPart::ROOT_DATASET:
      if (name == dataset::kDataSet) return DataSetPart::DATASET;
      [[fallthrough]];
    case DataSetPart::DATASET:
      return name == dataset::kSchema ? DataSetPart::SCHEMA
             : name == dataset::kData ? DataSetPart::DATA
                                      : DataSetPart::OTHER;
    case DataSetPart::SCHEMA:
      return name == dataset::kClass ? DataSetPart::CLASS : DataSetPart::OTHER;
    case DataSetPart::DATA:
      return name == dataset::kObject ? DataSetPart::OBJECT : DataSetPart::OTHER;
    default:  // nothing inside a class, an object or another element is a part
      return DataSetPart::OTHER;
  }
}

// The classes a read takes: the one named, byte for byte, or every class. A
// selection by the empty name takes none.
class ClassSelection {
 public:
  static ClassSelection named(const RWEString& name) { return ClassSelection(&name); }
  static ClassSelection everyClass() { return ClassSelection(nullptr); }
  bool takes(std::string_view className) const {
    return name_ == nullptr ||
           (name_->length() != 0 && className == std::string_view(name_->data(), name_->length()));
  }
  bool takes(const RWEString& className) const {
    return takes(std::string_view(className.data(), className.length()));
  }

 private:
  explicit ClassSelection(const RWEString* name) : name_(name) {}
  const RWEString* name_;  // null for every class; not owned
};

// The class that a CLASS (its Name) or an OBJECT (its Class) element belongs
// to; "" without that attribute.
const RWEString& classOf(DataSetPart part, const ZtXMLElement& element);
// A start tag's attributes, in order, as views of their names and values
// (references replaced, as expat gives them).
struct AttributeList {
  const PlainAttribute* items;
  std::size_t count;
};
std::string_view classOf(DataSetPart part, AttributeList attributes);

// What an OBJECT says about itself, found in one pass over its attributes.
// Each refers to the attribute's value, or to "" when it has none.
struct ObjectAttributes {
  const RWEString* className;  // Class
  const RWEString* id;         // Id
  const RWEString* parent;     // Parent
  const RWEString* modified;   // Modified
};
ObjectAttributes objectAttributes(const ZtXMLElement& object);
// The same from a start tag's attributes, as views of their values ("" when absent).
struct ObjectAttributeViews {
  std::string_view className, id, parent, modified;
};
ObjectAttributeViews objectAttributes(AttributeList attributes);
// Whether a Modified value marks the row as changed.
bool isModified(std::string_view modified);

// The columns that a CLASS element defines: its DATAMEMBER and RELATIONDEF
// children, in order.
std::vector<DataSetColumn> columnsOf(const ZtXMLElement& classElement);

// The separator that a DATASET announces: its Separator as written, of any
// length; "" without one.
std::string_view announcedSeparator(AttributeList attributes);

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETPARTS_P_H
