// ZtXMLQueryBuilder: common base of the database request documents. The builder
// is itself the root element of the request tree and keeps one cursor, the
// current node: the one statement element (a child of the root) that is open for
// details. The tree owns every element; the cursor only points into it. Empty
// the tree with reset(); after the element operations (removeChild,
// clearAndDestroy, assignment as a plain ZtXMLElement) took the open statement
// out of the root's children, the builder finds the cursor gone on its next
// call and acts as with no current node.
// Broken open/close discipline is reported through ZtAsserter on std::cerr.
// What no reader would take is refused before anything changes, with a
// ZtException naming the operation, the part and the fault: a text holding a
// NUL or a control byte other than tab, line feed and carriage return
// ("ZtXMLQueryBuilder::addNodeAttr - S a holds byte 0x01 at 2, which no XML
// reader takes"), a root, element or attribute name that is not an XML name
// ("ZtXMLQueryBuilder::addNode - element name 'a b' is not an XML name").
// Bytes that are not UTF-8 are written as they are. A second attribute of
// one name (addNodeAttr) is written too; ztxml::findUnreadable finds it.
// A builder is used by one thread at a time.
#ifndef ZTXML_REQUEST_ZTXMLQUERYBUILDER_H
#define ZTXML_REQUEST_ZTXMLQUERYBUILDER_H

#include "../dom/ZtXMLElement.h"
#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZTXML_EXPORT ZtXMLQueryBuilder : public ZtXMLElement {
 public:
  // A root element with that name, no parent and no current node.
  explicit ZtXMLQueryBuilder(const RWEString& name);
  // Deep copy of the tree; the copy's current node is the element at the same
  // place in the copied tree (or none).
  ZtXMLQueryBuilder(const ZtXMLQueryBuilder& other);
  ZtXMLQueryBuilder& operator=(const ZtXMLQueryBuilder& other);

  // Destroys every attribute and child of the root (its name stays); no current
  // node afterwards.
  virtual void reset();

  // Appends a child element to the root, makes it the current node and returns
  // it. With a node already current the assertion "Node already exists." is
  // reported and the new element becomes current all the same.
  ZtXMLElement& addNode(const RWEString& name);
  // Returns the current node, which stays in the tree, and clears the cursor.
  // Without a current node: reports "Node does not exist." and returns the root.
  ZtXMLElement& endNode();
  // Appends a child element to the current node and returns it. Without a
  // current node: reports "Node does not exist." and throws ZtException.
  ZtXMLElement& addNodeChild(const RWEString& name);
  // Appends name=value to the current node, after its other attributes (an
  // existing name is not replaced). Without a current node: reports "Node does
  // not exist." and changes nothing.
  void addNodeAttr(const RWEString& name, const RWEString& value);
  // Appends a variable element under the current node and returns it: "Name"
  // (only when name is not empty), "Type", then "Null"="yes" when nullIfEmpty and
  // value is empty, else "Value". Without a current node: reports "Node does not
  // exist." and throws ZtException.
  ZtXMLElement& addNodeVariable(const RWEString& elementName, const RWEString& type,
                                const RWEString& value, const RWEString& name, bool nullIfEmpty);

  // "QUERY": the root name of bulk-insert requests.
  static const RWEString _QUERY;

 protected:
  // The open statement element, or null (also once it is no longer a child of
  // the root: the cursor is then cleared). Not owned.
  ZtXMLElement* currentNode() const;
  // For copies: the element of this tree at the place that node (a live element
  // of source's tree) holds in source's tree; null for a null node or one that
  // is not in source's tree.
  ZtXMLElement* counterpart(const ZtXMLQueryBuilder& source, const ZtXMLElement* node);

 private:
  mutable ZtXMLElement* currentNode_;
};

#endif  // ZTXML_REQUEST_ZTXMLQUERYBUILDER_H
