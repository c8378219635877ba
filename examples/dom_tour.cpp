// The object model in use: ownership, lookups, views, the walker, the index,
// the builder and the shared pointer, a document kept as written. doc/dom.md
// quotes its parts.
#include <ztxml/ztxml.h>

#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>

#include "example_check.h"

namespace {

const char kOrders[] =
    "<SHOP>"
    "<ORDER Id='1' Customer='ann'><ITEM Sku='A7' Qty='2'/><ITEM Sku='B1' Qty='1'/></ORDER>"
    "<ORDER Id='2' Customer='bob'><ITEM Sku='A7' Qty='5'/><NOTE>leave at the door</NOTE></ORDER>"
    "<ORDER Id='3' Customer='ann'/>"
    "</SHOP>";

const char kSettings[] =
    "<?xml version=\"1.0\"?>\n"
    "<!-- the service's settings -->\n"
    "<config>\n"
    "  <database host=\"db1\" port=\"5432\"/>\n"
    "  <motd>Hello <b>w</b> there</motd>\n"
    "  <legacy/>\n"
    "</config>\n";

}  // namespace

int main() {
  // [ownership]
  // The reader's tree belongs to the caller: hold it in a unique_ptr.
  std::unique_ptr<ZtXMLElement> shop = ztxml::elementFromString(kOrders);
  if (!shop) return 1;

  // An element owns its attributes and children: appendElement returns a
  // pointer into the tree, nothing to delete.
  ZtXMLElement* order = shop->appendElement("ORDER");
  order->setAttribute("Id", "4", 1);  // 1: replaces an Id the element has
  order->appendText("empty order");

  // Whatever is detached becomes the caller's again.
  std::unique_ptr<ZtXMLNode> removed = ztxml::removeChild(*shop, *order);
  // [/ownership]
  expect(removed.get() == order && shop->getChildNodeCount() == 3, "removal");

  // [lookups]
  // Dotted paths name one element per level below the element asked;
  // getNamedElement follows only the first match of each level.
  const ZtXMLElement* firstItem = shop->getNamedElement("ORDER.ITEM");  // first match, or null
  RWOrdered items;
  shop->getNamedElements(items, "ORDER.ITEM");  // every match; items owns nothing
  int quantity = 0;
  for (const ZtXMLElement& item : ztxml::elementsIn(items))
    quantity += std::stoi(item.getAttribute("Qty", 1).std());
  // getAttribute(name, 0) gives "" for a missing attribute; (name, 1) throws.
  const std::string sku = firstItem != nullptr ? firstItem->getAttribute("Sku", 0).std() : "";
  // [/lookups]
  expect(quantity == 8 && sku == "A7", "lookups");

  // [views]
  // Range-for yields references of the right type: no cast, no allocation.
  for (const ZtXMLElement& each : shop->childElements()) {  // elements only
    std::cout << each.getName();
    for (const ZtXMLAttr& attribute : each.attributes())
      std::cout << ' ' << attribute.name << '=' << attribute.value;
    for (const ZtXMLElement& child : each.childElements()) std::cout << ' ' << child.getName();
    std::cout << '\n';
  }
  RWOrdered notes;
  shop->getNamedElements(notes, "ORDER.NOTE");
  int textNodes = 0;
  for (const ZtXMLElement& note : ztxml::elementsIn(notes))
    for (const ZtXMLNode& node : note.children())  // every node, text included
      textNodes += node.getNodeType() == ZtXMLNode::TEXT_NODE ? 1 : 0;
  // [/views]

  // [walker]
  // Every node in document order, at any depth, without recursion.
  int elements = 0, deepest = 0;
  std::unordered_set<RWEString> names;  // RWEString hashes as its bytes do
  ZtXMLTreeWalker walk(*shop);
  while (walk.next()) {
    if (walk.leaving() || walk.element() == nullptr) continue;
    ++elements;
    names.insert(walk.element()->getName());
    if (walk.depth() > deepest) deepest = walk.depth();
    if (walk.element()->getName() == "NOTE") walk.skipChildren();  // not its text
  }
  // [/walker]
  expect(elements == 8 && deepest == 2 && names.size() == 4, "walker");
  expect(textNodes == 1, "views");

  // [index]
  // The orders of one customer, by attribute value; the tree must outlive the
  // index and stay as it is while the index is used.
  ZtXMLElementsByAttr byCustomer(*shop, "ORDER", "Customer");
  RWOrdered annsOrders = byCustomer.elements("ann");
  std::string ids;
  for (const ZtXMLElement& each : ztxml::elementsIn(annsOrders))
    ids += each.getAttribute("Id", 0);  // an RWEString goes in as a std::string_view
  // ids == "13"; byCustomer.stringValueCount() == 2 (ann, bob)
  // [/index]
  expect(ids == "13" && byCustomer.stringValueCount() == 2, "index");

  // [builder]
  XMLBuilder build;
  build.startElement("ORDER").setAttribute("Id", "5");
  build.startElement("ITEM").setAttribute("Sku", "C3").setAttribute("Qty", "1").endElement("ITEM");
  build.addCDATA("gift <wrapped>").endElement("ORDER");
  SmartPtr<ZtXMLElement> built = build.top();  // shared: the last holder deletes the tree
  SmartPtr<ZtXMLElement> alsoBuilt = built;    // copies share one atomic count
  const RWEString text = ZtXMLio::writeToString(built.get(), ZtXMLio::COMPACT);
  // [/builder]
  std::cout << text << '\n';
  expect(alsoBuilt->getNamedElement("ITEM") != nullptr, "builder");
  expect(text.std().find("<![CDATA[gift <wrapped>]]>") != std::string::npos, "CDATA written");

  // [readable]
  // setAttribute(name, value, 1) replaces the value; with 0 it appends a
  // second attribute of that name, which the writer writes (<ITEM Sku="C3"
  // Qty="3" Qty="4"/>) and no reader takes. Before writing a tree of unknown
  // making, ask whether it would read back.
  ZtXMLElement* item = built->getNamedElement("ITEM");
  item->setAttribute("Qty", "3", 1);  // Qty="3"
  item->setAttribute("Qty", "4", 0);  // and a second Qty
  if (const ztxml::Unreadable bad = ztxml::findUnreadable(*built))
    std::cout << bad.message << '\n';  // element /ORDER/ITEM, attribute 'Qty': a second ...
  // [/readable]
  expect(ztxml::findUnreadable(*built).attribute == item->getAttributeNode(2), "readable");

  // [as-written]
  // A file a person keeps: read it whole, change what is to change, and
  // write it back with everything else as it was.
  const auto read = ztxml::documentFromString(kSettings);
  if (!read) {
    std::cerr << read.line << ':' << read.column << ": " << read.message << '\n';
    return 1;
  }
  ZtXMLElement& settings = *read.tree->getDocumentElement();
  settings.getNamedElement("database")->getAttributeNode("host")->name = "hostname";
  std::unique_ptr<ZtXMLNode> legacy =
      ztxml::removeChild(settings, *settings.getNamedElement("legacy"));
  const RWEString kept =
      ZtXMLio::writeToString(*read.tree, ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD);
  // <?xml version="1.0"?>, the comment, <database hostname="db1" port="5432"/>,
  // <motd>Hello <b>w</b> there</motd>, each on its line as before
  // [/as-written]
  std::cout << kept;
  expect(kept.std() ==
             "<?xml version=\"1.0\"?>\n<!-- the service's settings -->\n<config>\n"
             "  <database hostname=\"db1\" port=\"5432\"/>\n"
             "  <motd>Hello <b>w</b> there</motd>\n</config>\n",
         "as written");
  return exitStatus();
}
