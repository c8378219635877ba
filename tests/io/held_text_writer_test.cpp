// The writer's layout that keeps text as held: a document read under
// DOCUMENT_AS_WRITTEN comes out as the formatter writes it, and an editing
// program keeps everything it did not touch.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLAttr.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLComment.h"
#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "dom/ZtXMLProcessingInstruction.h"
#include "dom/ZtXMLText.h"
#include "io/XMLStreamFormatter.h"
#include "io/ZtXMLReader.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"
#include "tests/support/capture.h"

namespace {

// Gives the reference text for the comparisons. A failed format is recorded with EXPECT, which
// does not stop the helper, so whatever the formatter had put out by then is still returned and
// compared.
std::string formatted(const std::string& text, ZtXMLio::_XMLOutputPolicy layout) {
  std::istringstream in(text);
  std::ostringstream out;
  RWEString error;
  EXPECT_EQ(ztxml::XMLStreamFormatter::format(in, out, layout, &error), 1) << error;
  return out.str();
}

// Reads a whole document into a tree and writes it with its text as held, the path the tests
// compare with formatted(). The read names no rule, so it uses documentFromString's default.
std::string written(const std::string& text, ZtXMLio::_XMLOutputPolicy policy) {
  const auto read = ztxml::documentFromString(text);
  EXPECT_TRUE(read) << read.message;
  // EXPECT_TRUE only records the failure, and gtest's ASSERT forms need a void function, so this
  // return is what keeps a failed read from being dereferenced below.
  if (!read) return "";
  return str(ZtXMLio::writeToString(*read.tree, policy, ZtXMLio::TEXT_AS_HELD));
}

// Documents of every kind of content; none holds a reference the parser
// leaves unexpanded.
const char* const kDocuments[] = {
    "<r/>",
    "<r></r>",
    "<r>  </r>",
    "<r><a/><b>x</b></r>",
    "<r>\n    <a/>\n\t<b>x</b>\n</r>\n",
    "<p>Hello <b>w</b> there</p>",
    "<r>\n  <p>Hello <b>w</b> there</p>\n  <q>a &amp; b</q>\n</r>",
    "<r><m>text <i><j/><k/></i> more</m><n><o/></n></r>",
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- c -->\n<r>caf\xe9</r>\n<!-- after -->",
    "<?xml version=\"1.0\" standalone=\"no\"?><?style a?><!DOCTYPE r [<!ENTITY e \"x&#38;#38;y\">\n"
    "<!ATTLIST r d CDATA \"dflt\">]><r>&e;<!-- - --></r><?end?>",
    "<r><!--a-b-\xc3\xa9--><?pi x?y >?><?t?></r>",
    "<r>\n  <!-- keep -->\n  <?pi data?>\n  <e/>\n</r>",
    "<r a=\"x'y&quot;z\" b=\"l&#10;m&#9;n&#13;o\" c='&lt;&amp;&gt;'/>",
    "<r>one&#13;two\r\nthree &gt; &lt;</r>",
    "<r> <![CDATA[x]]> </r>",
    "<r>x]<![CDATA[]>y]]></r>",
    "<r>\n  <c><![CDATA[a]]]><![CDATA[]>b]]></c>\n  <d><![CDATA[]]></d>\n</r>",
    "<r> <![CDATA[a]]><!--c--> <?p d?><![CDATA[b]]></r>",
    "<r>\n  <![CDATA[a]]>\n  <b/>\n</r>",
    "<r xml:space=\"preserve\">\n  <a/>\n</r>",
    "<r>\n  <s xml:space=\"preserve\"> <a/> </s>\n  <t> <a/> </t>\n</r>",
    "<a><b><c><d>deep</d></c></b></a>",
    "<r>\n<a>\n\n</a>\n<b>\n  <c/>\n</b>\n</r>",
};

TEST(HeldTextWriter, WritesADocumentAsTheFormatterDoes) {
  for (const char* document : kDocuments) {
    SCOPED_TRACE(document);
    for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
      SCOPED_TRACE(policy);
      // Computed once and used twice: first as what the tree writer must produce, then as a new
      // input that must come back byte for byte.
      const std::string want = formatted(document, policy);
      EXPECT_EQ(written(document, policy), want);
      // The formatter's own output, indented or compact, reads and writes
      // back unchanged.
      EXPECT_EQ(written(want, policy), want);
    }
  }
}

TEST(HeldTextWriter, TheElementFormsWriteTheRootAsTheDocumentDoes) {
  const std::string text = "<!--c--><r>\n  <p>Hello <b>w</b> there</p>\n</r>";
  const auto read = ztxml::elementFromString(text, ZtXMLio::DOCUMENT_AS_WRITTEN);
  ASSERT_TRUE(read);
  // The comment before the root is gone because only the element is written. The indented form
  // ends in a line break although the input has none.
  const std::string want = "<r>\n  <p>Hello <b>w</b> there</p>\n</r>\n";
  EXPECT_EQ(str(ZtXMLio::writeToString(read.tree.get(), ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD)),
            want);
  std::ostringstream out;
  ASSERT_TRUE(
      ZtXMLio::writeToStream(read.tree.get(), out, ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD));
  EXPECT_EQ(out.str(), want);
  // Compact drops the breaks around p, where r holds only white space, but keeps the spaces around
  // b, because p holds real text.
  EXPECT_EQ(str(ZtXMLio::writeToString(read.tree.get(), ZtXMLio::COMPACT, ZtXMLio::TEXT_AS_HELD)),
            "<r><p>Hello <b>w</b> there</p></r>");
}

// Nothing here was parsed, so the tree holds no white space between elements and the writer has to
// supply the breaks and indents itself.
TEST(HeldTextWriter, ABuiltTreeIsLaidOutWhereItHoldsNoText) {
  ZtXMLElement root(nullptr, "r");
  root.appendElement("a")->appendText(" x ");
  root.appendChild(new ZtXMLComment(nullptr, "c"));
  // The text "t" makes m mixed content, which keeps its whole subtree on one line: b and c get no
  // lines of their own even though b holds no text.
  ZtXMLElement* mixed = root.appendElement("m");
  mixed->appendText("t");
  mixed->appendElement("b")->appendElement("c");
  // Sections alone are laid out, one a line, also where "]]>" cuts one.
  root.appendElement("s")->appendChild(new ZtXMLCharacterData(nullptr, "a]]>b"));
  // The section "a]]>b" is cut between its two brackets, into "a]" and "]>b", so neither part
  // contains the closing mark and the two joined give the held data again.
  const std::string want =
      "<r>\n  <a> x </a>\n  <!--c-->\n  <m>t<b><c/></b></m>\n"
      "  <s>\n    <![CDATA[a]]]>\n    <![CDATA[]>b]]>\n  </s>\n</r>\n";
  EXPECT_EQ(str(ZtXMLio::writeToString(&root, ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD)), want);
  EXPECT_EQ(formatted(want, ZtXMLio::INDENTED), want);
}

// These calls pass no text layout and so use the default one. XML allows neither "--" in a comment
// nor a hyphen at its end, so a space follows each such hyphen: "a--b-" becomes "a- -b- ".
// Likewise "x?>y" becomes "x? >y", which keeps the instruction from ending early, and empty data
// leaves no space after the target.
TEST(HeldTextWriter, TheLinesLayoutsWriteCommentsAndInstructionsAsText) {
  ZtXMLElement root(nullptr, "r");
  root.appendChild(new ZtXMLComment(nullptr, "a--b-"));
  root.appendElement("e")->appendChild(new ZtXMLProcessingInstruction(nullptr, "pi", "x?>y"));
  root.appendChild(new ZtXMLProcessingInstruction(nullptr, "t", ""));
  EXPECT_EQ(str(ZtXMLio::writeToString(&root, ZtXMLio::INDENTED)),
            "<r>\n  <!--a- -b- -->\n  <e>\n    <?pi x? >y?>\n  </e>\n  <?t?>\n</r>\n");
  EXPECT_EQ(str(ZtXMLio::writeToString(&root, ZtXMLio::COMPACT)),
            "<r><!--a- -b- --><e><?pi x? >y?></e><?t?></r>");
  // What is written reads back as the same nodes.
  const auto read = ztxml::elementFromString(str(ZtXMLio::writeToString(&root, ZtXMLio::COMPACT)),
                                             ZtXMLio::DOCUMENT_AS_WRITTEN);
  ASSERT_TRUE(read);
  // The inserted spaces are now part of the data, so this is not the "a--b-" the tree was built
  // with. The cast is unchecked and relies on the comment being the first child; compact output
  // puts no line break ahead of it.
  EXPECT_EQ(static_cast<const ZtXMLComment*>(read.tree->getChildNode(0))->data, "a- -b- ");
}

TEST(HeldTextWriter, ADocumentWithoutRootWritesNothing) {
  ZtXMLDocument document(nullptr);
  document.appendBeforeRoot(new ZtXMLComment(nullptr, "alone"));
  // Must exist before the two writes below so that it catches what they report. It covers both,
  // and the search at the end asks only that the message appears somewhere.
  const CerrCapture err;
  EXPECT_EQ(str(ZtXMLio::writeToString(document, ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD)), "");
  std::ostringstream out;
  // The string form can only signal failure by an empty result; the stream form returns false and
  // must leave the stream untouched.
  EXPECT_FALSE(ZtXMLio::writeToStream(document, out, ZtXMLio::INDENTED, ZtXMLio::TEXT_AS_HELD));
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.text().find("Error: no valid document to output"), std::string::npos);
}

// The order of the calls fixes the order of the output: comment a is appended before the doctype
// is set and b after it, so the doctype stands between them.
TEST(HeldTextWriter, TheDocumentsPartsStandInOrderInEitherLayout) {
  ZtXMLDocument document(new ZtXMLElement(nullptr, "r"));
  // The output is UTF-8, so the declaration says so in place of the "latin1" given here; the last
  // value, 1, comes out as standalone="yes".
  document.setXMLDeclaration(ztxml::XMLDeclaration{"1.0", "latin1", 1});
  document.appendBeforeRoot(new ZtXMLComment(nullptr, "a"));
  document.setDoctype("<!DOCTYPE r>");
  document.appendBeforeRoot(new ZtXMLProcessingInstruction(nullptr, "b", ""));
  document.appendAfterRoot(new ZtXMLComment(nullptr, "z"));
  const char* const prolog =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!--a-->\n<!DOCTYPE "
      "r>\n<?b?>\n<r/>\n<!--z-->\n";
  // The tree holds no text, so both text layouts must agree exactly; only the policy decides
  // whether the parts are separated by line breaks.
  for (ZtXMLio::TextLayout layout : {ZtXMLio::TEXT_ON_LINES, ZtXMLio::TEXT_AS_HELD}) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(str(ZtXMLio::writeToString(document, ZtXMLio::INDENTED, layout)), prolog);
    std::ostringstream out;
    EXPECT_TRUE(ZtXMLio::writeToStream(document, out, ZtXMLio::INDENTED, layout));
    EXPECT_EQ(out.str(), prolog);
    EXPECT_EQ(str(ZtXMLio::writeToString(document, ZtXMLio::COMPACT, layout)),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!--a--><!DOCTYPE "
              "r><?b?><r/><!--z-->");
  }
}

// The editing program: read a configuration file, rename an attribute, add
// an element and remove one, write the file back. Each check is what another
// reader of the result sees; the names say what is checked.
struct Edited {
  std::string text;
  std::unique_ptr<ZtXMLDocument> reread;
};

// edit() and failedChecks() look up these element and attribute names, and the expected text in
// the last test repeats the rest, so a change here has to be made there too.
const char kConfig[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- settings of the service -->\n"
    "<config version=\"2\">\n"
    "  <!-- where the data lives -->\n"
    "  <database host=\"db1\" port=\"5432\">\n"
    "    <user>scott</user>\n"
    "    <password>tiger</password>\n"
    "  </database>\n"
    "  <motd>Hello <b>w</b> there</motd>\n"
    "  <note>a &amp; b</note>\n"
    "  <legacy flag=\"1\"/>\n"
    "  <?reload now?>\n"
    "</config>\n";

// The lookups are used without null checks: config must hold database with a host attribute, and
// motd and legacy as well.
void edit(ZtXMLElement& config) {
  ZtXMLElement* database = config.getNamedElement("database");
  ZtXMLAttr* host = database->getAttributeNode("host");
  // Renaming the node in place keeps its position, so hostname still comes before port in the
  // expected text.
  host->name = "hostname";
  ZtXMLElement* timeout = new ZtXMLElement(nullptr, "timeout");
  timeout->appendText("30");
  // No white space is inserted with the new element; its line and indent in the result come from
  // the writer.
  config.insertBefore(timeout, config.getNamedElement("motd"));
  // removeChild hands the detached node back, and the caller has to delete it.
  delete config.removeChild(config.getNamedElement("legacy"));
}

// Every text the element holds, joined, as a reader that keeps all text sees it.
std::string textOf(const ZtXMLElement* element) {
  std::string out;
  // Tells an absent element from an empty one, and lets a check on it fail by comparison.
  if (element == nullptr) return "<missing>";
  // Text and nested elements are joined in document order, and other nodes add nothing: motd gives
  // "Hello " + "w" + " there", so a lost space shows up.
  for (const ZtXMLNode& child : element->children()) {
    if (child.getNodeType() == ZtXMLNode::TEXT_NODE)
      out += str(static_cast<const ZtXMLText&>(child).data);
    else if (child.getNodeType() == ZtXMLNode::ELEMENT_NODE)
      out += textOf(static_cast<const ZtXMLElement*>(&child));
  }
  return out;
}

// Returns the names of the failed checks and asserts nothing itself, because one caller expects
// none to fail and the other expects some to.
std::vector<std::string> failedChecks(const std::string& out, const std::string& want) {
  const auto read = ztxml::documentFromString(out);
  std::vector<std::string> failed;
  const auto check = [&failed](bool ok, const char* what) {
    if (!ok) failed.push_back(what);
  };
  check(static_cast<bool>(read), "well-formed");
  if (!read) return failed;
  const ZtXMLElement* config = read.tree->getDocumentElement();
  const ZtXMLElement* database = config->getNamedElement("database");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  check(out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0) == 0, "declaration");
  check(out.find("<!-- settings of the service -->") != std::string::npos, "first comment");
  check(out.find("<!-- where the data lives -->") != std::string::npos, "inner comment");
  check(out.find("<?reload now?>") != std::string::npos, "instruction");
  check(database != nullptr && database->getAttribute("hostname", 0) == "db1", "renamed");
  check(database != nullptr && database->getAttributeNode("host") == nullptr, "old name gone");
  check(database != nullptr && database->getAttribute("port", 0) == "5432", "other attribute");
  check(textOf(config->getNamedElement("timeout")) == "30", "added element");
  check(config->getNamedElement("legacy") == nullptr, "removed element");
  // The dotted name leads through database to its user child.
  check(textOf(config->getNamedElement("database.user")) == "scott", "user text");
  check(textOf(config->getNamedElement("database.password")) == "tiger", "password text");
  check(textOf(config->getNamedElement("motd")) == "Hello w there", "spaces around inline");
  check(textOf(config->getNamedElement("note")) == "a & b", "spaces around reference");
  check(out == want, "the rest byte for byte");
  return failed;
}

TEST(HeldTextWriter, TheEditingProgramKeepsWhatItDidNotTouch) {
  const std::string indentedWant =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- settings of the service -->\n"
      "<config version=\"2\">\n"
      "  <!-- where the data lives -->\n"
      "  <database hostname=\"db1\" port=\"5432\">\n"
      "    <user>scott</user>\n"
      "    <password>tiger</password>\n"
      "  </database>\n"
      "  <timeout>30</timeout>\n"
      "  <motd>Hello <b>w</b> there</motd>\n"
      "  <note>a &amp; b</note>\n"
      "  <?reload now?>\n"
      "</config>\n";
  // Derived with the formatter, so this case also relies on writer and formatter agreeing on
  // compact output.
  const std::string compactWant = formatted(indentedWant, ZtXMLio::COMPACT);
  struct Case {
    const char* what;
    std::string input;
    ZtXMLio::_XMLOutputPolicy policy;
    // A reference to one of the two strings above, which therefore have to outlive the cases.
    const std::string& want;
  };
  const Case cases[] = {
      {"indented file", kConfig, ZtXMLio::INDENTED, indentedWant},
      {"file on one line", formatted(kConfig, ZtXMLio::COMPACT), ZtXMLio::COMPACT, compactWant},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = ztxml::documentFromString(c.input);
    ASSERT_TRUE(read) << read.message;
    edit(*read.tree->getDocumentElement());
    const std::string out =
        str(ZtXMLio::writeToString(*read.tree, c.policy, ZtXMLio::TEXT_AS_HELD));
    // Comparing with an empty list makes gtest print the names of the failed checks; the next line
    // shows the differing text.
    EXPECT_EQ(failedChecks(out, c.want), std::vector<std::string>());
    EXPECT_EQ(out, c.want);

    // The default rule and layout, which stay as they were, keep fewer.
    const std::unique_ptr<ZtXMLElement> plain(ZtXMLio::elementFromString(c.input, nullptr));
    ASSERT_TRUE(plain);
    // A second, separate tree from the same input gets the same edits, so only the reading rule
    // and the layout differ.
    edit(*plain);
    const auto lost = failedChecks(str(ZtXMLio::writeToString(plain.get(), c.policy)), c.want);
    // The 15 is the number of check() calls in failedChecks(), so adding a check there means
    // changing both numbers here.
    RecordProperty(std::string("checks passed by default, ") + c.what,
                   std::to_string(15 - lost.size()) + " of 15");
    // The plain form holds only the root element, so the declaration and the first comment are
    // lost, and the byte comparison fails with them: at most 12 of the 15 can pass.
    EXPECT_FALSE(lost.empty());
  }
}

}  // namespace
