// Shared body of the extraction operators of the tree classes.
#ifndef ZTXML_DOM_ZTXMLRESTORE_P_H
#define ZTXML_DOM_ZTXMLRESTORE_P_H

#include "../foundation/RWCollectable.h"

// Restores one object from s into p. An object of another class than X is
// deleted and p becomes null, rather than handing out a mistyped pointer.
template <class X, class Stream>
Stream& ztxmlRestoreAs(Stream& s, X*& p) {
  RWCollectable* object = nullptr;
  RWCollectable::tryRecursiveRestore(s, object);
  p = dynamic_cast<X*>(object);
  if (p == nullptr) delete object;
  return s;
}

#endif  // ZTXML_DOM_ZTXMLRESTORE_P_H
