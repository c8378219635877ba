#include "DataSetParts_p.h"

#include <cstddef>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"
#include "../foundation/ZtNamedValuePairs.h"

namespace ztxml {

namespace {

namespace format = dataset;

// Each attribute's name and value, in order, from either source.
template <class Visit>
void eachAttribute(const ZtXMLElement& element, Visit&& visit) {
  for (const ZtXMLAttr& attribute : element.attributes()) {
    visit(nameView(attribute.name), attribute.value);
  }
}

template <class Visit>
void eachAttribute(const ZtNamedValuePairs& attributes, Visit&& visit) {
  for (int i = 0; i < attributes.entries(); ++i) {
    visit(nameView(attributes.name(i)), attributes.value(i));
  }
}

// Points values[k] at the value of the first attribute called names[k], or
// at "" when there is none, in one pass over the attributes.
template <class Attributes, std::size_t N>
void findAttributes(const Attributes& attributes, const std::string_view (&names)[N],
                    const RWEString* (&values)[N]) {
  for (const RWEString*& value : values) value = nullptr;
  eachAttribute(attributes, [&](std::string_view name, const RWEString& value) {
    for (std::size_t k = 0; k < N; ++k) {
      if (values[k] == nullptr && name == names[k]) values[k] = &value;
    }
  });
  for (const RWEString*& value : values) {
    if (value == nullptr) value = &RWEString::_nullString;
  }
}

template <class Attributes>
const RWEString& attributeOf(const Attributes& attributes, std::string_view name) {
  const std::string_view names[] = {name};
  const RWEString* value[1];
  findAttributes(attributes, names, value);
  return *value[0];
}

template <class Attributes>
ObjectAttributes readObject(const Attributes& attributes) {
  static constexpr std::string_view kNames[] = {format::kClassAttr, format::kIdAttr,
                                                format::kParentAttr, format::kModifiedAttr};
  const RWEString* values[4];
  findAttributes(attributes, kNames, values);
  return {values[0], values[1], values[2], values[3]};
}

std::string_view classAttribute(DataSetPart part) {
  return part == DataSetPart::CLASS ? format::kNameAttr : format::kClassAttr;
}

}  // namespace

const RWEString& classOf(DataSetPart part, const ZtXMLElement& element) {
  return element.getAttribute(classAttribute(part), 0);
}

const RWEString& classOf(DataSetPart part, const ZtNamedValuePairs& attributes) {
  return attributeOf(attributes, classAttribute(part));
}

ObjectAttributes objectAttributes(const ZtXMLElement& object) { return readObject(object); }

ObjectAttributes objectAttributes(const ZtNamedValuePairs& attributes) {
  return readObject(attributes);
}

bool isModified(const RWEString& modified) { return modified == format::kModified; }

std::vector<DataSetColumn> columnsOf(const ZtXMLElement& classElement) {
  std::vector<DataSetColumn> columns;
  for (const ZtXMLElement& member : classElement.childElements()) {
    const std::string_view kind = nameView(member.getName());
    if (kind == format::kDataMember || kind == format::kRelationDef) {
      columns.push_back(
          {member.getAttribute(format::kNameAttr, 0), member.getAttribute(format::kTypeAttr, 0)});
    }
  }
  return columns;
}

const RWEString& announcedSeparator(const ZtNamedValuePairs& attributes) {
  return attributeOf(attributes, format::kSeparatorAttr);
}

}  // namespace ztxml
