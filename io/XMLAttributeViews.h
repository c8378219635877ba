// XMLAttributeViews: the attributes of one start tag as ZtXMLParser hands
// them to ZtXMLParserClient::startElementViews, without copying the values:
// each value is a view of expat's normalized string, or of the parser's
// translation of it while an encoding is forced or stand-ins are folded.
// The values and the views are valid during that call only; the names live
// as startElement's do. It reads like ZtNamedValuePairs and builds one on
// request. One thread at a time.
#ifndef ZTXML_IO_XMLATTRIBUTEVIEWS_H
#define ZTXML_IO_XMLATTRIBUTEVIEWS_H

#include <cstddef>
#include <string_view>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtNamedValuePairs;

namespace ztxml {

// One attribute, as the parser fills them.
struct XMLAttributeView {
  const RWEString* name;   // the parser's string, the one ZtNamedValuePairs gets
  std::string_view value;  // not owned
};

class ZTXML_EXPORT XMLAttributeViews {
 public:
  // The count attributes from first (neither owned); pairs() builds its list
  // in pairs, which must outlive the views.
  XMLAttributeViews(const XMLAttributeView* first, std::size_t count, ZtNamedValuePairs& pairs)
      : first_(first), count_(count), pairs_(&pairs) {}

  int entries() const { return static_cast<int>(count_); }
  // Name / value i; unchecked (0 <= i < entries()).
  const RWEString& name(int i) const { return *first_[static_cast<std::size_t>(i)].name; }
  std::string_view value(int i) const { return first_[static_cast<std::size_t>(i)].value; }

  // The same attributes with a copy of each value, in the list given at
  // construction, emptied first; valid until that list is next emptied.
  // Throws std::bad_alloc when the copies cannot be made.
  const ZtNamedValuePairs& pairs() const;

 private:
  const XMLAttributeView* first_;
  std::size_t count_;
  ZtNamedValuePairs* pairs_;
};

}  // namespace ztxml

#endif  // ZTXML_IO_XMLATTRIBUTEVIEWS_H
