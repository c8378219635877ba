#include "ZtXMLFFETranslator.h"

#include <cstddef>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../foundation/FormFileEntry.h"
#include "../foundation/RWCRegexp.h"
#include "../foundation/ZtOutputStreamLock.h"

const char* const ZtXMLFFETranslator::__syntaxString =
    "(ENTRY 1 3                                  "
    " (STRINGS 0 0 0 1                           "
    "   (ATTRIBUTE 1 3)                          "
    "   (CDATA 0 3)                              "
    "   (TEXT 0 2)                               "
    " )                                          "
    " (SUBENTRIES 0 0 0 1                        "
    "   (ENTRY 1 3 (.* (.* 0 -1 0 -1 recurse)))  "
    "   (ATTRIBUTE 2 3)                          "
    "   (CDATA 1 3)                              "
    "   (CDATA_LITERAL 0 1)                      "
    "   (TEXT 1 2)                               "
    " )                                         )";

const ZtEnvironment ZtXMLFFETranslator::__envXMLFFETranslate("XMLFFETRANSLATE", nullptr);

namespace {

void reportLine(const std::string& text) {
  RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
  std::cerr << text << std::endl;
}

void reportInternal(const char* complaint) {
  reportLine(std::string("ERROR: internal - ZtXMLFFETranslator::translateSubentries(...) ") +
             complaint);
}

void reportUnrecognised(const char* where, const char* kind, const RWEString& name) {
  reportLine(std::string("ZtXMLFFETranslator::") + where + "(...), ERROR: unrecognised " + kind +
             " translation directive: " + name.std());
}

// step's result, or 0 with a report when memory runs out on the way: the
// translation reports failure by its result, so no std::bad_alloc escapes it.
// The report is built from constants, since memory is short.
template <class Step>
int unlessOutOfMemory(const char* operation, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
    std::cerr << "ERROR: ZtXMLFFETranslator::" << operation << "(...) out of memory" << std::endl;
    return 0;
  }
}

// False, with the report written, when the switch is on and directive does not
// follow the syntax entry.
bool directiveChecks(FormFileEntry& directive) {
  if (ZtXMLFFETranslator::__envXMLFFETranslate.level() == 0) return true;
  FormFileEntry syntax;
  syntax.readFromString(ZtXMLFFETranslator::__syntaxString);
  RWEString error;
  FormFileEntry* offending = nullptr;
  if (directive.checkSyntax(syntax, error, &offending) != 0) return true;
  RWMutexLock::LockGuard hold(ZtOutputStreamLock::_ostream_lock);
  std::cerr << "ZtXMLFFETranslator::translateEntry error: " << error << '\n';
  if (offending != nullptr) {
    offending->print(std::cerr, "  ", 0);
    std::cerr << '\n';
  }
  std::cerr.flush();
  return false;
}

// The directive string that names an attribute, or null when it is missing or
// empty: such a directive is refused instead of making a nameless attribute.
const RWCollectableString* attributeName(const FormFileEntry& directive, int i) {
  const RWCollectableString* name = directive.string(i);
  return name != nullptr && !name->isNull() ? name : nullptr;
}

// Length of directive string i, 0 when absent: the join's skip-empty flag.
int flagLength(const FormFileEntry& directive, int i) {
  const RWCollectableString* flag = directive.string(i);
  return flag != nullptr ? static_cast<int>(flag->length()) : 0;
}

// entry's strings from first on, joined with directive string i (one blank
// when absent).
RWEString joined(const FormFileEntry& entry, int first, const FormFileEntry& directive, int i,
                 int skipEmpty) {
  RWEString separator(" ");
  directive.getvalue(separator, i, nullptr);
  RWEString all;
  entry.concatStrings(all, first, nullptr, separator.data(), skipEmpty);
  return all;
}

// The strings step of an entry; see translateStrings.
int stringsStep(ZtXMLElement& element, FormFileEntry& entry, FormFileEntry* directive) {
  const int count = static_cast<int>(entry.strings.size());
  std::size_t nextDirective = 0;
  for (int k = 0; k < count; ++k) {
    FormFileEntry* d = nullptr;
    if (directive != nullptr && nextDirective < directive->subentries.size()) {
      d = directive->subentries[nextDirective++].get();
    }
    if (d == nullptr) {
      RWEString rest;
      entry.concatStrings(rest, k, nullptr, " ", 0);
      element.appendCharacterData(rest);
      return 1;
    }
    const std::size_t given = d->strings.size();
    RWEString value;
    if (d->name == "ATTRIBUTE" && attributeName(*d, 0) != nullptr) {
      const RWEString name = *attributeName(*d, 0);
      if (given == 1) {
        entry.getvalue(value, k, nullptr);
        element.setAttribute(name, value, 0);
        continue;
      }
      element.setAttribute(name, joined(entry, k, *d, 2, 0), 0);
      return 1;
    }
    if (d->name == "CDATA" || d->name == "TEXT") {
      const bool cdata = d->name == "CDATA";
      if (given == 0) {
        entry.getvalue(value, k, nullptr);
      } else {
        value = joined(entry, k, *d, 1, cdata ? flagLength(*d, 2) : 0);
        k = count;
      }
      if (cdata) {
        element.appendCharacterData(value);
      } else {
        element.appendText(value);
      }
      continue;
    }
    reportUnrecognised("translateStrings", "string", d->name);
    return 0;
  }
  return 1;
}

enum class Head { failed, done, subentriesLeft };

// An entry's translation up to its subentries, which are left to the caller
// so that nesting never deepens the call stack.
Head translateHead(ZtXMLElement& element, FormFileEntry& entry, FormFileEntry* directive) {
  if (directive != nullptr && !directiveChecks(*directive)) return Head::failed;
  if (directive != nullptr) {
    const RWCollectableString* name = directive->string(1);
    if (name != nullptr && !name->isNull()) element.setName(*name);
  }
  if (!entry.strings.empty()) {
    FormFileEntry* strings = directive != nullptr ? directive->namedentry("STRINGS", 0) : nullptr;
    if (stringsStep(element, entry, strings) == 0) return Head::failed;
  }
  return entry.subentries.empty() ? Head::done : Head::subentriesLeft;
}

FormFileEntry* subentriesDirective(FormFileEntry* directive) {
  return directive != nullptr ? directive->namedentry("SUBENTRIES", 0) : nullptr;
}

// The subentries step of every entry below the first one, run with an explicit
// stack of frames: a frame is one entry's subentries step, suspended while the
// translation of one of its subentries goes down.
class SubentriesTranslation {
 public:
  int run(ZtXMLElement& element, FormFileEntry& entry, FormFileEntry* directives) {
    push(element, entry, directives);
    for (;;) {
      Pending nested;
      if (advance(frames_.back(), nested)) {
        push(*nested.element, *nested.entry, nested.directives);
        continue;
      }
      const int result = finish(frames_.back());
      frames_.pop_back();
      if (frames_.empty()) return result;
    }
  }

 private:
  struct Pending {
    ZtXMLElement* element;
    FormFileEntry* entry;
    FormFileEntry* directives;
  };

  struct Frame {
    ZtXMLElement* current;  // where output goes; moves down with "down"
    FormFileEntry* entry;
    FormFileEntry* directives;         // SUBENTRIES directive, or null
    std::vector<FormFileEntry*> left;  // subentries no directive took yet; null once taken
    std::size_t nextDirective;
    FormFileEntry* directive;  // the directive whose walk is under way, or null
    const RWCRegexp* pattern;
    std::size_t next;  // next subentry of the walk (or of entry, without directives)
    int result;
  };

  void push(ZtXMLElement& element, FormFileEntry& entry, FormFileEntry* directives) {
    Frame frame{&element, &entry, directives, {}, 0, nullptr, nullptr, 0, 1};
    if (directives != nullptr) {
      for (const auto& sub : entry.subentries) frame.left.push_back(sub.get());
    }
    frames_.push_back(std::move(frame));
  }

  // Goes on with frame until a subentry's translation must go down (true, with
  // nested set) or the frame is done (false).
  bool advance(Frame& frame, Pending& nested) {
    if (frame.directives == nullptr) {
      while (frame.next < frame.entry->subentries.size()) {
        FormFileEntry& sub = *frame.entry->subentries[frame.next++];
        ZtXMLElement* child = frame.current->appendElement(sub.name);
        if (translateHead(*child, sub, nullptr) == Head::subentriesLeft) {
          nested = {child, &sub, nullptr};
          return true;
        }
      }
      return false;
    }
    for (;;) {
      if (frame.directive == nullptr && !startDirective(frame)) return false;
      while (frame.next < frame.left.size()) {
        FormFileEntry*& slot = frame.left[frame.next++];
        if (slot == nullptr || !frame.pattern->matchesAll(slot->name)) continue;
        FormFileEntry& sub = *slot;
        slot = nullptr;
        if (produce(frame, sub, nested)) return true;
      }
      std::vector<FormFileEntry*> still;
      for (FormFileEntry* sub : frame.left) {
        if (sub != nullptr) still.push_back(sub);
      }
      frame.left.swap(still);
      frame.directive = nullptr;
    }
  }

  // Takes the frame's next directive; false when there is none to take.
  bool startDirective(Frame& frame) {
    if (frame.result == 0 || frame.nextDirective == frame.directives->subentries.size()) {
      return false;
    }
    FormFileEntry& directive = *frame.directives->subentries[frame.nextDirective++];
    frame.directive = &directive;
    frame.pattern = &patternOf(directive);
    frame.next = 0;
    if (frame.pattern->status() != 0) {
      reportInternal("invalid regexp");
      frame.result = 0;
    } else if (directive.name == "ATTRIBUTE" && attributeName(directive, 1) == nullptr) {
      reportUnrecognised("translateSubentries", "subentry", directive.name);
      frame.result = 0;
      frame.next = frame.left.size();
    }
    return true;
  }

  // Output of one matching subentry; true when its translation must go down.
  bool produce(Frame& frame, FormFileEntry& sub, Pending& nested) {
    FormFileEntry& d = *frame.directive;
    ZtXMLElement& current = *frame.current;
    if (d.name == "ENTRY") {
      const RWCollectableString* how = d.string(2);
      const bool merge = how != nullptr && *how != "down";
      ZtXMLElement* target = merge ? &current : current.appendElement(sub.name);
      if (how != nullptr && !merge) frame.current = target;
      if (translateHead(*target, sub, &d) != Head::subentriesLeft) return false;
      nested = {target, &sub, subentriesDirective(&d)};
      return true;
    }
    if (d.name == "ATTRIBUTE") {
      current.setAttribute(*attributeName(d, 1), joined(sub, 0, d, 2, 0), 0);
    } else if (d.name == "CDATA") {
      current.appendCharacterData(joined(sub, 0, d, 1, flagLength(d, 2)));
    } else if (d.name == "TEXT") {
      current.appendText(joined(sub, 0, d, 1, flagLength(d, 2)));
    } else if (d.name == "CDATA_LITERAL") {
      current.appendCharacterData(sub.writeToString("  "));
    }
    return false;
  }

  int finish(const Frame& frame) {
    for (const FormFileEntry* sub : frame.left) {
      if (sub != nullptr) {
        reportInternal("unmatched subentries");
        break;
      }
    }
    return frame.result;
  }

  // Compiled once per directive for the whole translation.
  const RWCRegexp& patternOf(const FormFileEntry& directive) {
    std::unique_ptr<RWCRegexp>& compiled = patterns_[&directive];
    if (!compiled) {
      const RWCollectableString* text = directive.string(0);
      compiled.reset(new RWCRegexp(text != nullptr ? text->data() : ".*"));
    }
    return *compiled;
  }

  std::vector<Frame> frames_;
  std::unordered_map<const FormFileEntry*, std::unique_ptr<RWCRegexp>> patterns_;
};

}  // namespace

ZtXMLElement* ZtXMLFFETranslator::translate(FormFileEntry& entry, FormFileEntry* directive) {
  std::unique_ptr<ZtXMLElement> element;
  const int done = unlessOutOfMemory("translate", [&] {
    element.reset(new ZtXMLElement(nullptr, entry.name));
    return translateEntry(*element, entry, directive);
  });
  return done != 0 ? element.release() : nullptr;
}

int ZtXMLFFETranslator::translateEntry(ZtXMLElement& element, FormFileEntry& entry,
                                       FormFileEntry* directive) {
  return unlessOutOfMemory("translateEntry", [&] {
    switch (translateHead(element, entry, directive)) {
      case Head::failed:
        return 0;
      case Head::done:
        return 1;
      case Head::subentriesLeft:
        break;
    }
    return SubentriesTranslation().run(element, entry, subentriesDirective(directive));
  });
}

int ZtXMLFFETranslator::translateStrings(ZtXMLElement& element, FormFileEntry& entry,
                                         FormFileEntry* directive) {
  return unlessOutOfMemory("translateStrings",
                           [&] { return stringsStep(element, entry, directive); });
}

int ZtXMLFFETranslator::translateSubentries(ZtXMLElement& element, FormFileEntry& entry,
                                            FormFileEntry* directive) {
  return unlessOutOfMemory("translateSubentries",
                           [&] { return SubentriesTranslation().run(element, entry, directive); });
}
