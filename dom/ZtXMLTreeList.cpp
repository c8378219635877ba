/*
 * Turns a list's spare bit into the growth policy that append, insertAt and freeSpace pass to
 * PointerVector.
 */
#include "ZtXMLTreeList.h"

#include "../foundation/BasicIncrementer.h"

namespace ztxml {

const MultiplyingIncrementer& TreeList::elementGrowth() {
  static const MultiplyingIncrementer policy(2.0f, 4096, 4);
  return policy;
}

const Incrementer& TreeList::growth() const {
  if (spareBit()) return BasicIncrementer::global();
  return elementGrowth();
}

}  // namespace ztxml
