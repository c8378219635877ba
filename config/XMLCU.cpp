#include "XMLCU.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLTreeWalker.h"
#include "../foundation/CU.h"
#include "../foundation/RWCRegexp.h"
#include "../foundation/RWCollectableString.h"
#include "../foundation/RWCollection.h"
#include "../foundation/ZTConfiguration.h"
#include "../foundation/ZtTraceStatic.h"

namespace {

ZtXMLElement* asElement(ZtXMLNode* node) { return dynamic_cast<ZtXMLElement*>(node); }
ZtXMLCharacterData* asText(ZtXMLNode* node) { return dynamic_cast<ZtXMLCharacterData*>(node); }

bool isNamed(const ZtXMLElement* element, const char* name) {
  return element != nullptr && element->getName() == name;
}

std::atomic<std::size_t> fileLimit{XMLCU::kDefaultFileSizeLimit};

// What the FILE elements of one value may still contribute.
struct FileBudget {
  std::size_t limit;
  std::size_t left;
};

// Short of memory the report is dropped: the marker still stands in the result.
template <class Message>
void traceFile(Message message) {
  try {
    ZtTraceStatic::output("XMLCU::constructString()", message().c_str(), std::cerr);
  } catch (const std::bad_alloc&) {
  }
}

void tracePastLimit(const RWEString& path, const FileBudget& budget) {
  traceFile([&] {
    return "Error: file \"" + path.std() + "\" would take the FILE contents of the value past " +
           std::to_string(budget.limit) + " bytes";
  });
}

// Appends the content of the regular file at path to out when it holds at most
// what is left of budget, and takes what it used; false, with out as it
// was, when it cannot be opened as one, a read fails part way (a part of a
// file must not pass for all of it), it is larger than what is left or memory runs
// out. The size stated by fstat is only a first test: files of /proc say 0
// and never end, so reading stops at the first piece past the budget (whole
// pieces: some of them refuse reads of odd sizes). FIFOs, devices and
// directories are refused rather than read from.
bool appendFile(RWEString& out, const RWEString& path, FileBudget& budget) {
  if (std::strlen(path.data()) != path.length()) return false;
  const int fd = ::open(path.data(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<std::uintmax_t>(info.st_size) > budget.left) {
    tracePastLimit(path, budget);
    return false;
  }
  try {
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    const std::size_t chunk = 1 << 16;
    std::unique_ptr<char[]> buffer(new char[chunk]);
    for (;;) {
      const ssize_t n = ::read(fd, buffer.get(), chunk);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      content.append(buffer.get(), static_cast<std::size_t>(n));
      if (content.size() > budget.left) {
        tracePastLimit(path, budget);
        return false;
      }
    }
    out.append(content.data(), content.size());
    budget.left -= content.size();
    return true;
  } catch (const std::bad_alloc&) {
    traceFile([&] { return "Error: not enough memory to read file \"" + path.std() + "\""; });
    return false;
  }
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

// Where the first match of ":[^.]+$" in name starts, or RW_NPOS: the first
// ':' after the last '.' with a byte after it. Found in one pass, where the
// system's matcher would go from each ':' to the end (n ':' cost n^2).
std::size_t suffixStart(const RWEString& name) {
  const std::string_view text(name.data(), name.length());
  const std::size_t dot = text.rfind('.');
  const std::size_t colon = text.find(':', dot == std::string_view::npos ? 0 : dot + 1);
  return colon != std::string_view::npos && colon + 1 < text.size() ? colon : RW_NPOS;
}

// Owned until it is in the tree: setting its name may run out of memory.
std::unique_ptr<ZtXMLNode> newParameter(const RWEString& text, std::size_t at, std::size_t length) {
  std::unique_ptr<ZtXMLElement> parameter(new ZtXMLElement(nullptr, "PARAMETER"));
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
// The new nodes and texts are made first and put in place at the end, so every
// allocation comes before the element changes, and all nodes go into the list
// in one pass instead of shifting its tail for each (200,000 text children
// took 3.6 s, now 50 ms).
void XMLCU::expandParameters(ZtXMLElement& element) {
  std::vector<std::pair<int, std::unique_ptr<ZtXMLNode>>> fresh;  // by the index they go before
  std::vector<std::pair<ZtXMLCharacterData*, RWEString>> texts;   // of the nodes scanned
  const int count = element.getChildNodeCount();
  for (int i = 0; i < count; ++i) {
    ZtXMLNode* child = element.getChildNode(i);
    ZtXMLCharacterData* scanned = asText(child);
    if (scanned == nullptr) {
      ZtXMLElement* string = asElement(child);
      if (isNamed(string, "STRING")) scanned = string->getCharacterData();
    }
    if (scanned == nullptr) continue;
    const RWEString& text = scanned->data;
    // The text from start on goes to the scanned node until text before a
    // reference takes it; then new nodes follow the child, and the text goes
    // to a new rest node placed once its own end is known.
    int before = i;  // the index new nodes go before
    std::unique_ptr<ZtXMLCharacterData> rest;
    auto place = [&](std::size_t from, std::size_t to) {
      RWEString piece(text.data() + from, to - from);
      if (rest) {
        rest->data = std::move(piece);
        fresh.emplace_back(before, std::move(rest));
      } else {
        texts.emplace_back(scanned, std::move(piece));
        before = i + 1;
      }
    };
    std::size_t start = 0;
    std::size_t length = 0;
    bool holding = true;  // some node still takes the text from start on
    for (std::size_t found = findReference(text, 0, &length); found != RW_NPOS;
         found = findReference(text, start, &length)) {
      const bool split = found > start;
      if (split) place(start, found);
      fresh.emplace_back(before, newParameter(text, found, length));
      start = found + length;
      if (!split) continue;
      if (start == text.length()) {
        holding = false;
        break;
      }
      rest.reset(new ZtXMLCharacterData(nullptr));
    }
    if (holding && start > 0) place(start, text.length());  // start > 0: a reference was found
  }
  if (fresh.empty()) return;
  std::vector<std::pair<int, ZtXMLNode*>> nodes;
  nodes.reserve(fresh.size());
  for (const auto& node : fresh) nodes.emplace_back(node.first, node.second.get());
  element.insertChildrenAt(nodes);
  for (auto& node : fresh) node.second.release();
  for (auto& text : texts) text.first->data = std::move(text.second);
}

RWEString XMLCU::constructString(ZtXMLElement& element, ZTConfiguration* config, int evaluate) {
  ZTConfiguration* configuration = config != nullptr ? config : GlobalCurrentConfig;
  FileBudget fileBudget{fileSizeLimit(), fileSizeLimit()};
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
      if (!appendFile(result, attributeOrCDATA(piece, "Name"), fileBudget)) {
        result += "XXX File \"";
        result += piece->getAttribute("Name", 0);
        result += "\" not found XXX";
      }
    }
  }
  return result;
}

std::size_t XMLCU::fileSizeLimit() { return fileLimit.load(std::memory_order_relaxed); }

void XMLCU::setFileSizeLimit(std::size_t bytes) {
  fileLimit.store(bytes, std::memory_order_relaxed);
}

int XMLCU::parametersInEntry(RWCollection& names, ZtXMLElement& entry, ZTConfiguration*) {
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
    const std::size_t at = suffixStart(name);
    std::unique_ptr<RWCollectableString> found(
        new RWCollectableString(at == RW_NPOS ? name : RWEString(name.data(), at)));
    if (names.find(found.get()) == nullptr) names.insert(found.release());
  }
  return static_cast<int>(names.entries() - before);
}
