/*
 * Checks how XML text is escaped and unescaped, from the static string functions up to whole
 * documents made by the writer. The first tests compare chosen inputs with exact results from
 * tables. The later ones build their expected output with reference(), a plain byte-by-byte model,
 * and compare it with the writer over many lengths, positions and sizes. Strings go in through
 * bytes() and come back through str(), both of which carry an explicit length so that zero bytes
 * survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "foundation/DataBuffer.h"
#include "io/ZtXMLio.h"
#include "tests/io/io_test_support.h"

namespace {

// The length is passed on because a plain C string would end at the first zero byte.
RWEString bytes(const std::string& s) { return RWEString(s.data(), s.size()); }

// Holds the byte values 0 to 255 in order. The counter is an int because a char could not reach
// 256 to end the loop.
std::string allBytes() {
  std::string s;
  for (int c = 0; c < 256; ++c) s += static_cast<char>(c);
  return s;
}

TEST(ZtXMLioEscape, MakeXMLStringReplacesTheFiveOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  // The length 12 takes in the closing zero of the literal, so a zero byte is tested inside the
  // text and at its end. In the last case the runs of 15, 16 and 31 letters put the replaced bytes
  // at offsets 15, 32, 64 and 65, on either side of multiples of sixteen.
  const std::vector<Case> cases = {
      {"", ""},
      {"plain text 123", "plain text 123"},
      {"&<>'\"", "&amp;&lt;&gt;&apos;&quot;"},
      {"&amp;", "&amp;amp;"},
      {"a&&b", "a&amp;&amp;b"},
      {"line\nend\ttab\rcr", "line\nend\ttab\rcr"},
      {std::string("nul\0byte\x7f\x80\xff", 12), std::string("nul\0byte\x7f\x80\xff", 12)},
      {"x>", "x&gt;"},
      {std::string(15, 'x') + "&" + std::string(16, 'y') + "'" + std::string(31, 'z') + "<\"",
       std::string(15, 'x') + "&amp;" + std::string(16, 'y') + "&apos;" + std::string(31, 'z') +
           "&lt;&quot;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(str(ZtXMLio::makeXMLString(bytes(c.text))), c.want);
  }
  // Every ampersand of a long run is replaced once, inserted ones never again.
  std::string many;
  std::string want;
  // The text grows from 200000 to 600000 bytes, since each "&a" of two bytes becomes the six of
  // "&amp;a".
  for (int i = 0; i < 100000; ++i) {
    many += "&a";
    want += "&amp;a";
  }
  EXPECT_EQ(str(ZtXMLio::makeXMLString(bytes(many))), want);
}

TEST(ZtXMLioEscape, UnmakeXMLStringDecodesReferences) {
  struct Case {
    std::string text;
    std::string want;
  };
  // A numeric reference keeps its low eight bits: 321 - 256 and -191 + 256 both give 65, an "A". A
  // result of zero adds nothing, and neither does an unknown name. A known name cut off by the end
  // of the text still counts, so "x&amp" gives "x&" while "x&am" gives "x".
  const std::vector<Case> cases = {
      {"&gt;&lt;&amp;&apos;&quot;", "><&'\""},
      {"&#65;", "A"},
      {"&#321;", "A"},  // low eight bits
      {"&#-191;", "A"},
      {"&#  +66;", "B"},  // read the way atoi reads
      {"&#67xyz;", "C"},
      {"&#99999999999999999999321;", "Y"},  // 89: the digits taken modulo 256
      {"&#0;", ""},
      {"&#256;", ""},
      {"&#;", ""},
      {"&#x41;", ""},  // hexadecimal reads as 0
      {"a&nbsp;b", "ab"},
      {"a&;b", "ab"},
      {"&AMP;", ""},
      {"x&amp", "x&"},
      {"x&am", "x"},
      {"x&", "x"},
      {"x&#", "x"},
      {"&#10;&#13;&#9;", "\n\r\t"},
      {"no references", "no references"},
      {"&lt;&lt;a&gt;&gt;", "<<a>>"},
      {std::string("\0&amp;\xff", 7), std::string("\0&\xff", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(str(ZtXMLio::unmakeXMLString(bytes(c.text))), c.want);
  }
}

// Text that already looks like a reference must come back unchanged: "&#65;" is made into
// "&amp;#65;", which decodes to "&#65;" and not to "A".
TEST(ZtXMLioEscape, UnmakeUndoesMake) {
  for (const std::string& text :
       {std::string(), allBytes(), std::string("&amp;&#65;&"), std::string("]]><a b='c'/>")}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(str(ZtXMLio::unmakeXMLString(ZtXMLio::makeXMLString(bytes(text)))), text);
  }
}

TEST(ZtXMLioEscape, MakeCDATAStringCutsEveryCloseMarker) {
  struct Case {
    const char* prefix;
    std::string text;
    int newline;
    std::string want;
  };
  // The cut falls after the first bracket of "]]>", so one section ends with "]" and the next
  // begins with "]>", and neither holds the whole marker. The prefix is repeated before each
  // section, and a nonzero newline, 1 or 7 here, ends each with a line end. Brackets without a
  // following ">" cause no cut.
  const std::vector<Case> cases = {
      {"", "]]>", 0, "<![CDATA[]]]><![CDATA[]>]]>"},
      {"  ", "", 1, "  <![CDATA[]]>\n"},
      {"", "", 0, "<![CDATA[]]>"},
      {"", "plain <&> text\n", 1, "<![CDATA[plain <&> text\n]]>\n"},
      {"> ", "x]]>y", 7, "> <![CDATA[x]]]>\n> <![CDATA[]>y]]>\n"},
      {"", "]]>]]>", 0, "<![CDATA[]]]><![CDATA[]>]]]><![CDATA[]>]]>"},
      {"", "]]]>>", 0, "<![CDATA[]]]]><![CDATA[]>>]]>"},
      {"", "a]]", 0, "<![CDATA[a]]]]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(str(ZtXMLio::makeCDATAString(c.prefix, bytes(c.text), c.newline)), c.want);
  }
}

TEST(ZtXMLioEscape, IsDataXMLLooksAtTheEndsOnly) {
  struct Case {
    std::string text;
    bool want;
  };
  // White space at both ends is skipped, vertical tab and form feed included. What remains must
  // begin with "<" and end with ">", and these must be two different characters, so "<>" is the
  // shortest text accepted.
  const std::vector<Case> cases = {
      {" \n <a/> \t\n", true},
      {"\v\f<x>\r", true},
      {"<>", true},
      {"< not xml at all >", true},
      {"<", false},
      {"<a", false},
      {"a>", false},
      {"", false},
      {" \t\n\v\f\r", false},
      {" > < ", false},
      {"x<a/>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZtXMLio::isDataXML(bytes(c.text)), c.want);
  }
}

TEST(ZtXMLioEscape, AppendingFormsMatchTheWriter) {
  const RWEString value =
      bytes("\"'&<>\n\r\tz" + std::string(20, 'a') + "\t" + std::string(15, 'b') + "\n");
  DataBuffer attribute(16);
  ZtXMLio::appendXMLAttributeString(attribute, value);
  EXPECT_EQ(str(attribute.toString()), "&quot;&apos;&amp;&lt;&gt;&#10;&#13;&#9;z" +
                                           std::string(20, 'a') + "&#9;" + std::string(15, 'b') +
                                           "&#10;");

  // The appending form has no prefix or newline argument, so it is compared with makeCDATAString
  // given an empty prefix and 0.
  for (const std::string& text : {std::string(), std::string("a]]>b]]>"), allBytes()}) {
    SCOPED_TRACE(text);
    DataBuffer cdata(16);
    ZtXMLio::appendCDATAString(cdata, bytes(text));
    EXPECT_EQ(str(cdata.toString()), str(ZtXMLio::makeCDATAString("", bytes(text), 0)));
  }
}

// What the writer makes of s in an attribute value or elsewhere.
std::string reference(const std::string& s, bool attribute) {
  // The result is built apart from the input, so an ampersand added here is not escaped again.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        // An XML parser turns a raw line end or tab in an attribute value into a space, so there
        // they are written as numeric references. Elsewhere they stay raw.
        out += attribute ? "&#10;" : "\n";
        break;
      case '\r':
        out += attribute ? "&#13;" : "\r";
        break;
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Every length up to 40 with each replaced byte at every position, as a name,
// a value and text: short strings are tested whole, longer ones in sixteens
// and a last sixteen that overlaps the one before.
TEST(ZtXMLioEscape, EveryLengthAndPositionIsEscaped) {
  // Letters, and bytes kept as they are on either side of the replaced ones.
  for (const std::string filler : {"abcdefghijklmnopqrstuvwxyz", "a?0 \xC3\xA9Z_-=;%\x7F\x01"}) {
    // Lengths up to 40 take in short strings, exact multiples of sixteen and remainders. At 40 the
    // last sixteen starts at offset 24 and shares eight bytes with the block before it.
    for (std::size_t n = 0; n <= 40; ++n) {
      for (char special : std::string("&<>'\"\n\r\t")) {
        for (std::size_t at = 0; at <= n; ++at) {
          std::string text;
          for (std::size_t i = 0; i < n; ++i) text += filler[i % filler.size()];
          // When at equals n nothing is replaced, which tests the filler alone.
          if (at < n) text[at] = special;
          SCOPED_TRACE(text);
          DataBuffer value(1);
          ZtXMLio::appendXMLAttributeString(value, bytes(text));
          // ASSERT stops at the first mismatch, since the loops make 13776 combinations and one
          // fault could fail a great many of them.
          ASSERT_EQ(str(value.toString()), reference(text, true));
          ASSERT_EQ(str(ZtXMLio::makeXMLString(bytes(text))), reference(text, false));

          // The leading "e" keeps the name from being empty, and the "t" below gives the element a
          // body, so the writer uses separate start and end tags at every length.
          ZtXMLElement element(nullptr, bytes(text.empty() ? "e" : "e" + text));
          element.setAttribute(bytes("a" + text), bytes(text), 0);
          element.appendText(bytes(text.empty() ? "t" : text));
          const std::string tag = text.empty() ? "e" : "e" + text;
          const std::string body = text.empty() ? "t" : reference(text, false);
          ASSERT_EQ(str(ZtXMLio::writeToString(&element, ZtXMLio::COMPACT)),
                    "<" + tag + " a" + reference(text, false) + "=\"" + reference(text, true) +
                        "\">" + body + "</" + reference(tag, false) + ">");
        }
      }
    }
  }
}

// Tags too long to be bounded beforehand are written piece by piece, alike.
TEST(ZtXMLioEscape, LongTagsAreWrittenAlike) {
  std::string text;
  // The literal has nine characters, so index 9 reaches its closing zero byte and every tenth byte
  // of the text is zero.
  for (int i = 0; i < 30000; ++i) text += "ab&c<d\"e\n"[i % 10];
  const std::string name = "n" + text;
  ZtXMLElement element(nullptr, bytes(name));
  element.setAttribute(bytes("a"), bytes(text), 0);
  // A child makes the writer produce an end tag too, so the long name is written twice.
  element.appendElement("x");
  for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::COMPACT, ZtXMLio::INDENTED}) {
    SCOPED_TRACE(policy);
    const std::string line = policy == ZtXMLio::INDENTED ? "\n" : "";
    EXPECT_EQ(str(ZtXMLio::writeToString(&element, policy)),
              "<" + name + " a=\"" + reference(text, true) + "\">" + line +
                  (policy == ZtXMLio::INDENTED ? "  " : "") + "<x/>" + line + "</" +
                  reference(name, false) + ">" + line);
  }
}

// A tag that ends exactly where the output buffer ends, and the tags after
// it: an empty element's start tag takes "<", its name and "/>" and a line
// end, however the text before it fills the buffer.
TEST(ZtXMLioEscape, TagsEndingAtTheBufferEdgeAreWrittenWhole) {
  // The empty tag ends at byte pad + 7 in the compact layout and at pad + 13 in the indented one,
  // so this range carries it across byte 4096 in both.
  for (std::size_t pad = 4070; pad <= 4110; ++pad) {
    SCOPED_TRACE(pad);
    const std::string text(pad, 't');
    ZtXMLElement root(nullptr, "r");
    root.appendText(bytes(text));
    root.appendElement("e");
    // This element follows the empty one to show that later output is neither lost nor
    // overwritten.
    root.appendElement("f")->appendText("u");
    EXPECT_EQ(str(ZtXMLio::writeToString(&root, ZtXMLio::INDENTED)),
              "<r>\n  " + text + "\n  <e/>\n  <f>\n    u\n  </f>\n</r>\n");
    EXPECT_EQ(str(ZtXMLio::writeToString(&root, ZtXMLio::COMPACT)),
              "<r>" + text + "<e/><f>u</f></r>");
  }
}

}  // namespace
