// What each context of XML text writes for every byte it can be handed, the
// tree writer's (ZtXMLio) and the stream formatter's, and where each cuts a
// "]]>" in CDATA content, also when the content comes in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/XMLEscaping_p.h"
#include "io/XMLStreamFormatter.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"

namespace {

using References = std::map<char, std::string>;

const References kFive = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\'', "&apos;"}, {'"', "&quot;"}};
const References kFiveAndBlanks = {{'&', "&amp;"},   {'<', "&lt;"},   {'>', "&gt;"},
                                   {'\'', "&apos;"}, {'"', "&quot;"}, {'\t', "&#9;"},
                                   {'\n', "&#10;"},  {'\r', "&#13;"}};
const References kFormattedText = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'\r', "&#13;"}};
const References kFormattedValue = {{'&', "&amp;"},  {'<', "&lt;"},  {'>', "&gt;"},
                                    {'"', "&quot;"}, {'\t', "&#9;"}, {'\n', "&#10;"},
                                    {'\r', "&#13;"}};

std::string escaped(const std::string& text, const References& references) {
  std::string out;
  for (char c : text) {
    const auto found = references.find(c);
    out += found != references.end() ? found->second : std::string(1, c);
  }
  return out;
}

std::string writtenCompact(const ZtXMLElement& element) {
  return str(ZtXMLio::writeToString(&element, ZtXMLio::COMPACT));
}

// The document a formatter makes of "<r a='V'>T</r>", V and T each the text
// given, as character references so that every byte reaches it as itself.
std::string formatted(const std::string& text) {
  std::string referenced;
  for (char c : text) referenced += "&#" + std::to_string(static_cast<unsigned char>(c)) + ";";
  std::istringstream in("<r a='" + referenced + "'>" + referenced + "</r>");
  std::ostringstream out;
  RWEString error;
  EXPECT_EQ(ztxml::XMLStreamFormatter::format(in, out, ZtXMLio::COMPACT, &error), 1) << error.std();
  return out.str();
}

// Each context, with what it is handed in text: what it writes and what
// that must be, given the text escaped by the context's references.
struct Context {
  const char* name;
  References references;
  bool formatter;  // handed only characters that XML text can carry
  std::string (*write)(const std::string& text);
  std::string (*want)(const std::string& text, const std::string& escaped);
};

const Context kContexts[] = {
    {"writer: element text", kFive, false,
     [](const std::string& text) {
       ZtXMLElement element(nullptr, "r");
       element.appendText(RWEString(text));
       return writtenCompact(element);
     },
     [](const std::string&, const std::string& e) { return "<r>" + e + "</r>"; }},
    {"writer: makeXMLString", kFive, false,
     [](const std::string& text) { return str(ZtXMLio::makeXMLString(RWEString(text))); },
     [](const std::string&, const std::string& e) { return e; }},
    {"writer: attribute value", kFiveAndBlanks, false,
     [](const std::string& text) {
       ZtXMLElement element(nullptr, "r");
       element.setAttribute("a", RWEString(text), 0);
       return writtenCompact(element);
     },
     [](const std::string&, const std::string& e) { return "<r a=\"" + e + "\"/>"; }},
    {"writer: attribute name", kFive, false,
     [](const std::string& text) {
       ZtXMLElement element(nullptr, "r");
       element.setAttribute(RWEString("a" + text), "v", 0);
       return writtenCompact(element);
     },
     [](const std::string&, const std::string& e) { return "<r a" + e + "=\"v\"/>"; }},
    {"writer: end-tag name (the start tag's as stored)", kFive, false,
     [](const std::string& text) {
       ZtXMLElement element(nullptr, RWEString("r" + text));
       element.appendElement("c");
       return writtenCompact(element);
     },
     [](const std::string& t, const std::string& e) { return "<r" + t + "><c/></r" + e + ">"; }},
    {"formatter: text", kFormattedText, true, formatted,
     [](const std::string& t, const std::string& e) {
       return "<r a=\"" + escaped(t, kFormattedValue) + "\">" + e + "</r>";
     }},
    {"formatter: attribute value", kFormattedValue, true, formatted,
     [](const std::string& t, const std::string& e) {
       return "<r a=\"" + e + "\">" + escaped(t, kFormattedText) + "</r>";
     }},
};

TEST(XMLEscaping, EachContextWritesEveryByteByItsRow) {
  for (const Context& context : kContexts) {
    SCOPED_TRACE(context.name);
    for (int b = 1; b < 256; ++b) {
      const char c = static_cast<char>(b);
      // XML text carries tabs, line ends and no other control; bytes above
      // 127 would reach the formatter as UTF-8.
      if (context.formatter && (b >= 0x80 || (b < 0x20 && c != '\t' && c != '\n' && c != '\r'))) {
        continue;
      }
      // Alone, between letters, and among sixteen and more bytes.
      for (const std::string& text : {std::string(1, c), "x" + std::string(1, c) + "y",
                                      std::string(9, 'p') + c + std::string(9, c) + "q"}) {
        SCOPED_TRACE(b);
        ASSERT_EQ(context.write(text), context.want(text, escaped(text, context.references)));
      }
    }
  }
}

// The positions where content must be cut between two sections, found in
// pieces of every size with the brackets carried from piece to piece.
template <ztxml::XMLContext kContext>
std::vector<std::size_t> cuts(const std::string& content, std::size_t piece) {
  std::vector<std::size_t> at;
  int brackets = 0;
  for (std::size_t start = 0; start < content.size(); start += piece) {
    const std::size_t n = std::min(piece, content.size() - start);
    ztxml::forEachCDataCut<kContext>(content.data() + start, n, brackets,
                                     [&](std::size_t cut) { at.push_back(start + cut); });
  }
  return at;
}

TEST(XMLEscaping, EachCDataContextCutsEveryCloseMarkerWhereItsRowSays) {
  struct Case {
    std::string content;
    std::vector<std::size_t> writer;     // after the first ']' of each "]]>"
    std::vector<std::size_t> formatter;  // after its "]]"
  };
  const Case cases[] = {
      {"", {}, {}},        {"plain <&> text ] ]> ]>", {}, {}}, {"]]>", {1}, {2}},
      {"x]]>y", {2}, {3}}, {"]]>]]>", {1, 4}, {2, 5}},         {"]]]>>", {2}, {3}},
      {"a]]", {}, {}},     {"]]]]]>]>]]>", {4, 9}, {5, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(cuts<ztxml::XMLContext::CDATA>(c.content, std::max<std::size_t>(c.content.size(), 1)),
              c.writer);
    for (std::size_t piece = 1; piece <= std::max<std::size_t>(c.content.size(), 1); ++piece) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(cuts<ztxml::XMLContext::FORMATTED_CDATA>(c.content, piece), c.formatter);
    }
  }
}

}  // namespace
