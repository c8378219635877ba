#include "XMLforeachObject.h"

#include "../dom/ZtXMLCharacterData.h"

const RWEString XMLforeachObject::_TABLE1("Table1");

namespace {

const RWEString kSchemaPath("DATASET.SCHEMA.CLASS");
const RWEString kObjectPath("DATASET.DATA.OBJECT");
const RWEString kOwnSchemaPath("SCHEMA.CLASS");
const RWEString kOwnObjectPath("DATA.OBJECT");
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
  return foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseSchema),
                          kOwnSchemaPath, dataset, className, kNameAttribute) +
         foreachXMLObject(xmlfunc_adapt<XMLforeachObject>(this, &XMLforeachObject::parseObject),
                          kOwnObjectPath, dataset, className, kClassAttribute);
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
  while (const ZtXMLCharacterData* data = element->getCharacterData(position)) {
    total += parseCDATA(data->data);
  }
  return total;
}
