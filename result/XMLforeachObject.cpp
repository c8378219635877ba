#include "XMLforeachObject.h"

#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLNameView.h"
#include "DataSetParts_p.h"

const RWEString XMLforeachObject::_TABLE1("Table1");

namespace {

using ztxml::DataSetPart;

// Which elements a walk hands to the walker's callbacks.
struct Walk {
  XMLforeachObject& walker;
  ztxml::ClassSelection selection;
  bool schema;  // each CLASS taken, to parseSchema
  bool data;    // each OBJECT taken, to parseObject
};

// The sum of the callbacks over the parts inside element, which is of part
// part, in document order. The walk goes no deeper than an OBJECT, so it needs
// no stack of its own. The callbacks get the tree's elements as they are.
int walkParts(const Walk& walk, ZtXMLElement& element, DataSetPart part) {
  int total = 0;
  for (ZtXMLElement& child : element.childElements()) {
    const DataSetPart inner = ztxml::childPart(part, ztxml::nameView(child.getName()));
    switch (inner) {
      case DataSetPart::OTHER:
        break;
      case DataSetPart::SCHEMA:
        if (walk.schema) total += walkParts(walk, child, inner);
        break;
      case DataSetPart::DATA:
        if (walk.data) total += walkParts(walk, child, inner);
        break;
      case DataSetPart::CLASS:
        if (walk.selection.takes(ztxml::classOf(inner, child))) {
          total += walk.walker.parseSchema(&child);
        }
        break;
      case DataSetPart::OBJECT:
        if (walk.selection.takes(ztxml::classOf(inner, child))) {
          total += walk.walker.parseObject(&child);
        }
        break;
      default:
        total += walkParts(walk, child, inner);
    }
  }
  return total;
}

int walk(XMLforeachObject& walker, const ZtXMLElement* root, DataSetPart part,
         const RWEString& className, bool schema, bool data) {
  if (root == nullptr || className.isNull()) return 0;
  return walkParts({walker, ztxml::ClassSelection::named(className), schema, data},
                   const_cast<ZtXMLElement&>(*root), part);
}

}  // namespace

XMLforeachObject::~XMLforeachObject() = default;

int XMLforeachObject::parseQuery(const ZtXMLElement* root, const RWEString& className) {
  if (root == nullptr || className.isNull()) return 0;
  return parseQuerySchema(root, className) + parseQueryData(root, className);
}

int XMLforeachObject::parseQueryData(const ZtXMLElement* root, const RWEString& className) {
  return walk(*this, root, DataSetPart::ROOT, className, false, true);
}

int XMLforeachObject::parseQuerySchema(const ZtXMLElement* root, const RWEString& className) {
  return walk(*this, root, DataSetPart::ROOT, className, true, false);
}

int XMLforeachObject::parseDataSet(const ZtXMLElement* dataset, const RWEString& className) {
  return walk(*this, dataset, DataSetPart::ROOT_DATASET, className, true, true);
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
