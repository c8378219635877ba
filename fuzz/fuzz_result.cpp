// Any text that the reader accepts gives a table for any class name, never a
// crash: the first input byte is the separator, the bytes up to the first line
// feed the class name, the rest the answer (a DATASET root, or a root holding
// DATASET elements). The table has one row per character-data child of the
// class's OBJECTs and survives copying. The table read straight from the text,
// without the tree, holds the same columns and rows, and refuses the same texts.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "dom/ZtXMLElement.h"
#include "foundation/RWEStringMap.h"
#include "foundation/ZtException.h"
#include "io/SmartPtr.h"
#include "io/ZtXMLio.h"
#include "result/XMLQueryResult.h"

namespace {

// The OBJECTs of a root DATASET and of the DATASETs among its children, or
// of the DATASETs among the children of another root.
int expectedRows(const ZtXMLElement& root, const RWEString& className) {
  if (className.isNull()) return 0;
  RWOrdered objects;
  if (root.getName() == "DATASET") root.getNamedElements(objects, "DATA.OBJECT");
  root.getNamedElements(objects, "DATASET.DATA.OBJECT");
  int rows = 0;
  for (std::size_t i = 0; i < objects.entries(); ++i) {
    const ZtXMLElement* object = static_cast<const ZtXMLElement*>(objects[i]);
    if (!(object->getAttribute("Class", 0) == className)) continue;
    int position = 0;
    while (object->getCharacterData(position) != nullptr) ++rows;
  }
  return rows;
}

bool sameTable(XMLQueryResult& a, XMLQueryResult& b) {
  if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount()) return false;
  for (int c = 0; c < a.columnCount(); ++c) {
    if (!(a.columnName(c) == b.columnName(c)) || !(a.columnTypeName(c) == b.columnTypeName(c))) {
      return false;
    }
  }
  for (int r = 0; r < a.rowCount(); ++r) {
    if (!(a.rowId(r) == b.rowId(r)) || !(a.rowParent(r) == b.rowParent(r)) ||
        a.rowModified(r) != b.rowModified(r)) {
      return false;
    }
    const RWEStringCollection& x = a.row(r);
    const RWEStringCollection& y = b.row(r);
    if (x.entries() != y.entries()) return false;
    for (std::size_t f = 0; f < x.entries(); ++f) {
      if (!(x.getString(static_cast<int>(f)) == y.getString(static_cast<int>(f)))) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  const char separator = bytes[0];
  size_t end = 1;
  while (end < size && bytes[end] != '\n') ++end;
  if (end == size) return 0;
  const RWEString className(bytes + 1, end - 1);
  const RWEString text(bytes + end + 1, size - end - 1);
  std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(text, nullptr));
  const std::unique_ptr<XMLQueryResult> streamed =
      XMLQueryResult::fromString(text, className, separator, RWEStringCollection::NONE, nullptr);
  if (!root != !streamed) std::abort();
  if (!root) return 0;
  const ZtXMLElement* holder = root.get();
  const SmartPtr<ZtXMLElement> document(root.release());

  XMLQueryResult table(nullptr, document, className, separator, RWEStringCollection::NONE);
  if (table.rowCount() != expectedRows(*holder, className)) std::abort();
  if (!sameTable(table, *streamed)) std::abort();
  XMLQueryResult copy(table);
  for (int r = 0; r < table.rowCount(); ++r) {
    if (copy.row(r).entries() != table.row(r).entries()) std::abort();
    RWEStringMap map;
    table.createStringMap(map, r);
  }
  for (int c = 0; c < table.columnCount(); ++c) {
    if (table.findColumnIndex(table.columnName(c)) > c) std::abort();
  }
  try {
    RWEStringMap map;
    table.createStringMap(map, -1);
    if (table.rowCount() > 1) std::abort();
  } catch (const ZtException&) {
    if (table.rowCount() <= 1) std::abort();
  }
  return 0;
}
