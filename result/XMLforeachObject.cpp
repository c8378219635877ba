/*
 * Finds the CLASS and OBJECT elements of one class and adds up what the virtual callbacks return
 * for them. The parseQuery functions let foreachXMLObject follow a dotted path that starts with
 * DATASET, so they take its parent; parseDataSet starts at the DATASET itself and walkDataSet goes
 * through its children. Both routes match Name on a CLASS and Class on an OBJECT, and both call
 * through member pointers, so overrides run. The base callbacks add nothing: parseSchema returns
 * 0, and parseObject sums parseCDATA, which also returns 0.
 */
#include "XMLforeachObject.h"

#include "../dom/ZtXMLCharacterData.h"

const RWEString XMLforeachObject::_TABLE1("Table1");

namespace {

const RWEString kSchemaPath("DATASET.SCHEMA.CLASS");
const RWEString kObjectPath("DATASET.DATA.OBJECT");
const RWEString kDataSet("DATASET");
const RWEString kSchema("SCHEMA");
const RWEString kData("DATA");
const RWEString kClass("CLASS");
const RWEString kObject("OBJECT");
const RWEString kNameAttribute("Name");
const RWEString kClassAttribute("Class");

}  // namespace

XMLforeachObject::~XMLforeachObject() = default;

int XMLforeachObject::parseQuery(const ZtXMLElement* root, const RWEString& className) {
  if (root == nullptr || className.isNull()) return 0;
  return parseQuerySchema(root, className) + parseQueryData(root, className);
}

int XMLforeachObject::parseQueryData(const ZtXMLElement* root, const RWEString& className) {
  if (root == nullptr || className.isNull()) return 0;
  return foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseObject),
                          kObjectPath, root, className, kClassAttribute);
}

int XMLforeachObject::parseQuerySchema(const ZtXMLElement* root, const RWEString& className) {
  if (root == nullptr || className.isNull()) return 0;
  return foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseSchema),
                          kSchemaPath, root, className, kNameAttribute);
}

int XMLforeachObject::parseDataSet(const ZtXMLElement* dataset, const RWEString& className) {
  if (dataset == nullptr || className.isNull()) return 0;
  return walkDataSet(*dataset, className, true);
}

// Takes the children one at a time, so callbacks for a SCHEMA, a DATA and a second SCHEMA run in
// that order. Children with other names are passed over.
int XMLforeachObject::walkDataSet(const ZtXMLElement& dataset, const RWEString& className,
                                  bool withInner) {
  int total = 0;
  for (const ZtXMLElement& part : dataset.childElements()) {
    if (part.getName() == kSchema) {
      total +=
          foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseSchema),
                           kClass, &part, className, kNameAttribute);
    } else if (part.getName() == kData) {
      total +=
          foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseObject),
                           kObject, &part, className, kClassAttribute);
    } else if (withInner && part.getName() == kDataSet) {
      // Passing false stops the recursion after one step: a DATASET directly inside the given one
      // is walked, but a DATASET inside that inner one is skipped.
      total += walkDataSet(part, className, false);
    }
  }
  return total;
}

int XMLforeachObject::parseObject(ZtXMLElement* object) { return parseCharacterData(object); }

int XMLforeachObject::parseObjectCollection(ZtXMLElement* collection) {
  return parseCharacterData(collection);
}

int XMLforeachObject::parseSchema(ZtXMLElement*) { return 0; }

int XMLforeachObject::parseCDATA(const RWEString&) { return 0; }

int XMLforeachObject::parseCharacterData(ZtXMLElement* element) {
  int total = 0;
  int position = 0;
  // Nothing here changes position, so the loop relies on getCharacterData to move it past the
  // child just returned and to give null at the end.
  while (const ZtXMLCharacterData* data = element->getCharacterData(position)) {
    total += parseCDATA(data->data);
  }
  return total;
}
