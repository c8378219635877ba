/*
 * Exercises text nodes both free-standing and as children of an element. One table runs the same
 * edits on a ZtXMLCharacterData and a ZtXMLText through a base pointer, so both must end with the
 * same text. The other test follows class, text and parent link through construction, copy() and
 * assignment.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLText.h"

namespace {

TEST(CharacterData, SetAndAppend) {
  struct Case {
    const char* initial;
    const char* set;     // null: no setData
    const char* append;  // null: no appendData
    const char* want;
  };
  const Case cases[] = {
      {"abc", nullptr, "", "abc"},     {"abc", "", nullptr, ""},  {"abc", nullptr, "def", "abcdef"},
      {"", nullptr, "x]]>y", "x]]>y"}, {"abc", "z", "\n", "z\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ZtXMLCharacterData d(nullptr, c.initial);
    ZtXMLText t(nullptr, c.initial);
    for (ZtXMLCharacterData* n : {&d, static_cast<ZtXMLCharacterData*>(&t)}) {
      if (c.set != nullptr) n->setData(c.set);
      if (c.append != nullptr) n->appendData(c.append);
      EXPECT_EQ(n->data, c.want);
    }
  }
  // The length 3 is passed explicitly because a plain C string would stop at the NUL and give
  // length 1.
  ZtXMLCharacterData withNul(nullptr, RWEString("a\0b", 3));
  EXPECT_EQ(withNul.data.length(), 3u);
}

TEST(CharacterData, ConstructorsAndCopiesKeepClassAndText) {
  ZtXMLElement parent(nullptr, "p");
  ZtXMLText* text = parent.appendText("hello");
  ZtXMLCharacterData* data = parent.appendCharacterData("");
  // copy() returns a new heap object that belongs to the caller and to no parent, hence the
  // unique_ptr.
  std::unique_ptr<RWCollectable> textCopy(text->copy());
  std::unique_ptr<RWCollectable> dataCopy(data->copy());
  auto* t = dynamic_cast<ZtXMLText*>(textCopy.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->data, "hello");
  EXPECT_EQ(t->getParentNode(), nullptr);
  EXPECT_EQ(t->getNodeType(), ZtXMLNode::TEXT_NODE);
  EXPECT_EQ(dataCopy->isA(), 259);
  EXPECT_EQ(static_cast<ZtXMLCharacterData*>(dataCopy.get())->getNodeType(),
            ZtXMLNode::CHARACTER_DATA_NODE);
  EXPECT_EQ(parent.getChildNodeCount(), 2);  // an empty CDATA node is still a child

  // Parent link and child list are separate: this stack object points at parent but is not listed
  // there, so parent will not delete it.
  ZtXMLText withParent(&parent);
  EXPECT_EQ(withParent.getParentNode(), &parent);
  EXPECT_EQ(withParent.data, "");
  EXPECT_EQ(parent.getChildNodeCount(), 2);  // not inserted by the constructor
  ZtXMLCharacterData plain;
  EXPECT_EQ(plain.getParentNode(), nullptr);

  // Assignment changes the text of a node that stays in its tree.
  *text = ZtXMLText(nullptr, "replaced");
  EXPECT_EQ(text->data, "replaced");
  EXPECT_EQ(text->getParentNode(), &parent);
  EXPECT_EQ(parent.getCharacterDataString(), "replaced");
}

}  // namespace
