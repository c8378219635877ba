#include <gtest/gtest.h>

#include <type_traits>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLElementsByAttr.h"

namespace {

// Both own raw pointers: a member-wise copy would destroy the same objects twice.
static_assert(!std::is_copy_constructible_v<ZtXMLDocument>);
static_assert(!std::is_copy_assignable_v<ZtXMLDocument>);
static_assert(!std::is_copy_constructible_v<ZtXMLElementsByAttr>);
static_assert(!std::is_copy_assignable_v<ZtXMLElementsByAttr>);

// Counts its destructions, so a test sees exactly which roots a document destroyed.
class Counted : public ZtXMLElement {
 public:
  Counted(const char* name, int& deaths) : ZtXMLElement(nullptr, name), deaths_(deaths) {}
  ~Counted() override { ++deaths_; }

 private:
  int& deaths_;
};

TEST(Document, OwnsOnlyItsCurrentRoot) {
  {
    ZtXMLDocument empty(nullptr);
    EXPECT_EQ(empty.getDocumentElement(), nullptr);
  }
  int deaths = 0;
  auto* first = new Counted("first", deaths);
  auto* second = new Counted("second", deaths);
  first->appendElement("child");
  {
    ZtXMLDocument doc(first);
    EXPECT_EQ(doc.getDocumentElement(), first);
    doc.setDocumentElement(second);  // first is not destroyed, nor returned
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(doc.getDocumentElement(), second);
  }
  EXPECT_EQ(deaths, 1);  // second went with the document
  EXPECT_EQ(first->getChildNodeCount(), 1);
  {
    ZtXMLDocument doc(first);
    doc.setDocumentElement(nullptr);  // detached: the holder keeps it
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(first->getName(), "first");
  delete first;
  EXPECT_EQ(deaths, 2);
}

}  // namespace
