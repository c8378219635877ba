// Builds a configuration value from the input and checks what
// XMLCU::constructString makes of it against the pieces put in. The first byte
// holds the evaluate flag (bit 0) and whether the configuration is passed or
// reached through GlobalCurrentConfig (bit 1); then come pieces, each a kind
// byte, a length (one byte, two when the kind's bit 6 is set) and that many
// bytes of data. Kinds (low three bits): text, STRING, FILE naming a file
// written with the data into a private directory, FILE naming a file that does
// not exist, PARAMETER bound to the data, FILE naming the directory itself.
// Bit 3 writes a name or value as the element's text instead of its
// attribute; bit 4 gives a PARAMETER a format, as attribute or (with bit 5)
// as FORMAT child. The joined value must be exactly what the pieces give;
// expanding references twice must change nothing the first pass left, and
// listing the parameters never lists more names than there are PARAMETERs.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "config/XMLCU.h"
#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"
#include "foundation/CU.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWOrdered.h"
#include "foundation/ZTConfiguration.h"

namespace {

std::string directory;  // private to this process, made once

// NAME[attr=value ...]{child|...}, text as T'..', character data as C'..'.
std::string picture(const ZtXMLNode& node) {
  if (node.getNodeType() != ZtXMLNode::ELEMENT_NODE) {
    return (node.getNodeType() == ZtXMLNode::TEXT_NODE ? "T'" : "C'") +
           static_cast<const ZtXMLCharacterData&>(node).data.std() + "'";
  }
  const ZtXMLElement& element = static_cast<const ZtXMLElement&>(node);
  std::string text = element.getName().std() + "[";
  for (int i = 0; i < element.getAttributeCount(); ++i) {
    const ZtXMLAttr* a = element.getAttributeNode(i);
    text += a->name.std() + "=" + std::to_string(a->value.length()) + ":" + a->value.std() + " ";
  }
  text += "]{";
  for (int i = 0; i < element.getChildNodeCount(); ++i)
    text += picture(*element.getChildNode(i)) + "|";
  return text + "}";
}

// Name or value as the attribute, or (asText) as the element's text.
void give(ZtXMLElement& element, const char* attribute, const std::string& value, bool asText) {
  if (asText) {
    element.appendChild(new ZtXMLCharacterData(nullptr, RWEString(value)));
  } else {
    element.setAttribute(attribute, RWEString(value), 0);
  }
}

int countParameters(const ZtXMLElement& element) {
  int count = 0;
  for (int i = 0; i < element.getChildNodeCount(); ++i) {
    const ZtXMLNode* child = element.getChildNode(i);
    if (child->getNodeType() == ZtXMLNode::ELEMENT_NODE &&
        static_cast<const ZtXMLElement*>(child)->getName() == "PARAMETER") {
      ++count;
    }
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fuzz_config.XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  directory = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int evaluate = data[0] & 1;
  ZTConfiguration configuration;
  ZTConfiguration* passed = (data[0] & 2) != 0 ? nullptr : &configuration;
  GlobalCurrentConfig = passed == nullptr ? &configuration : nullptr;

  ZtXMLElement value(nullptr, "VALUE");
  std::string expected;
  std::size_t at = 1;
  int files = 0;
  for (int piece = 0; at < size; ++piece) {
    const uint8_t kind = data[at++];
    std::size_t length = 0;
    const int lengthBytes = (kind & 0x40) != 0 ? 2 : 1;
    for (int b = 0; b < lengthBytes && at < size; ++b) length = length * 256 + data[at++];
    if (length > size - at) length = size - at;
    const std::string bytes(reinterpret_cast<const char*>(data) + at, length);
    at += length;
    const bool asText = (kind & 8) != 0;
    switch (kind & 7) {
      case 0:
        if (asText) {
          value.appendChild(new ZtXMLText(nullptr, RWEString(bytes)));
        } else {
          value.appendChild(new ZtXMLCharacterData(nullptr, RWEString(bytes)));
        }
        expected += CU::unquoteString(RWEString(bytes), evaluate).std();
        break;
      case 1: {
        ZtXMLElement* string = value.appendElement("STRING");
        give(*string, "Value", bytes, asText);
        expected += CU::unquoteString(RWEString(bytes), evaluate).std();
        break;
      }
      case 2: {
        const std::string path = directory + "/f" + std::to_string(files++);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        give(*value.appendElement("FILE"), "Name", path, asText);
        expected += bytes;
        break;
      }
      case 3:
      case 5: {
        const std::string path = (kind & 7) == 5 ? directory : directory + "/missing" + bytes;
        if (path.find('\0') != std::string::npos) break;
        give(*value.appendElement("FILE"), "Name", path, asText);
        expected += "XXX File \"" + (asText ? std::string() : path) + "\" not found XXX";
        break;
      }
      case 4: {
        const std::string name = "p" + std::to_string(piece);
        configuration.setParameter(RWCString(name), RWEString(bytes));
        ZtXMLElement* parameter = value.appendElement("PARAMETER");
        give(*parameter, "Name", name, asText);
        const bool formatted = (kind & 0x10) != 0;
        if (formatted && (kind & 0x20) != 0) {
          parameter->appendElement("FORMAT")->setAttribute("Value", "[%s]", 0);
        } else if (formatted) {
          parameter->setAttribute("Format", "[%s]", 0);
        }
        if (evaluate == 0) {
          expected += "$" + name;
        } else {
          expected += formatted ? "[" + bytes + "]" : bytes;
        }
        break;
      }
      default:  // kinds 6 and 7: an element that contributes nothing
        give(*value.appendElement("OTHER"), "Value", bytes, asText);
        break;
    }
  }
  const bool joined = XMLCU::constructString(value, passed, evaluate).std() == expected;
  for (int i = 0; i < files; ++i) std::remove((directory + "/f" + std::to_string(i)).c_str());
  if (!joined) std::abort();

  std::unique_ptr<ZtXMLElement> expanded(static_cast<ZtXMLElement*>(value.copy()));
  XMLCU::expandParameters(*expanded);
  const std::string once = picture(*expanded);
  XMLCU::expandParameters(*expanded);
  if (picture(*expanded) != once) std::abort();

  RWOrdered names;
  const int listed = XMLCU::parametersInEntry(names, *expanded, nullptr);
  if (listed < 0 || listed > countParameters(*expanded)) std::abort();
  names.clearAndDestroy();
  GlobalCurrentConfig = nullptr;
  return 0;
}
