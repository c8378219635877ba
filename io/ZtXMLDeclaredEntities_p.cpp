#include "ZtXMLDeclaredEntities_p.h"

#include <algorithm>

#include "../foundation/CSpace_p.h"

namespace ztxml {

namespace {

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

// Past the declaration that ends at the first '>' from i outside a literal.
std::size_t declarationEnd(std::string_view s, std::size_t i) {
  for (; i < s.size() && s[i] != '>'; ++i) {
    if (s[i] == '"' || s[i] == '\'') i = std::min(s.find(s[i], i + 1), s.size() - 1);
  }
  return std::min(i + 1, s.size());
}

// Past what starts at i and ends with the first close after it.
std::size_t pastClose(std::string_view s, std::size_t i, std::string_view close) {
  const std::size_t at = s.find(close, i);
  return at == std::string_view::npos ? s.size() : at + close.size();
}

}  // namespace

void DeclaredEntities::read(std::string_view subset, bool externalId) {
  if (externalId) incomplete_ = true;
  for (std::size_t i = 0; i < subset.size();) {
    const std::string_view rest = subset.substr(i);
    if (isCSpace(rest[0])) {
      ++i;
    } else if (rest.compare(0, 4, "<!--") == 0) {
      i = pastClose(subset, i + 4, "-->");
    } else if (rest.compare(0, 2, "<?") == 0) {
      i = pastClose(subset, i + 2, "?>");
    } else if (rest[0] == '%') {
      // A parameter entity that is not read: expat takes no declaration
      // after it, unless the document is standalone.
      i = pastClose(subset, i, ";");
      incomplete_ = true;
      if (!standalone_) processing_ = false;
    } else if (rest[0] == '<') {
      const std::size_t end = declarationEnd(subset, i);
      const std::string_view declaration = subset.substr(i, end - i);
      if (processing_ && declaration.compare(0, 8, "<!ENTITY") == 0) {
        declare(declaration.substr(8));
      } else if (processing_ && declaration.compare(0, 9, "<!ATTLIST") == 0) {
        // A default value takes the entities declared so far.
        for (std::size_t at = 9; at < declaration.size(); ++at) {
          const char quote = declaration[at];
          if (quote != '"' && quote != '\'') continue;
          const std::size_t close = declaration.find(quote, at + 1);
          if (mayDrop() && refersToUnknown(declaration.substr(at + 1, close - at - 1))) {
            defaultDrops_ = true;
          }
          at = close;
        }
      }
      i = end;
    } else {
      ++i;  // the closing ']'
    }
  }
}

// The first declaration of a name holds.
void DeclaredEntities::declare(std::string_view declaration) {
  std::size_t i = 0;
  while (i < declaration.size() && isCSpace(declaration[i])) ++i;
  if (i == declaration.size() || declaration[i] == '%') return;  // a parameter entity
  std::size_t end = i;
  while (end < declaration.size() && !isCSpace(declaration[end])) ++end;
  std::string name(declaration.substr(i, end - i));
  while (end < declaration.size() && isCSpace(declaration[end])) ++end;
  if (entities_.count(name) != 0 || end == declaration.size()) return;
  const char quote = declaration[end];
  if (quote == '"' || quote == '\'') {
    const std::size_t close = declaration.find(quote, end + 1);
    entities_.emplace(
        std::move(name),
        Entity{replacementText(declaration.substr(end + 1, close - end - 1)), false, false});
  } else {
    entities_.emplace(std::move(name), Entity{std::string(), true, false});
  }
  ++declarations_;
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
