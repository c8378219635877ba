#include "ZtXMLDeclaredEntities_p.h"

#include "../foundation/CSpace_p.h"

namespace ztxml {

namespace {

bool quoted(std::string_view token) {
  return token.size() >= 2 && (token[0] == '"' || token[0] == '\'');
}

void appendUtf8(std::string& out, unsigned long code) {
  const auto byte = [&out](unsigned long b) { out += static_cast<char>(b); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | code >> 6);
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | code >> 12);
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | code >> 18);
    byte(0x80 | (code >> 12 & 0x3F));
    byte(0x80 | (code >> 6 & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

// An entity's literal as its replacement text: character references become
// their characters (and "&#38;" so an '&' that may begin a reference), entity
// references stay. expat took the literal, so each reference is well formed.
std::string replacementText(std::string_view literal) {
  std::string text;
  for (std::size_t i = 0; i < literal.size();) {
    if (literal.compare(i, 2, "&#") != 0) {
      text += literal[i++];
      continue;
    }
    const bool hex = i + 2 < literal.size() && literal[i + 2] == 'x';
    unsigned long code = 0;
    for (i += hex ? 3 : 2; i < literal.size() && literal[i] != ';'; ++i) {
      const char c = literal[i];
      const unsigned long digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      code = code * (hex ? 16 : 10) + digit;
    }
    appendUtf8(text, code);
    ++i;
  }
  return text;
}

}  // namespace

void DeclaredEntities::token(const char* data, std::size_t length) {
  const std::string_view t(data, length);
  if (t.empty() || isCSpace(t[0])) return;
  switch (part_) {
    case Part::HEADER:
      // "<!DOCTYPE", the name, then the keyword of an external identifier.
      if (++headerTokens_ == 3 && (t == "SYSTEM" || t == "PUBLIC")) incomplete_ = true;
      if (t == "[") part_ = Part::BETWEEN;
      return;
    case Part::BETWEEN:
      if (t == "<!ENTITY") {
        part_ = Part::ENTITY;
      } else if (t == "<!ATTLIST") {
        part_ = Part::ATTRIBUTES;
      } else if (t[0] == '%') {
        // A parameter entity that is not read: expat takes no declaration
        // after it, unless the document is standalone.
        incomplete_ = true;
        if (!standalone_) processing_ = false;
      } else if (t.compare(0, 2, "<!") == 0 && t.compare(0, 4, "<!--") != 0) {
        part_ = Part::REST;
      }
      return;
    case Part::ENTITY:
      if (t[0] == '%') {
        part_ = Part::REST;
      } else {
        name_.assign(t);
        part_ = Part::NAMED;
      }
      return;
    case Part::NAMED:
      // The first declaration of a name holds.
      if (processing_ && entities_.count(name_) == 0) {
        if (quoted(t)) {
          entities_.emplace(name_,
                            Entity{replacementText(t.substr(1, t.size() - 2)), false, false});
        } else {
          entities_.emplace(name_, Entity{std::string(), true, false});
        }
        ++declarations_;
      }
      part_ = Part::REST;
      return;
    case Part::ATTRIBUTES:
      // A default value takes the entities declared so far.
      if (t == ">") {
        part_ = Part::BETWEEN;
      } else if (processing_ && mayDrop() && quoted(t) &&
                 refersToUnknown(t.substr(1, t.size() - 2))) {
        defaultDrops_ = true;
      }
      return;
    case Part::REST:
      if (t == ">") part_ = Part::BETWEEN;
      return;
  }
}

bool DeclaredEntities::startDrops(const std::function<int(std::size_t)>& at) {
  // The name of a reference from i on (after its '&'), false when a
  // character spelled in more than one unit makes it foreign.
  const auto readName = [&at](std::size_t& i, std::string& name) {
    bool ours = true;
    for (int c; (c = at(i)) != ';' && c != -1; ++i) {
      if (c > 0xFF) ours = false;
      name += static_cast<char>(c);
    }
    return ours;
  };
  std::string name;
  std::size_t i = 1;
  if (at(0) == '&') return !readName(i, name) || unknown(name);
  // Quotes stand in a start tag only around attribute values.
  for (int c; (c = at(i)) != -1 && c != '>'; ++i) {
    if (c != '"' && c != '\'') continue;
    const int quote = c;
    for (++i; (c = at(i)) != quote && c != -1; ++i) {
      if (c != '&' || at(i + 1) == '#') continue;
      ++i;
      name.clear();
      if (!readName(i, name) || unknown(name)) return true;
    }
  }
  return false;
}

bool DeclaredEntities::unknown(std::string_view name) {
  if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") {
    return false;
  }
  const auto found = entities_.find(std::string(name));
  if (found == entities_.end()) return true;
  Entity& entity = found->second;
  if (entity.external) return false;  // expat refuses it in a value itself
  if (entity.checkedAt != declarations_) {
    // Marked first: a reference back to it (expat refuses the loop) ends the walk.
    entity.checkedAt = declarations_;
    entity.drops = false;
    entity.drops = refersToUnknown(entity.text);
  }
  return entity.drops;
}

bool DeclaredEntities::refersToUnknown(std::string_view text) {
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at)) {
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) return false;
    if (text.compare(at + 1, 1, "#") != 0 && unknown(text.substr(at + 1, end - at - 1))) {
      return true;
    }
    at = end;
  }
  return false;
}

}  // namespace ztxml
