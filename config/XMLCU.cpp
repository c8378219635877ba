#include "XMLCU.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../foundation/CU.h"
#include "../foundation/RWCRegexp.h"
#include "../foundation/RWCollectableString.h"
#include "../foundation/RWCollection.h"
#include "../foundation/ZTConfiguration.h"

namespace {

ZtXMLElement* asElement(ZtXMLNode* node) { return dynamic_cast<ZtXMLElement*>(node); }
ZtXMLCharacterData* asText(ZtXMLNode* node) { return dynamic_cast<ZtXMLCharacterData*>(node); }

bool isNamed(const ZtXMLElement* element, const char* name) {
  return element != nullptr && element->getName() == name;
}

// Appends the content of the regular file at path to out; false, with out as
// it was, when it cannot be opened as one or a read fails part way (a part of
// a file must not pass for all of it). Only ever opened for reading, and read
// in pieces, so a file of any size costs no more than its own bytes; FIFOs,
// devices and directories are refused rather than read from.
bool appendFile(RWEString& out, const RWEString& path) {
  if (std::strlen(path.data()) != path.length()) return false;
  const int fd = ::open(path.data(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  const std::size_t before = out.length();
  out.reserve(before + static_cast<std::size_t>(info.st_size));
  const std::size_t chunk = 1 << 16;
  std::unique_ptr<char[]> buffer(new char[chunk]);
  ssize_t n;
  while ((n = ::read(fd, buffer.get(), chunk)) != 0) {
    if (n > 0) {
      out.append(buffer.get(), static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  ::close(fd);
  if (n == 0) return true;
  out = RWEString(out.data(), before);
  return false;
}

// The first reference in text at or after from that no backslash escapes; a
// search after an escaped one restarts one byte before its end, but always at
// least one byte further on.
std::size_t findReference(const RWEString& text, std::size_t from, std::size_t* length) {
  std::size_t at = text.index(CU::PARAMREGEXP, length, from);
  while (at != RW_NPOS && at > from && text.data()[at - 1] == '\\') {
    at = text.index(CU::PARAMREGEXP, length, at + (*length > 1 ? *length - 1 : 1));
  }
  return at;
}

ZtXMLElement* newParameter(const RWEString& text, std::size_t at, std::size_t length) {
  ZtXMLElement* parameter = new ZtXMLElement(nullptr, "PARAMETER");
  parameter->setAttribute("Name", RWEString(text.data() + at + 1, length - 1), 0);
  return parameter;
}

}  // namespace

RWEString XMLCU::attributeOrCDATA(ZtXMLElement* element, const char* name) {
  if (element == nullptr) return RWEString();
  const RWEString& value = element->getAttribute(name != nullptr ? name : "", 0);
  if (!value.isNull()) return value;
  const ZtXMLCharacterData* text = element->getCharacterData();
  return text != nullptr ? text->data : RWEString();
}

// Each text is searched once from left to right: the pieces between its
// references go back into the node that held them and into new character-data
// nodes, exactly as if every rest were searched again from its own start.
void XMLCU::expandParameters(ZtXMLElement& element) {
  for (int i = 0; i < element.getChildNodeCount(); ++i) {
    ZtXMLNode* child = element.getChildNode(i);
    ZtXMLCharacterData* scanned = asText(child);
    if (scanned == nullptr) {
      ZtXMLElement* string = asElement(child);
      if (isNamed(string, "STRING")) scanned = string->getCharacterData();
    }
    if (scanned == nullptr) continue;
    const RWEString text = scanned->data;
    std::size_t start = 0;  // where the scanned node's text begins in text
    std::size_t length = 0;
    for (std::size_t at = findReference(text, 0, &length); at != RW_NPOS;
         at = findReference(text, start, &length)) {
      ZtXMLElement* parameter = newParameter(text, at, length);
      const std::size_t end = at + length;
      if (at == start) {
        element.insertAt(i++, parameter);
        start = end;
        continue;
      }
      scanned->data = RWEString(text.data() + start, at - start);
      element.insertAt(++i, parameter);
      start = end;
      if (end == text.length()) {
        scanned = nullptr;
        break;
      }
      scanned = new ZtXMLCharacterData(nullptr);
      element.insertAt(++i, scanned);
    }
    if (scanned != nullptr) scanned->data = RWEString(text.data() + start, text.length() - start);
  }
}

RWEString XMLCU::constructString(ZtXMLElement& element, ZTConfiguration* config, int evaluate) {
  ZTConfiguration* configuration = config != nullptr ? config : GlobalCurrentConfig;
  RWEString result;
  for (int i = 0; i < element.getChildNodeCount(); ++i) {
    ZtXMLNode* child = element.getChildNode(i);
    if (const ZtXMLCharacterData* text = asText(child)) {
      result += CU::unquoteString(text->data, evaluate);
      continue;
    }
    ZtXMLElement* piece = asElement(child);
    if (isNamed(piece, "STRING")) {
      result += CU::unquoteString(attributeOrCDATA(piece, "Value"), evaluate);
    } else if (isNamed(piece, "PARAMETER")) {
      if (configuration == nullptr) continue;
      const RWEString name = attributeOrCDATA(piece, "Name");
      if (evaluate == 0) {
        result += "$";
        result += name;
        continue;
      }
      RWEString format = piece->getAttribute("Format", 0);
      if (format.isNull()) {
        ZtXMLElement* formatElement = piece->getNamedElement("FORMAT");
        if (formatElement != nullptr) format = attributeOrCDATA(formatElement, "Value");
      }
      result += configuration->parameterValueAsString(RWCString(name),
                                                      format.isNull() ? nullptr : format.data());
    } else if (isNamed(piece, "FILE")) {
      if (!appendFile(result, attributeOrCDATA(piece, "Name"))) {
        result += "XXX File \"";
        result += piece->getAttribute("Name", 0);
        result += "\" not found XXX";
      }
    }
  }
  return result;
}

int XMLCU::parametersInEntry(RWCollection& names, ZtXMLElement& entry, ZTConfiguration*) {
  static const RWCRegexp suffix(":[^.]+$");
  const std::size_t before = names.entries();
  ZtXMLTreeWalker walk(entry);
  while (walk.next()) {
    if (walk.leaving() || walk.depth() == 0) continue;
    ZtXMLElement* child = const_cast<ZtXMLElement*>(walk.element());
    if (child == nullptr) continue;
    if (isNamed(child, "STRING") || isNamed(child, "PARAMETER")) walk.skipChildren();
    if (!isNamed(child, "PARAMETER")) continue;
    RWEString name = attributeOrCDATA(child, "Name");
    if (name.isNull()) continue;
    std::size_t length = 0;
    const std::size_t at = suffix.index(name, &length, 0);
    std::unique_ptr<RWCollectableString> found(
        new RWCollectableString(at == RW_NPOS ? name : RWEString(name.data(), at)));
    if (names.find(found.get()) == nullptr) names.insert(found.release());
  }
  return static_cast<int>(names.entries() - before);
}
