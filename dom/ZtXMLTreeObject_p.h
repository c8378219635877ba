// ztxml::FreeingTogether: while one lives on a thread, the tree objects that
// the thread frees leave their chunks together, when the outermost one ends:
// freeing a tree then takes an atomic operation or two per chunk instead of
// two per object (see ZtXMLTreeObject.cpp).
#ifndef ZTXML_DOM_ZTXMLTREEOBJECT_P_H
#define ZTXML_DOM_ZTXMLTREEOBJECT_P_H

namespace ztxml {

class FreeingTogether {
 public:
  FreeingTogether() noexcept;
  ~FreeingTogether();
  FreeingTogether(const FreeingTogether&) = delete;
  FreeingTogether& operator=(const FreeingTogether&) = delete;
};

}  // namespace ztxml

#endif  // ZTXML_DOM_ZTXMLTREEOBJECT_P_H
