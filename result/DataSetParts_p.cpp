/*
 * Reads attributes by name from either a tree element or a parser's start tag, so that both kinds
 * of reader follow the same rules. The two eachAttribute overloads hide where the attributes come
 * from, findAttributes matches them against a list of names in one pass, and the findValues
 * overloads turn the matches into an array in the order of that list. Results refer to the
 * source's own strings and hold no copies, except for the columns, which are returned in a vector
 * of their own.
 */
#include "DataSetParts_p.h"

#include <cstddef>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLNameView.h"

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
void eachAttribute(AttributeList attributes, Visit&& visit) {
  for (std::size_t i = 0; i < attributes.count; ++i) {
    visit(attributes.items[i].name, attributes.items[i].value);
  }
}

// Calls found(k, value) with the value of the first attribute called
// names[k], for each k that has one, in one pass over the attributes.
template <class Attributes, std::size_t N, class Found>
void findAttributes(const Attributes& attributes, const std::string_view (&names)[N],
                    Found&& found) {
  // One flag per wanted name makes the first of several equal attributes win; later ones are
  // ignored.
  bool seen[N] = {};
  eachAttribute(attributes, [&](std::string_view name, const auto& value) {
    for (std::size_t k = 0; k < N; ++k) {
      if (!seen[k] && name == names[k]) {
        seen[k] = true;
        found(k, value);
      }
    }
  });
}

// The values of the attributes called names, "" for those missing: the
// start tag's views, or the tree's own strings.
template <std::size_t N>
void findValues(AttributeList attributes, const std::string_view (&names)[N],
                std::string_view (&values)[N]) {
  for (std::string_view& value : values) value = std::string_view();
  findAttributes(attributes, names,
                 [&](std::size_t k, std::string_view value) { values[k] = value; });
}

template <std::size_t N>
void findValues(const ZtXMLElement& element, const std::string_view (&names)[N],
                const RWEString* (&values)[N]) {
  // Every pointer starts at the shared empty string, so callers can dereference each one even when
  // the attribute is missing.
  for (const RWEString*& value : values) value = &RWEString::_nullString;
  // The value must be taken by reference here: its address is kept, and a by-value parameter would
  // leave a dangling pointer.
  findAttributes(element, names,
                 [&](std::size_t k, const RWEString& value) { values[k] = &value; });
}

std::string_view attributeOf(AttributeList attributes, std::string_view name) {
  const std::string_view names[] = {name};
  std::string_view value[1];
  findValues(attributes, names, value);
  return value[0];
}

// The order is that of the fields in ObjectAttributes and ObjectAttributeViews, which are filled
// by position: index 2 becomes parent. Reordering one without the other still compiles but swaps
// values.
constexpr std::string_view kObjectNames[] = {format::kClassAttr, format::kIdAttr,
                                             format::kParentAttr, format::kModifiedAttr};

std::string_view classAttribute(DataSetPart part) {
  return part == DataSetPart::CLASS ? format::kNameAttr : format::kClassAttr;
}

}  // namespace

const RWEString& classOf(DataSetPart part, const ZtXMLElement& element) {
  return element.getAttribute(classAttribute(part), 0);
}

std::string_view classOf(DataSetPart part, AttributeList attributes) {
  return attributeOf(attributes, classAttribute(part));
}

ObjectAttributes objectAttributes(const ZtXMLElement& object) {
  const RWEString* values[4];
  findValues(object, kObjectNames, values);
  return {values[0], values[1], values[2], values[3]};
}

ObjectAttributeViews objectAttributes(AttributeList attributes) {
  std::string_view values[4];
  findValues(attributes, kObjectNames, values);
  return {values[0], values[1], values[2], values[3]};
}

bool isModified(std::string_view modified) { return modified == format::kModified; }

std::vector<DataSetColumn> columnsOf(const ZtXMLElement& classElement) {
  std::vector<DataSetColumn> columns;
  // Other children are skipped without leaving a gap: a DATAMEMBER, some other element and a
  // RELATIONDEF give columns 0 and 1. Repeated names are kept, each as a column of its own.
  for (const ZtXMLElement& member : classElement.childElements()) {
    const std::string_view kind = nameView(member.getName());
    if (kind == format::kDataMember || kind == format::kRelationDef) {
      columns.push_back(
          {member.getAttribute(format::kNameAttr, 0), member.getAttribute(format::kTypeAttr, 0)});
    }
  }
  return columns;
}

std::string_view announcedSeparator(AttributeList attributes) {
  return attributeOf(attributes, format::kSeparatorAttr);
}

}  // namespace ztxml
