// XMLStreamFormatter: the same output however the input is cut, whitespace
// kept as read where a layout decision would wait too long, and on generated
// documents the meaning kept and a second pass changing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLElement.h"
#include "foundation/IndentDepth.h"
#include "foundation/ZtNamedValuePairs.h"
#include "io/XMLAttributeViews.h"
#include "io/XMLStreamFormatter.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLio.h"

namespace {

using ztxml::XMLStreamFormatter;

// text formatted with the parser fed in pieces of piece bytes (0: whole).
std::string formatted(const std::string& text, ZtXMLio::_XMLOutputPolicy layout,
                      std::size_t piece = 0,
                      std::size_t holdLimit = XMLStreamFormatter::kHoldLimit) {
  std::ostringstream out;
  XMLStreamFormatter formatter(out, layout, holdLimit);
  ZtXMLParser parser(formatter, XMLStreamFormatter::kParserFlags);
  const std::size_t step = piece == 0 ? std::max<std::size_t>(text.size(), 1) : piece;
  for (std::size_t at = 0; at < text.size(); at += step) {
    EXPECT_EQ(parser.parse(RWEString(text.substr(at, step)), 0), 1) << parser.errorMessage().std();
  }
  EXPECT_EQ(parser.parse(RWEString(), 1), 1) << parser.errorMessage().std();
  formatter.finish();
  return out.str();
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// What a reader sees, as one string: elements with their attributes, text
// runs, CDATA sections, comments, instructions, the prolog; whitespace-only
// text left out where it lies between items: in element-only content (child
// elements, comments, instructions) and in character-data content (CDATA
// sections, comments, instructions).
class Meaning : public ZtXMLParserClient {
 public:
  std::string seen;

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    std::string tag = "<" + name.std();
    for (int i = 0; i < attributes.entries(); ++i) {
      tag += " " + attributes.name(i).std() + "=" + attributes.value(i).std();
    }
    endRun();
    if (!open_.empty()) open_.back().markup = open_.back().elements = true;
    open_.push_back(Open{tag + ">", {}, "", false, false, false, false, false});
  }
  void endElement(const RWEString&) override {
    endRun();
    Open element = std::move(open_.back());
    open_.pop_back();
    const bool mixed = element.text || (element.elements && element.sections);
    const bool items = element.markup || element.sections;
    // Sections that come to touch read as one.
    std::vector<std::string> kept;
    for (const std::string& item : element.items) {
      const bool spaceOnly = item[0] == 'T' && std::all_of(item.begin() + 1, item.end(), isSpace);
      if (spaceOnly && items && !mixed) continue;
      if (item[0] == 'C' && !kept.empty() && kept.back()[0] == 'C') {
        kept.back() += item.substr(1);
      } else {
        kept.push_back(item);
      }
    }
    std::string content;
    for (const std::string& item : kept) content += item + "|";
    add(element.tag + content + "</>");
  }
  void text(const RWEString& data) override { run(data.std(), false); }
  void startCData() override {
    endRun();
    Open& element = open_.back();
    element.items.push_back("C");
    element.sections = element.inSection = true;
  }
  void endCData() override { open_.back().inSection = false; }
  void entityReference(const RWEString& name) override { run("&" + name.std() + ";", true); }
  void comment(const RWEString& data) override { markup("<!--" + data.std() + "-->"); }
  void processingInstruction(const RWEString& target, const RWEString& data) override {
    markup("<?" + target.std() + " " + data.std() + "?>");
  }
  void xmlDeclaration(const RWEString& version, const RWEString&, int standalone) override {
    add("<?xml " + version.std() + std::to_string(standalone) + "?>");
  }
  void doctype(const RWEString& declaration) override { add(declaration.std()); }

 private:
  struct Open {
    std::string tag;
    std::vector<std::string> items;  // "T" + text run, "C" + sections' content, or a child
    std::string run;
    bool text;       // holds text other than whitespace, or a reference
    bool markup;     // holds a child element, comment or instruction
    bool elements;   // holds a child element
    bool sections;   // holds a CDATA section
    bool inSection;  // a section is open
  };
  std::vector<Open> open_;

  void run(const std::string& data, bool textual) {
    Open& element = open_.back();
    if (element.inSection) {
      element.items.back() += data;
      return;
    }
    element.run += data;
    if (textual || !std::all_of(data.begin(), data.end(), isSpace)) element.text = true;
  }
  void endRun() {
    if (open_.empty() || open_.back().run.empty()) return;
    open_.back().items.push_back("T" + open_.back().run);
    open_.back().run.clear();
  }
  void markup(const std::string& item) {
    if (!open_.empty()) open_.back().markup = true;
    add(item);
  }
  void add(const std::string& item) {
    endRun();
    if (open_.empty()) {
      seen += item + "\n";
    } else {
      open_.back().items.push_back(item);
    }
  }
};

std::string meaning(const std::string& text) {
  Meaning client;
  ZtXMLParser parser(client, XMLStreamFormatter::kParserFlags);
  EXPECT_EQ(parser.parse(RWEString(text), 1), 1) << parser.errorMessage().std();
  return client.seen;
}

// A document of every construct, nested, from a seed: element-only,
// character-data and mixed content, whitespace of every kind, references,
// CDATA, comments, instructions.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : state_(seed) {}

  std::string document() {
    std::string out = pick(2) ? "<?xml version=\"1.0\"?>\n" : "";
    declared_ = pick(2) != 0;
    if (declared_) out += "<!DOCTYPE r [<!ENTITY e \"ex &#38;#60;\">]>\n";
    if (pick(2)) out += "<!-- top -->\n";
    element(out, 0, "r");
    return out + (pick(2) ? "\n<?end?>\n" : "");
  }

 private:
  std::uint32_t state_;
  bool declared_ = false;  // the entity e is declared
  unsigned pick(unsigned n) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 16) % n;
  }
  std::string space() {
    static const char* const spaces[] = {"", " ", "\n", "\n  ", "\n\t\t", "  \r\n ", "&#13;"};
    return spaces[pick(7)];
  }
  void element(std::string& out, int depth, const std::string& name) {
    out += "<" + name + (pick(3) == 0 ? " a=\"v&amp;&#10;\"" : "") + ">";
    const unsigned kind = pick(4);  // 0: mixed, 1: mostly CDATA sections, else element-only
    const unsigned children = depth > 3 ? 0 : pick(5);
    for (unsigned i = 0; i < children; ++i) {
      out += space();
      if (kind == 1 && pick(3)) {
        out += pick(2) ? "<![CDATA[ c<d ]]>" : "<![CDATA[]]>";
        continue;
      }
      if (kind == 0 && pick(2)) {
        static const char* const texts[] = {"word",        "two words",         "a &amp; b",
                                            "&#65;&#x42;", "<![CDATA[ c<d ]]>", "line\nnext"};
        out += declared_ && pick(4) == 0 ? "&e;" : texts[pick(6)];
        continue;
      }
      switch (pick(4)) {
        case 0:
          out += "<!-- note -->";
          break;
        case 1:
          out += "<?p data?>";
          break;
        default:
          element(out, depth + 1, "e" + std::to_string(depth));
      }
    }
    out += space() + "</" + name + ">";
  }
};

// Output that cannot be written stops the reading: the rest of the input is
// left unread rather than parsed for nothing.
TEST(XMLStreamFormatter, StopsReadingOnceTheOutputFails) {
  std::string text = "<r>";
  while (text.size() < (std::size_t{1} << 20)) text += "<a b='1'>c</a>";
  text += "</r>";
  std::istringstream in(text);
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  ztxml::XMLStreamFormatter::format(in, out, ZtXMLio::INDENTED, nullptr);
  EXPECT_EQ(in.tellg(), std::streampos(0));
}

// Driven by hand, both forms of the start tag write the same: values
// escaped, xml:space="preserve" keeping the element's whitespace.
TEST(XMLStreamFormatter, WritesTheSameStartTagFromPairsAsFromViews) {
  const RWEString r("r"), a("a"), b("b"), space("xml:space"), k("k");
  const std::string written =
      "<r>\n  <a xml:space=\"preserve\" k=\"&lt;1&amp;&quot;\"> <b/> </a>\n</r>\n";
  for (const bool views : {false, true}) {
    SCOPED_TRACE(views);
    std::ostringstream out;
    XMLStreamFormatter formatter(out, ZtXMLio::INDENTED);
    ZtNamedValuePairs pairs;
    formatter.startElement(r, pairs);
    if (views) {
      const ztxml::XMLAttributeView attributes[] = {{&space, "preserve"}, {&k, "<1&\""}};
      formatter.startElementViews(a, ztxml::XMLAttributeViews(attributes, 2, pairs));
    } else {
      pairs.append(&space, "preserve", 8);
      pairs.append(&k, "<1&\"", 4);
      formatter.startElement(a, pairs);
    }
    pairs.clear();
    formatter.text(RWEString(" "));
    formatter.startElement(b, pairs);
    formatter.endElement(b);
    formatter.text(RWEString(" "));
    formatter.endElement(a);
    formatter.endElement(r);
    formatter.finish();
    EXPECT_EQ(out.str(), written);
  }
}

TEST(XMLStreamFormatter, GivesTheSameOutputHoweverTheInputIsCut) {
  const std::string text =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n<r>\n  <a>one &amp; &e;\n"
      "two</a>\n  <b> <c/> </b><![CDATA[]]><!-- c --><?p d?>\n</r>\n";
  for (const auto layout : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
    SCOPED_TRACE(layout);
    const std::string whole = formatted(text, layout);
    for (std::size_t piece : {1, 2, 3, 5, 7, 64}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(formatted(text, layout, piece), whole);
    }
  }
}

// Past the hold limit the outermost waiting element keeps its own whitespace
// as read, while what it holds is laid out; a second pass agrees.
TEST(XMLStreamFormatter, KeepsWhitespaceAsReadWhereADecisionWaitsTooLong) {
  std::string input = "<r>\n";
  std::string laidOut = "<r>\n";
  std::string held = "<r>\n";
  for (int i = 0; i < 10; ++i) {
    input += "<a><b/></a>\n";
    laidOut += "  <a>\n    <b/>\n  </a>\n";
    held += "<a>\n    <b/>\n  </a>\n";
  }
  input += "</r>";
  laidOut += "</r>\n";
  held += "</r>\n";
  EXPECT_EQ(formatted(input, ZtXMLio::INDENTED), laidOut);
  const std::string once = formatted(input, ZtXMLio::INDENTED, 0, 200);
  EXPECT_EQ(once, held);
  EXPECT_EQ(formatted(once, ZtXMLio::INDENTED, 0, 200), once);
  EXPECT_EQ(formatted(input, ZtXMLio::COMPACT, 0, 200), input);
}

// The hold limit is in bytes: the waiting output, and kBreakBytes for each
// place where a line end may go. An element with 200,000 empty children
// (0.8 MB) is laid out; so is one whose children and places make exactly the
// limit, while one byte more keeps the root's own whitespace as read.
TEST(XMLStreamFormatter, HoldsUpToTheLimitInBytes) {
  const auto indented = [](std::size_t children, const std::string& last) {
    std::string out = "<r>\n";
    for (std::size_t i = 1; i < children; ++i) out += "  <a/>\n";
    return out + "  <" + last + "/>\n</r>\n";
  };
  const auto input = [](std::size_t children, const std::string& last) {
    std::string in = "<r>";
    for (std::size_t i = 1; i < children; ++i) in += "<a/>";
    return in + "<" + last + "/></r>";
  };
  // Compared as booleans: a failure would print megabytes.
  EXPECT_TRUE(formatted(input(200000, "a"), ZtXMLio::INDENTED) == indented(200000, "a"));
  const std::size_t perChild =
      4 + XMLStreamFormatter::kBreakBytes;  // "<a/>" and the place before it
  const std::size_t children = XMLStreamFormatter::kHoldLimit / perChild;
  const std::string atLimit(1 + XMLStreamFormatter::kHoldLimit % perChild, 'a');
  ASSERT_EQ(children * perChild + atLimit.size() - 1, XMLStreamFormatter::kHoldLimit);
  EXPECT_TRUE(formatted(input(children, atLimit), ZtXMLio::INDENTED) ==
              indented(children, atLimit));
  const std::string past = input(children, atLimit + "a");
  EXPECT_TRUE(formatted(past, ZtXMLio::INDENTED) == past + "\n");
}

// Counts what reaches it and the largest single write.
class WriteLog : public std::streambuf {
 public:
  std::string written;
  std::size_t largestWrite = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    written.append(s, static_cast<std::size_t>(n));
    largestWrite = std::max(largestWrite, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) xsputn(reinterpret_cast<const char*>(&c), 1);
    return c;
  }
};

// Formats input into log with the given hold limit.
void formatInto(WriteLog& log, const std::string& input, std::size_t holdLimit) {
  std::ostream out(&log);
  XMLStreamFormatter formatter(out, ZtXMLio::INDENTED, holdLimit);
  ZtXMLParser parser(formatter, XMLStreamFormatter::kParserFlags);
  ASSERT_EQ(parser.parse(input, 1), 1) << parser.errorMessage().std();
  formatter.finish();
}

// An item larger than the hold limit goes out a piece at a time, inside
// waiting elements too, with the layout that holding it would have given
// (here the input's own).
TEST(XMLStreamFormatter, WritesItemsPastTheHoldLimitInPieces) {
  const std::string big(std::size_t{1} << 20, 'x');
  std::string subset = "<!DOCTYPE r [";
  while (subset.size() < big.size()) subset += "<!ENTITY e 'v'>";
  const std::string inputs[] = {
      "<r>\n  <a>\n    <!--" + big + "-->\n  </a>\n</r>",
      "<r>\n  <a>\n    <?pi " + big + "?>\n  </a>\n</r>",
      "<r>\n  <a>\n    <e a=\"" + big + "&amp;\"/>\n  </a>\n</r>",
      "<r>\n  <a>\n    <" + big + "/>\n  </a>\n</r>",
      "<r>\n  <a>\n    <" + big + "><i/></" + big + ">\n  </a>\n</r>",
      subset + "]>\n<r/>",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 24));
    WriteLog log;
    formatInto(log, input, 4096);
    EXPECT_EQ(log.written, input + "\n");
    EXPECT_LE(log.largestWrite, std::size_t{1} << 18);
  }
}

// Deep documents: indentation stops growing past ztxml::kIndentDepthLimit levels, and mixed content
// that is known only after each level's child is kept as read.
TEST(XMLStreamFormatter, FormatsDeepDocuments) {
  const int depth = 3000;
  std::string elementOnly;
  std::string mixed;
  for (int i = 1; i < depth; ++i) {
    elementOnly += "<a>";
    mixed += "<a>";
  }
  elementOnly += "<a/>";
  mixed += "<a/>";
  for (int i = 1; i < depth; ++i) {
    elementOnly += "</a>";
    mixed += "x</a>";
  }
  const std::string indented = formatted(elementOnly, ZtXMLio::INDENTED);
  std::size_t widest = 0;
  for (std::size_t at = 0; at < indented.size();) {
    const std::size_t end = indented.find('\n', at);
    widest = std::max(widest, end - at);
    at = end + 1;
  }
  // "</a>" at the deepest indentation
  EXPECT_EQ(widest, 2 * static_cast<std::size_t>(ztxml::kIndentDepthLimit) + 4);
  // Compared as booleans: a failure would print megabytes.
  EXPECT_TRUE(formatted(indented, ZtXMLio::INDENTED) == indented);
  EXPECT_TRUE(meaning(indented) == meaning(elementOnly));
  EXPECT_TRUE(formatted(elementOnly, ZtXMLio::COMPACT) == elementOnly);
  EXPECT_TRUE(formatted(mixed, ZtXMLio::INDENTED) == mixed + "\n");
  EXPECT_TRUE(formatted(mixed, ZtXMLio::COMPACT) == mixed);
}

TEST(XMLStreamFormatter, KeepsTheMeaningOfGeneratedDocumentsAndIsAFixedPoint) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    const std::string text = Generator(seed).document();
    SCOPED_TRACE(text);
    const std::string seen = meaning(text);
    for (const auto layout : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
      for (std::size_t limit : {XMLStreamFormatter::kHoldLimit, std::size_t{300}, std::size_t{1}}) {
        SCOPED_TRACE(std::to_string(layout) + " hold " + std::to_string(limit));
        const std::string once = formatted(text, layout, 0, limit);
        EXPECT_EQ(meaning(once), seen);
        EXPECT_EQ(formatted(once, layout, 0, limit), once);
      }
    }
  }
}

// Elements that hold only CDATA sections (every OBJECT) are laid out as the
// writer lays out a character-data node: each section on a line of its own,
// one level in. So a DATASET tree the writer wrote indented comes back byte
// for byte, and compact gives the writer's layout without its line ends.
TEST(XMLStreamFormatter, LaysOutDataSetDocumentsAsTheWriterDoes) {
  struct Case {
    const char* what;
    DataContent::Content content;
    bool specialMembers;
    std::function<void(DataSetCreator&)> fill;
  };
  const auto emp = [](DataSetCreator& creator) {
    DataSetClass* cls = creator.newClass("Emp");
    cls->addAttributeDef("name", "STRING");
    cls->addAttributeDef("age", "INT");
    cls->startNewRow("1");
    cls->addData("Ann");
    cls->addData("31");
    cls->startNewRow("2");
    cls->addData("B]]>b");  // the writer cuts it into two sections
    cls->addNull();
  };
  const Case cases[] = {
      {"schema and data", DataContent::SCHEMA_AND_DATA, true, emp},
      {"no ids", DataContent::SCHEMA_AND_DATA, false, emp},
      {"schema only", DataContent::SCHEMA, true, emp},
      {"data only", DataContent::DATA, true, emp},
      {"two classes, one empty", DataContent::SCHEMA_AND_DATA, true,
       [&emp](DataSetCreator& creator) {
         creator.newClass("None")->addAttributeDef("x", "STRING");
         emp(creator);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSetCreator creator('|', c.content, c.specialMembers);
    c.fill(creator);
    const std::unique_ptr<ZtXMLElement> tree(creator.generateElement());
    // An OBJECTCOLLECTION holds one section per row.
    creator.dataSetClass(creator.classCount() - 1)->generateRowObjectCollection(*tree);
    const std::string indented = ZtXMLio::writeToString(tree.get(), ZtXMLio::INDENTED).std();
    ASSERT_NE(indented.find("<![CDATA["), std::string::npos);
    EXPECT_EQ(formatted(indented, ZtXMLio::INDENTED), indented);
    std::string compact = ZtXMLio::writeToString(tree.get(), ZtXMLio::COMPACT).std();
    compact.erase(std::remove(compact.begin(), compact.end(), '\n'), compact.end());
    EXPECT_EQ(formatted(indented, ZtXMLio::COMPACT), compact);
  }
}

}  // namespace
