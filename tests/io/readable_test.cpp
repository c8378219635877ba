/*
 * Checks that the library can tell, before a tree is written, whether a reader would take it back.
 * The tests climb from single bytes and UTF-8 characters through names to whole trees searched by
 * findUnreadable. Where possible the real reader is the judge: names and written trees are read
 * back, and the verdicts have to agree. Two encodings run through all of it, since a value or name
 * may read in UTF-8, in ISO-8859-1 or in both, and a tree needs one encoding that suits all its
 * parts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLOwned.h"
#include "dom/ZtXMLProcessingInstruction.h"
#include "dom/ZtXMLText.h"
#include "io/ZtXMLReadable.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"

namespace {

// The bytes below 0x20 apart from tab, line feed and carriage return. 0x7F is not among them, and
// neither is any byte from 0x80 up.
bool controlByte(int byte) { return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r'; }

TEST(ZtXMLReadable, UnreadableBytesAreNulAndTheControlBytes) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    // The byte under test stands at index 2, so a hit must report exactly 2. A function that only
    // said whether there was a hit, or counted from one, would fail.
    const std::string text = std::string("ab") + static_cast<char>(byte) + "c";
    EXPECT_EQ(ztxml::unreadableByte(text), controlByte(byte) ? 2 : std::string_view::npos);
  }
  EXPECT_EQ(ztxml::unreadableByte(""), std::string_view::npos);
  // The explicit length keeps the NUL in the view. Both bytes are unreadable, and the first of
  // them is the one reported.
  EXPECT_EQ(ztxml::unreadableByte(std::string_view("\x01\x00", 2)), 0u);
}

TEST(ZtXMLReadable, Utf8CharactersAsXmlTakesThem) {
  struct Case {
    const char* text;
    std::size_t length;
  };
  // A length of 0 means that no character XML permits starts there. That covers broken sequences
  // as well as intact ones for forbidden characters, such as EF BF BE for U+FFFE.
  const Case cases[] = {
      {"a", 1},
      {"\t", 1},
      {"\x7F", 1},
      {"\x01", 0},
      {"\xC3\xA9", 2},          // U+00E9
      {"\xE2\x82\xAC", 3},      // U+20AC
      {"\xF0\x90\x80\x80", 4},  // U+10000
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xC0\xAF", 0},          // overlong
      {"\xE0\x80\xAF", 0},      // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xEF\xBF\xBE", 0},      // U+FFFE
      {"\xEF\xBF\xBF", 0},      // U+FFFF
      {"\xC3", 0},              // cut short
      {"\xC3\x41", 0},          // no continuation byte
      {"\x80", 0},              // a stray continuation byte
      {"\xE9", 0},              // ISO-8859-1, not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ztxml::utf8CharacterAt(c.text, 0), c.length);
  }
}

// The reader as this process reads: whether "<name/>" comes back as an
// element of that very name.
bool readerTakes(const std::string& name) {
  const std::unique_ptr<ZtXMLElement> read = ztxml::elementFromString("<" + name + "/>");
  // A successful parse is not enough: the name must come back unchanged and without attributes, so
  // a string that turned into other markup does not count as a name.
  return read && read->getName() == name && read->getAttributeCount() == 0;
}

// For every ASCII byte, first and later in a name, isXmlName agrees with the
// reader; beyond ASCII it takes a name that either UTF-8 or ISO-8859-1 reads.
TEST(ZtXMLReadable, NamesAsTheReaderTakesThem) {
  // Starts at 1, leaving NUL out. Each byte is tried in front of "a" and between "a" and "b",
  // because some, such as digits and '-', may continue a name but not begin one.
  for (int byte = 1; byte < 0x80; ++byte) {
    SCOPED_TRACE(byte);
    const std::string first = std::string(1, static_cast<char>(byte)) + "a";
    const std::string later = std::string("a") + static_cast<char>(byte) + "b";
    EXPECT_EQ(ztxml::isXmlName(first), readerTakes(first));
    EXPECT_EQ(ztxml::isXmlName(later), readerTakes(later));
  }
  struct Case {
    const char* name;
    bool taken;
  };
  // The expected answers are written out here because the reader alone cannot judge these names.
  // By default it reads UTF-8, so it would refuse "caf\xE9", which isXmlName has to take for the
  // sake of ISO-8859-1.
  const Case cases[] = {
      {"a", true},
      {"x:y", true},
      {"_a-b.c", true},
      {"caf\xC3\xA9", true},        // UTF-8
      {"\xE4\xB8\xAD", true},       // UTF-8, a CJK ideograph
      {"caf\xE9", true},            // ISO-8859-1
      {"\xC3\xA9t\xC3\xA9", true},  // both
      {"", false},
      {"1st", false},
      {"a b", false},
      {"a=b", false},
      {"a/", false},
      {"a><b", false},
      {"a\x01", false},
      {"a\xD7", false},         // ISO-8859-1's multiplication sign
      {"\xE2\x82\xAC", false},  // the euro sign in UTF-8; Ã‚¬ in ISO-8859-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ztxml::isXmlName(c.name), c.taken);
  }
  EXPECT_TRUE(readerTakes("caf\xC3\xA9"));  // the default reading is UTF-8
}

// A tree to build, the first fault to be found in it and the exact message. Paths in the messages
// start at the root, which the test names "order".
struct TreeCase {
  const char* name;
  std::function<void(ZtXMLElement&)> build;  // under a root "order"
  ztxml::Unreadable::Fault fault;
  // Empty for a readable tree, whose message must be empty as well.
  const char* message;
};

const TreeCase kTrees[] = {
    {"a readable tree",
     [](ZtXMLElement& root) {
       ZtXMLElement* item = root.appendElement("item");
       item->setAttribute("qty", "2", 0);
       // Markup characters, quotes, line ends and 0x7F are no fault, because the tree is judged by
       // what can be written and read back, not by how the value looks raw.
       item->setAttribute("note", "tabs\tlines\nand \"quotes\" <&>\x7F", 0);
       root.appendText("fish & chips \xC3\xA9");
       root.appendCharacterData("x]]>y");
     },
     ztxml::Unreadable::NONE, ""},
    {"values that only ISO-8859-1 reads",
     [](ZtXMLElement& root) {
       // The lone E9 is not UTF-8, and EF BF BE spells U+FFFE, which XML forbids. In ISO-8859-1
       // each of these bytes is a character of its own, so one encoding still suits the whole tree
       // and there is no fault.
       root.setAttribute("note", "caf\xE9", 0);
       root.appendText("\xEF\xBF\xBE");
     },
     ztxml::Unreadable::NONE, ""},
    {"two attributes of one name",
     [](ZtXMLElement& root) {
       // The second setAttribute with the same name adds another attribute instead of replacing
       // the first, which is how a tree gets to hold a duplicate.
       ZtXMLElement* item = root.appendElement("item");
       item->setAttribute("qty", "2", 0);
       item->setAttribute("qty", "3", 0);
     },
     ztxml::Unreadable::DUPLICATE_ATTRIBUTE,
     "element /order/item, attribute 'qty': a second attribute named 'qty'"},
    {"an element name with a blank",
     [](ZtXMLElement& root) { root.appendElement("ok")->appendElement("line item"); },
     ztxml::Unreadable::ELEMENT_NAME,
     "element /order/ok/line item: 'line item' is not an XML name"},
    {"an empty element name", [](ZtXMLElement& root) { root.appendElement(""); },
     ztxml::Unreadable::ELEMENT_NAME, "element /order/: '' is not an XML name"},
    {"an attribute name that is not a name",
     [](ZtXMLElement& root) { root.setAttribute("1st", "v", 0); },
     ztxml::Unreadable::ATTRIBUTE_NAME,
     "element /order, attribute '1st': '1st' is not an XML name"},
    {"a control byte in a value",
     [](ZtXMLElement& root) { root.setAttribute("note", "bell\x07", 0); },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order, attribute 'note': its value holds byte 0x07 at 4, which no reader takes"},
    {"a NUL in a text",
     [](ZtXMLElement& root) { root.appendElement("a")->appendText(RWEString("x\0y", 3)); },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order/a, text: the text holds byte 0x00 at 1, which no reader takes"},
    {"a control byte in character data",
     [](ZtXMLElement& root) { root.appendCharacterData("\x1B[0m"); },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order, CDATA: the character data holds byte 0x1B at 0, which no reader takes"},
    {"a name only UTF-8 reads beside a value only ISO-8859-1 reads",
     [](ZtXMLElement& root) {
       // Neither part is at fault alone. The value needs ISO-8859-1, while the name's bytes B8 and
       // AD are not name characters there, so it needs UTF-8. The message therefore names both
       // places.
       root.appendElement("a")->setAttribute("k", "caf\xE9", 0);
       root.appendElement("\xE4\xB8\xAD");
     },
     ztxml::Unreadable::NO_COMMON_READING,
     "element /order/a, attribute 'k': its value reads only in ISO-8859-1 (under a forced "
     "encoding), and element /order/\xE4\xB8\xAD: the name '\xE4\xB8\xAD' is one only in UTF-8"},
    {"a readable comment and instruction",
     [](ZtXMLElement& root) {
       // "--", a trailing '-' and "?>" could not stand as they are in the written markup, yet the
       // tree counts as readable, and the test below also expects it to come back from the reader.
       root.appendChild(new ZtXMLComment(nullptr, "a--b-"));
       root.appendChild(new ZtXMLProcessingInstruction(nullptr, "pi", "x?>y"));
     },
     ztxml::Unreadable::NONE, ""},
    {"a control byte in a comment",
     [](ZtXMLElement& root) {
       root.appendElement("a")->appendChild(new ZtXMLComment(nullptr, "\x01"));
     },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order/a, comment: the comment holds byte 0x01 at 0, which no reader takes"},
    {"an instruction's target that is not a name",
     [](ZtXMLElement& root) {
       root.appendChild(new ZtXMLProcessingInstruction(nullptr, "1st", ""));
     },
     ztxml::Unreadable::INSTRUCTION_TARGET,
     "element /order, instruction: '1st' is not an XML name"},
    {"a control byte in an instruction's data",
     [](ZtXMLElement& root) {
       root.appendChild(new ZtXMLProcessingInstruction(nullptr, "pi", "\x1B"));
     },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order, instruction: the instruction holds byte 0x1B at 0, which no reader takes"},
    {"the first fault in document order",
     [](ZtXMLElement& root) {
       // Holds two faults. The value in a comes before the element named "b c", so it is the one
       // reported.
       root.appendElement("a")->setAttribute("x", "\x01", 0);
       root.appendElement("b c");
     },
     ztxml::Unreadable::UNREADABLE_BYTE,
     "element /order/a, attribute 'x': its value holds byte 0x01 at 0, which no reader takes"},
};

TEST(ZtXMLReadable, FindsTheFirstPlaceNoReaderTakes) {
  for (const TreeCase& c : kTrees) {
    SCOPED_TRACE(c.name);
    ZtXMLElement root(nullptr, "order");
    c.build(root);
    const ztxml::Unreadable bad = ztxml::findUnreadable(root);
    EXPECT_EQ(bad.fault, c.fault);
    // The result also converts to bool, and that has to be true exactly when there is a fault.
    EXPECT_EQ(static_cast<bool>(bad), c.fault != ztxml::Unreadable::NONE);
    EXPECT_EQ(bad.message.std(), c.message);
    // Without a forced encoding, the reader refuses what is found and takes
    // the rest unless it reads only in ISO-8859-1.
    const bool latin1Only = std::string(c.name) == "values that only ISO-8859-1 reads";
    // The second judge: the tree is written and read back with no encoding forced. A fault that
    // findUnreadable missed, or one it made up, would show as a disagreement with the reader.
    const std::unique_ptr<ZtXMLElement> back =
        ztxml::elementFromString(ZtXMLio::writeToString(&root));
    // The ISO-8859-1 case has no fault and still does not come back, as the default reading is
    // UTF-8. It is recognised by its name in kTrees, so renaming it there means changing the
    // string above too.
    EXPECT_EQ(back != nullptr, !bad && !latin1Only);
  }
}

TEST(ZtXMLReadable, NamesTheElementAttributeAndNodeAtFault) {
  ZtXMLElement root(nullptr, "order");
  ZtXMLElement* item = root.appendElement("item");
  item->setAttribute("qty", "2", 0);
  item->setAttribute("qty", "3", 0);
  ztxml::Unreadable bad = ztxml::findUnreadable(root);
  EXPECT_EQ(bad.element, item);
  // Index 1 is the second qty: the repetition is blamed, not the attribute it repeats.
  EXPECT_EQ(bad.attribute, item->getAttributeNode(1));
  EXPECT_EQ(bad.node, nullptr);

  // Clears the first fault. Otherwise the duplicate would be found again before the text added
  // next.
  EXPECT_TRUE(ztxml::removeAttribute(*item, "qty"));  // one qty is left
  ZtXMLText* text = item->appendText("\x02");
  bad = ztxml::findUnreadable(root);
  EXPECT_EQ(bad.element, item);
  // The fault is now in a child node, so attribute is null and node is set, the reverse of the
  // result before.
  EXPECT_EQ(bad.attribute, nullptr);
  EXPECT_EQ(bad.node, text);

  // Many attributes, the repeated one far down.
  ZtXMLElement wide(nullptr, "wide");
  // Creates a0 to a99. Adding a42 again makes it attribute number 100, counted from zero, and that
  // later one must be reported, not the one at 42.
  for (int i = 0; i < 100; ++i) wide.setAttribute("a" + std::to_string(i), "v", 0);
  EXPECT_FALSE(ztxml::findUnreadable(wide));
  wide.setAttribute("a42", "again", 0);
  bad = ztxml::findUnreadable(wide);
  EXPECT_EQ(bad.fault, ztxml::Unreadable::DUPLICATE_ATTRIBUTE);
  EXPECT_EQ(bad.attribute, wide.getAttributeNode(100));
}

// Values are scanned eight bytes at a time: a control byte or a byte beyond
// ASCII is found at every position of a long value.
TEST(ZtXMLReadable, BytesAtEveryPositionOfALongValue) {
  for (std::size_t at = 0; at < 40; ++at) {
    SCOPED_TRACE(at);
    // Forty bytes make five groups of eight, so the odd byte visits every place within a group,
    // and the first and last groups too.
    std::string value(40, 'x');
    value[at] = '\x1F';
    ZtXMLElement element(nullptr, "e");
    element.setAttribute("k", value, 0);
    EXPECT_EQ(ztxml::findUnreadable(element).message.std(),
              "element /e, attribute 'k': its value holds byte 0x1F at " + std::to_string(at) +
                  ", which no reader takes");
    // A byte that is not UTF-8 makes the value one that only ISO-8859-1
    // reads: beside a name only UTF-8 reads, no reading takes the tree.
    value[at] = '\xE9';
    // Written straight into the node, because a second setAttribute would add another k and the
    // duplicate would be the fault found.
    element.getAttributeNode(0)->value = value;
    // Has a name that only UTF-8 reads. The E9 in the value then leaves no common encoding, so
    // missing that byte at any position would show as no fault.
    element.appendElement("\xE4\xB8\xAD");
    EXPECT_EQ(ztxml::findUnreadable(element).fault, ztxml::Unreadable::NO_COMMON_READING);
    value[at] = 'x';
    element.getAttributeNode(0)->value = value;
    // With the byte back to 'x' the value reads in UTF-8 like the child's name, so the fault above
    // came from that byte alone.
    EXPECT_FALSE(ztxml::findUnreadable(element));
  }
}

TEST(ZtXMLReadable, AnyDepth) {
  ZtXMLElement root(nullptr, "d");
  ZtXMLElement* at = &root;
  // Builds a single chain 100000 elements deep. A search that used a call frame for each level
  // could run out of stack here.
  for (int i = 0; i < 100000; ++i) at = at->appendElement("d");
  EXPECT_FALSE(ztxml::findUnreadable(root));
  at->appendElement("bad name");
  const ztxml::Unreadable bad = ztxml::findUnreadable(root);
  EXPECT_EQ(bad.fault, ztxml::Unreadable::ELEMENT_NAME);
  // The bad name hangs below the deepest element, so finding it shows that the search went all the
  // way down instead of stopping at some depth.
  EXPECT_EQ(bad.element, at->getChildNode(0));
}

}  // namespace
