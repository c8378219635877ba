// The general entities that a DOCTYPE declares, followed as expat follows
// them, for telling the references that expat drops from attribute values
// without a word: where the DTD is not read whole (an external subset, a
// parameter entity reference) and the document is not standalone, a
// reference to an entity it does not know vanishes from the value. One
// document at a time; one thread at a time.
#ifndef ZTXML_IO_ZTXMLDECLAREDENTITIES_P_H
#define ZTXML_IO_ZTXMLDECLAREDENTITIES_P_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ztxml {

class DeclaredEntities {
 public:
  // The document's standalone declaration said "yes".
  void setStandalone() { standalone_ = true; }
  // Reads the declarations of an internal subset (UTF-8, up to its "]"),
  // as expat takes them; externalId: the DOCTYPE names an external subset.
  void read(std::string_view subset, bool externalId);
  // Whether expat may drop references at all.
  bool mayDrop() const { return incomplete_ && !standalone_; }
  // Whether a default value of an attribute list refers to an entity that
  // expat did not know when it read the list.
  bool defaultDrops() const { return defaultDrops_; }
  // Whether the start of an element, as written, refers to such an entity:
  // its tag through its attribute values, directly or through the text of
  // an entity declared; or, for an element that expat reports from inside
  // an entity, the reference to that entity, through its text (anywhere in
  // it). at(i) gives the i-th character written: a byte, 0x100 for a
  // character of more than one byte in a document of 16-bit units, -1 past
  // its end. A name spelled in another encoding than UTF-8 matches no
  // declared name.
  bool startDrops(const std::function<int(std::size_t)>& at);

 private:
  struct Entity {
    std::string text;  // its replacement text; empty for an external one
    bool external;
    bool drops;                 // refers to an unknown entity, as judged at checkedAt
    std::size_t checkedAt = 0;  // the declarations_ count when judged, 0 never
  };

  // Whether expat drops a reference to name from an attribute value.
  bool unknown(std::string_view name);
  // Reads the declaration of an entity, after "<!ENTITY".
  void declare(std::string_view declaration);
  // Whether text, where "&name;" is a reference and "&#...;" a character,
  // refers to an unknown entity.
  bool refersToUnknown(std::string_view text);

  std::unordered_map<std::string, Entity> entities_;
  std::size_t declarations_ = 1;  // general entities declared, plus 1
  bool standalone_ = false;
  bool incomplete_ = false;  // the DTD is not read whole
  bool processing_ = true;   // expat still takes declarations
  bool defaultDrops_ = false;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLDECLAREDENTITIES_P_H
