#include "ZtXMLReadable.h"

#include <expat.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../dom/ZtXMLAttr.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLComment.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLProcessingInstruction.h"
#include "../dom/ZtXMLText.h"
#include "../dom/ZtXMLTreeWalker.h"

namespace {

// The two readings that decide, as bits.
constexpr unsigned kUtf8 = 1;
constexpr unsigned kLatin1 = 2;
constexpr unsigned kBoth = kUtf8 | kLatin1;

bool isControl(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// ASCII names follow XML's rule in every reading; expat is asked about the
// others only, so that the common case costs no parser.
bool isAsciiNameByte(unsigned char byte, bool first) {
  const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
  const bool start = letter || byte == '_' || byte == ':';
  return first ? start : start || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.';
}

struct NameProbe {
  std::string expected;  // the name as expat reports it, in UTF-8
  bool seen = false;
  bool taken = false;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  NameProbe& probe = *static_cast<NameProbe*>(data);
  probe.taken = !probe.seen && probe.expected == name && attributes[0] == nullptr;
  probe.seen = true;
}

std::string latin1ToUtf8(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// Whether expat, reading "<name/>" as encoding, finds one empty element of
// exactly that name.
bool expatTakes(std::string_view name, const char* encoding, bool latin1) {
  XML_Parser parser = XML_ParserCreate(encoding);
  if (parser == nullptr) throw std::bad_alloc();
  NameProbe probe;
  probe.expected = latin1 ? latin1ToUtf8(name) : std::string(name);
  XML_SetUserData(parser, &probe);
  XML_SetStartElementHandler(parser, onStart);
  const std::string document = "<" + std::string(name) + "/>";
  const bool parsed =
      XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed && probe.taken;
}

// The readings that take name when it is all ASCII (the same in both), or
// kUnknown when it is not.
constexpr unsigned kUnknown = 4;
unsigned asciiNameReadings(std::string_view name) {
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x80) return kUnknown;
    if (!isAsciiNameByte(byte, i == 0)) return 0;
  }
  return kBoth;
}

unsigned nameReadings(std::string_view name) {
  const unsigned ascii = asciiNameReadings(name);
  if (ascii != kUnknown) return ascii;
  return (expatTakes(name, "UTF-8", false) ? kUtf8 : 0u) |
         (expatTakes(name, "ISO-8859-1", true) ? kLatin1 : 0u);
}

// The position of the first attribute of element whose name an earlier one
// bears, or -1: a scan for the few attributes most elements have, a hash set
// past that.
int firstRepeat(const ZtXMLElement& element) {
  const int count = element.getAttributeCount();
  constexpr int kScanLimit = 16;
  if (count <= kScanLimit) {
    for (int i = 1; i < count; ++i) {
      const RWEString& name = element.getAttributeNode(i)->name;
      for (int j = 0; j < i; ++j) {
        if (element.getAttributeNode(j)->name == name) return i;
      }
    }
    return -1;
  }
  std::unordered_set<std::string_view> seen;
  for (int i = 0; i < count; ++i) {
    if (!seen.insert(element.getAttributeNode(i)->name).second) return i;
  }
  return -1;
}

// The end of the run of bytes 0x20-0x7F that starts at at: eight bytes at a
// time, a byte below 0x20 or from 0x80 setting the top bit of its lane in
// (word - 0x20...) | word. Most values are such a run: findUnreadable on a
// tree of 50,000 rows takes 52.9 M instructions with it, 68.8 M with a loop
// over the bytes (callgrind), where writing the tree takes 44.2 M.
std::size_t plainPrefixEnd(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kLow = 0x2020202020202020ULL;
  constexpr std::uint64_t kTop = 0x8080808080808080ULL;
  for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
    std::memcpy(&word, text.data() + at, 8);
    if (((word - kLow) | word) & kTop) break;
  }
  while (at < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x20 || byte >= 0x80) break;
    ++at;
  }
  return at;
}

// The readings that take text, in one pass; *bad becomes the position of
// its first unreadable byte (none reads it), else std::string_view::npos.
// ISO-8859-1 reads every other byte.
unsigned valueReadings(std::string_view text, std::size_t* bad) {
  bool utf8 = true;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x80) {
      at = plainPrefixEnd(text, at + 1);
    } else if (byte < 0x80) {
      if (isControl(byte)) {
        *bad = at;
        return 0;
      }
      ++at;
    } else {
      const std::size_t length = utf8 ? ztxml::utf8CharacterAt(text, at) : 0;
      utf8 = length > 0;
      at += utf8 ? length : 1;
    }
  }
  *bad = std::string_view::npos;
  return utf8 ? kBoth : kLatin1;
}

std::string hexByte(unsigned char byte) {
  const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[byte >> 4] + digits[byte & 0xF];
}

std::string quoted(const RWEString& text) { return "'" + text.std() + "'"; }

// One part of the tree that some reading refuses: an element's or an
// attribute's name, an attribute's value, or a text or CDATA node.
struct Part {
  Part() = default;
  Part(bool isName, const ZtXMLElement* e, const ZtXMLAttr* a = nullptr,
       const ZtXMLNode* n = nullptr)
      : name(isName), element(e), attribute(a), node(n) {}

  bool name = false;
  const ZtXMLElement* element = nullptr;
  const ZtXMLAttr* attribute = nullptr;
  const ZtXMLNode* node = nullptr;
  std::string place;  // "element /a/b, attribute 'x'", made only for parts kept

  const RWEString& nameText() const {
    return attribute != nullptr ? attribute->name
           : is(ZtXMLProcessingInstruction::myAtom)
               ? static_cast<const ZtXMLProcessingInstruction*>(node)->target
               : element->getName();
  }
  bool is(RWClassID id) const { return node != nullptr && node->isA() == id; }
  bool cdata() const { return is(ZtXMLCharacterData::myAtom); }
  // The value the part holds, as a message names it.
  const char* subject() const {
    return attribute != nullptr                     ? "its value"
           : cdata()                                ? "the character data"
           : is(ZtXMLComment::myAtom)               ? "the comment"
           : is(ZtXMLProcessingInstruction::myAtom) ? "the instruction"
                                                    : "the text";
  }
  // What only one reading takes, as a message names it.
  std::string readsWhat() const {
    return name ? "the name " + quoted(nameText()) + " is one" : std::string(subject()) + " reads";
  }
};

class Checker {
 public:
  ztxml::Unreadable run(const ZtXMLElement& root) {
    ZtXMLTreeWalker walk(root);
    while (!found_.fault && walk.next()) {
      if (walk.leaving()) {
        path_.resize(pathLengths_.back());
        pathLengths_.pop_back();
      } else if (const ZtXMLElement* element = walk.element()) {
        pathLengths_.push_back(path_.size());
        path_ += '/';
        path_.append(element->getName().data(), element->getName().length());
        checkElement(*element);
      } else if (walk.node()->isA() == ZtXMLCharacterData::myAtom ||
                 walk.node()->isA() == ZtXMLText::myAtom) {
        const ZtXMLNode* node = walk.node();
        checkValue(
            static_cast<const ZtXMLCharacterData*>(node)->data,
            Part(false, static_cast<const ZtXMLElement*>(node->getParentNode()), nullptr, node));
      } else {
        checkMarkup(*walk.node());
      }
    }
    if (!found_.fault && !notUtf8_.place.empty() && !notLatin1_.place.empty()) {
      fail(ztxml::Unreadable::NO_COMMON_READING, notUtf8_,
           notUtf8_.readsWhat() + " only in ISO-8859-1 (under a forced encoding), and " +
               notLatin1_.place + ": " + notLatin1_.readsWhat() + " only in UTF-8");
    }
    return found_;
  }

 private:
  // The part, its place spelt out: the names from the root, then the
  // attribute or the kind of node. Only for the few parts kept, so that the
  // walk builds no string per node.
  Part placed(Part part) const {
    part.place = "element " + path_;
    if (part.attribute != nullptr) {
      part.place += ", attribute " + quoted(part.attribute->name);
    } else if (part.node != nullptr) {
      part.place += part.cdata()                                  ? ", CDATA"
                    : part.is(ZtXMLComment::myAtom)               ? ", comment"
                    : part.is(ZtXMLProcessingInstruction::myAtom) ? ", instruction"
                                                                  : ", text";
    }
    return part;
  }

  void fail(ztxml::Unreadable::Fault fault, const Part& part, const std::string& what) {
    found_.fault = fault;
    found_.element = part.element;
    found_.attribute = part.attribute;
    found_.node = part.node;
    const std::string place = part.place.empty() ? placed(part).place : part.place;
    found_.message = RWEString(place + ": " + what);
  }

  // Notes a part that only one reading takes; the first of each kind counts.
  void note(unsigned readings, const Part& part) {
    if (readings == kBoth) return;
    Part& first = readings == kLatin1 ? notUtf8_ : notLatin1_;
    if (first.place.empty()) first = placed(part);
  }

  // Names that are not ASCII are kept with their verdict, so that a tree of
  // many elements of few such names costs few parsers.
  unsigned readingsOfName(const RWEString& name) {
    const unsigned ascii = asciiNameReadings(name);
    if (ascii != kUnknown) return ascii;
    const auto known = names_.find(name.std());
    if (known != names_.end()) return known->second;
    return names_[name.std()] = nameReadings(name);
  }

  void checkName(ztxml::Unreadable::Fault fault, const Part& part) {
    const unsigned readings = readingsOfName(part.nameText());
    if (readings == 0) {
      fail(fault, part, quoted(part.nameText()) + " is not an XML name");
    } else {
      note(readings, part);
    }
  }

  void checkValue(std::string_view value, const Part& part) {
    std::size_t bad;
    const unsigned readings = valueReadings(value, &bad);
    if (bad != std::string_view::npos) {
      fail(ztxml::Unreadable::UNREADABLE_BYTE, part,
           std::string(part.subject()) + " holds byte " +
               hexByte(static_cast<unsigned char>(value[bad])) + " at " + std::to_string(bad) +
               ", which no reader takes");
    } else {
      note(readings, part);
    }
  }

  // A comment's text, an instruction's target and data; other node classes
  // write what they choose.
  void checkMarkup(const ZtXMLNode& node) {
    const auto* parent = static_cast<const ZtXMLElement*>(node.getParentNode());
    if (node.isA() == ZtXMLComment::myAtom) {
      checkValue(static_cast<const ZtXMLComment&>(node).data, Part(false, parent, nullptr, &node));
    } else if (node.isA() == ZtXMLProcessingInstruction::myAtom) {
      checkName(ztxml::Unreadable::INSTRUCTION_TARGET, Part(true, parent, nullptr, &node));
      if (found_.fault) return;
      checkValue(static_cast<const ZtXMLProcessingInstruction&>(node).data,
                 Part(false, parent, nullptr, &node));
    }
  }

  void checkElement(const ZtXMLElement& element) {
    checkName(ztxml::Unreadable::ELEMENT_NAME, Part(true, &element));
    const int repeat = firstRepeat(element);
    for (int i = 0; i < element.getAttributeCount() && !found_.fault; ++i) {
      const ZtXMLAttr* attribute = element.getAttributeNode(i);
      checkName(ztxml::Unreadable::ATTRIBUTE_NAME, Part(true, &element, attribute));
      if (found_.fault) return;
      if (i == repeat) {
        fail(ztxml::Unreadable::DUPLICATE_ATTRIBUTE, Part(false, &element, attribute),
             "a second attribute named " + quoted(attribute->name));
        return;
      }
      checkValue(attribute->value, Part(false, &element, attribute));
    }
  }

  std::string path_;                      // the names from the root to the current element
  std::vector<std::size_t> pathLengths_;  // path_'s length before each open element
  std::unordered_map<std::string, unsigned> names_;
  Part notUtf8_;    // the first part that reads only in ISO-8859-1
  Part notLatin1_;  // the first part that reads only in UTF-8
  ztxml::Unreadable found_;
};

}  // namespace

std::size_t ztxml::unreadableByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isControl(static_cast<unsigned char>(text[i]))) return i;
  }
  return std::string_view::npos;
}

std::size_t ztxml::utf8CharacterAt(std::string_view text, std::size_t at) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return isControl(lead) ? 0 : 1;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool xml = (code < 0xD800 || code >= 0xE000) && code != 0xFFFE && code != 0xFFFF;
  return code >= least[length] && code <= 0x10FFFF && xml ? length : 0;
}

bool ztxml::isXmlName(std::string_view name) { return nameReadings(name) != 0; }

ztxml::Unreadable ztxml::findUnreadable(const ZtXMLElement& root) { return Checker().run(root); }
