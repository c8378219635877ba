// XMLforeachObject: callback base for reading DATASET trees. For one class
// name it walks the CLASS elements under DATASET.SCHEMA and the OBJECT
// elements under DATASET.DATA that belong to the class and calls the virtual
// operations on each; derived classes override them to collect what they
// need. Walks return the sum of the callbacks' results. It holds no state; a
// walk runs on the caller's thread over a tree that must not change meanwhile.
#ifndef ZTXML_RESULT_XMLFOREACHOBJECT_H
#define ZTXML_RESULT_XMLFOREACHOBJECT_H

#include <cstddef>

#include "../dom/ZtXMLElement.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWOrdered.h"
#include "../foundation/ZtxmlExport.h"

// A copyable function object calling one member function of an object, so
// that foreachXMLObject reaches the overrides of a derived class.
template <class T>
class xmlfunc_adapt {
 public:
  typedef int (T::*Member)(ZtXMLElement*);
  xmlfunc_adapt(T* object, Member member) : object_(object), member_(member) {}
  int operator()(ZtXMLElement* element) const { return (object_->*member_)(element); }

 private:
  T* object_;
  Member member_;
};

// Calls func on every element reached by the dotted path below root whose
// attribute attributeName (empty when missing) equals value byte for byte, in
// document order; returns the sum of the results, 0 for a null root.
template <class F>
int foreachXMLObject(F func, const RWEString& path, const ZtXMLElement* root,
                     const RWEString& value, const RWEString& attributeName) {
  if (root == nullptr) return 0;
  const RWOrdered found = root->getNamedElements(path);
  int total = 0;
  for (std::size_t i = 0; i < found.entries(); ++i) {
    RWCollectable* item = found[i];
    if (item == nullptr || item->isA() != ZtXMLElement::myAtom) break;
    ZtXMLElement* element = static_cast<ZtXMLElement*>(item);
    if (element->getAttribute(attributeName, 0) == value) total += func(element);
  }
  return total;
}

class ZTXML_EXPORT XMLforeachObject {
 public:
  // root is the element whose children include the DATASET element(s). Each
  // walk returns 0 for a null root or an empty className.

  // The schema walk (parseSchema per CLASS), then the data walk (parseObject
  // per OBJECT); the sum of both.
  int parseQuery(const ZtXMLElement* root, const RWEString& className);
  int parseQueryData(const ZtXMLElement* root, const RWEString& className);
  int parseQuerySchema(const ZtXMLElement* root, const RWEString& className);
  // The same for dataset, a DATASET element itself such as the root of a
  // document: the CLASS and OBJECT elements of its SCHEMA and DATA children
  // and of those of the DATASET elements among its children, in document
  // order (parseSchema per CLASS, parseObject per OBJECT); the sum.
  int parseDataSet(const ZtXMLElement* dataset, const RWEString& className);

  // Calls parseCDATA on each character-data or text child; the sum.
  virtual int parseObject(ZtXMLElement* object);
  // The same as parseObject.
  virtual int parseObjectCollection(ZtXMLElement* collection);
  // 0.
  virtual int parseSchema(ZtXMLElement* classElement);
  // 0.
  virtual int parseCDATA(const RWEString& text);
  virtual ~XMLforeachObject();

  static const RWEString _TABLE1;  // "Table1", offered to callers

 private:
  int parseCharacterData(ZtXMLElement* element);
};

#endif  // ZTXML_RESULT_XMLFOREACHOBJECT_H
