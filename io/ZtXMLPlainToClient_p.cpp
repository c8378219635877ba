/*
 * Turns each scanner event into one parser client call, copying its views into member strings that
 * later events overwrite.
 */
#include "ZtXMLPlainToClient_p.h"

namespace ztxml {

const RWEString& PlainToClient::held(std::string_view bytes, RWEString& into) {
  into.assign(bytes.data(), bytes.size());
  return into;
}

void PlainToClient::startElement(std::string_view name, const PlainAttribute* attributes,
                                 std::size_t count) {
  attributes_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // Each position keeps its own string because append() takes its address; a third attribute
    // after a two-attribute tag adds one string and leaves the first two in place.
    if (i == attributeNames_.size()) attributeNames_.emplace_back();
    const RWEString& attribute = held(attributes[i].name, attributeNames_[i]);
    attributes_.append(&attribute, attributes[i].value.data(), attributes[i].value.size());
  }
  client_.startElement(held(name, name_), attributes_);
}

void PlainToClient::endElement(std::string_view name) { client_.endElement(held(name, name_)); }

void PlainToClient::text(std::string_view text) { client_.text(held(text, text_)); }

// Reuses text_, so this overwrites the last text() run.
void PlainToClient::cdata(std::string_view content) { client_.CData(held(content, text_)); }

}  // namespace ztxml
