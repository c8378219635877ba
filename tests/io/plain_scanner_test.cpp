// The plain scanner against the parser: on a document it reads, the same
// events with the same text; on one it refuses for a rule of well-formedness,
// a refusal by the parser too; beyond the plain form, it gives up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZtXMLParser.h"
#include "io/ZtXMLPlainScanner_p.h"
#include "tests/support/plain_events.h"

namespace {

using ztxml::PlainAttribute;
using ztxml::PlainRule;

using plain_events::ParserEvents;
using plain_events::ScannerEvents;

// What the parser makes of one document: its verdict, and its events rendered as lines, so that
// they can be compared directly with the lines a ScannerEvents collects.
struct Parsed {
  bool read;
  std::vector<std::string> lines;
};

Parsed parse(const std::string& document) {
  ParserEvents events;
  ZtXMLParser parser(events, ZtXMLParser::TREE_READING);
  // The view carries the string's own length, so a document with a NUL inside reaches the parser
  // whole instead of ending at that byte.
  const bool read = parser.parse(std::string_view(document), 1) != 0;
  return {read, events.lines};
}

// One document with the verdict the scanner must give on it. The parser's side is not listed: it
// follows from the rule, in the helpers that run a case.
struct Case {
  const char* what;
  // A std::string, not a C string: the NUL case builds "<a>\0</a>" with a length of 8, and a bare
  // literal would end after "<a>".
  std::string document;
  PlainRule rule;
};

// Whether a scanner's refusal by rule is one that the parser makes too.
bool refusedByExpat(PlainRule rule) { return rule >= PlainRule::CHAR; }

// Runs one case through both readers. A document that is read must also be read by the parser,
// with equal lines. A rule from CHAR upward must be matched by a parser refusal. For the other
// rules only the scanner's verdict is checked, since the parser may well read such a document. The
// split rests on the order of PlainRule's enumerators, so a new rule has to stand on the right
// side of CHAR.
void expectJudgedAsExpat(const Case& c) {
  SCOPED_TRACE(c.what);
  ScannerEvents scanned;
  const PlainRule rule = ztxml::scanPlainDocument(c.document, scanned);
  // Names are compared instead of enumerators so that a failure prints both rules in words.
  EXPECT_STREQ(ztxml::plainRuleName(rule), ztxml::plainRuleName(c.rule));
  const Parsed parsed = parse(c.document);
  // Branches on the rule the scanner gave, not on the expected one: after a mismatch above, the
  // parser is still held against what the scanner really did.
  if (rule == PlainRule::READ) {
    EXPECT_TRUE(parsed.read);
    EXPECT_EQ(scanned.lines, parsed.lines);
  } else if (refusedByExpat(rule)) {
    EXPECT_FALSE(parsed.read);
  }
}

// An element with count attributes a0, a1, ...
std::string manyAttributes(int count) {
  // A count of 2 gives "<a a0='' a1=''/>", and 0 gives "<a/>". The numbers keep the names
  // distinct, so a long list cannot fail as a duplicate before it reaches the limit on attributes.
  std::string element = "<a";
  for (int i = 0; i < count; ++i) element += " a" + std::to_string(i) + "=''";
  return element + "/>";
}

TEST(PlainScanner, ReadsThePlainFormWithTheParsersEvents) {
  const Case cases[] = {
      {"an empty root", "<a/>", PlainRule::READ},
      {"a declaration", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\n<a/>",
       PlainRule::READ},
      {"US-ASCII", "<?xml version='1.0' encoding='US-ASCII'?><a>x</a>", PlainRule::READ},
      {"misc around the root", " <!-- c --> <?p d?>\n<a/> <!--e--><?q?>\r\n", PlainRule::READ},
      {"attributes", "<a x='1' y = \"two 'q'\" z=\"&lt;&#x41;&#66;\t\r\n\r.\"/>", PlainRule::READ},
      {"names", "<_:a.b-c d1:e='' >x</_:a.b-c >", PlainRule::READ},
      {"text trimmed and cut at line ends", "<a>  one two \r\n three\rfour\n </a>",
       PlainRule::READ},
      {"references are runs of their own",
       "<a>x&amp;y &#32; &#9;&lt;&gt;&apos;&quot;&#xe9;&#x10000;&#8364;</a>", PlainRule::READ},
      {"brackets in text", "<a>]] ]>]]]</a>", PlainRule::READ},
      {"CDATA sections", "<a><![CDATA[ <x> & ]] ]]><![CDATA[]]><![CDATA[a\r\nb\rc]]></a>",
       PlainRule::READ},
      {"comments and PIs in content", "<a>x<!-- - -->y<?t ?\?>z<!---->w</a>", PlainRule::READ},
      {"nesting", "<a><b><c/></b><b>t</b></a>", PlainRule::READ},
      {"UTF-8 of every length",
       "<a v='\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80'>\xC2\x80\xED\x9F\xBF"
       "\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF</a>",
       PlainRule::READ},
      {"a DEL character", "<a>\x7F</a>", PlainRule::READ},
      {"64 attributes", manyAttributes(64), PlainRule::READ},
  };
  for (const Case& c : cases) expectJudgedAsExpat(c);
}

TEST(PlainScanner, GivesUpBeyondThePlainForm) {
  // Giving up says nothing about whether the document is well-formed. It can also come part-way:
  // with US-ASCII declared, the declaration is accepted, and the bytes C3 A9 in the text then end
  // the scan under ENCODING. The last entry is one attribute past the 64 that are read.
  const Case cases[] = {
      {"a byte order mark", "\xEF\xBB\xBF<a/>", PlainRule::ENCODING},
      {"UTF-16 with its mark", std::string("\xFF\xFE<\0a\0/\0>\0", 8), PlainRule::ENCODING},
      {"UTF-16 without", std::string("<\0a\0/\0>\0", 6), PlainRule::ENCODING},
      {"another encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><a/>", PlainRule::ENCODING},
      {"another version", "<?xml version='1.1'?><a/>", PlainRule::ENCODING},
      {"a wide byte under US-ASCII", "<?xml version='1.0' encoding='us-ascii'?><a>\xC3\xA9</a>",
       PlainRule::ENCODING},
      {"a DOCTYPE", "<!DOCTYPE a><a/>", PlainRule::DOCTYPE},
      {"a wide element name", "<\xC3\xA9/>", PlainRule::WIDE_NAME},
      {"a wide attribute name", "<a b\xC3\xA9='1'/>", PlainRule::WIDE_NAME},
      {"another entity", "<a>&nbsp;</a>", PlainRule::ENTITY},
      {"65 attributes", manyAttributes(65), PlainRule::MANY_ATTRIBUTES},
  };
  for (const Case& c : cases) expectJudgedAsExpat(c);
}

TEST(PlainScanner, RefusesWhatExpatRefusesByItsRule) {
  // Near misses are told apart by rule. "&#1a;" is malformed and falls under REFERENCE, while
  // "&#65534;" is well formed but names U+FFFE and falls under CHAR_REFERENCE. The reference of
  // twenty nines exceeds 64 bits, so a sum that wrapped round could land on a permitted character.
  // C0 AF and E0 9F BF spell '/' and U+07FF in more bytes than they need. The repeated x has y
  // between its two uses, so comparing neighbours alone would not find it.
  const Case cases[] = {
      {"a NUL", std::string("<a>\0</a>", 8), PlainRule::CHAR},
      {"a control character", "<a>\x01</a>", PlainRule::CHAR},
      {"a form feed in a value", "<a b='\x0C'/>", PlainRule::CHAR},
      {"a lone continuation byte", "<a>\x80</a>", PlainRule::CHAR},
      {"an overlong form", "<a>\xC0\xAF</a>", PlainRule::CHAR},
      {"an overlong of three", "<a>\xE0\x9F\xBF</a>", PlainRule::CHAR},
      {"a surrogate", "<a>\xED\xA0\x80</a>", PlainRule::CHAR},
      {"U+FFFE", "<a>\xEF\xBF\xBE</a>", PlainRule::CHAR},
      {"U+FFFF in a comment", "<a><!--\xEF\xBF\xBF--></a>", PlainRule::CHAR},
      {"past U+10FFFF", "<a>\xF4\x90\x80\x80</a>", PlainRule::CHAR},
      {"a lead without its tail", "<a>\xC3</a>", PlainRule::CHAR},
      {"a name starting with a digit", "<1a/>", PlainRule::NAME},
      {"an end tag's name", "<a></ a>", PlainRule::NAME},
      {"attributes without a space", "<a x='1'y='2'/>", PlainRule::TAG},
      {"an unquoted value", "<a x=1/>", PlainRule::TAG},
      {"no '='", "<a x '1'/>", PlainRule::TAG},
      {"a space in '/>'", "<a / >", PlainRule::TAG},
      {"a duplicate attribute", "<a x='1' y='2' x='3'/>", PlainRule::UNIQUE_ATTRIBUTE},
      {"'<' in a value", "<a x='<'/>", PlainRule::VALUE_LT},
      {"'&' alone", "<a>a & b</a>", PlainRule::REFERENCE},
      {"no ';'", "<a>&amp </a>", PlainRule::REFERENCE},
      {"an upper-case X", "<a>&#X41;</a>", PlainRule::REFERENCE},
      {"hex digits in decimal", "<a>&#1a;</a>", PlainRule::REFERENCE},
      {"no digits", "<a>&#;</a>", PlainRule::REFERENCE},
      {"a reference to NUL", "<a>&#0;</a>", PlainRule::CHAR_REFERENCE},
      {"a reference to a control", "<a x='&#x1F;'/>", PlainRule::CHAR_REFERENCE},
      {"a reference to a surrogate", "<a>&#xD800;</a>", PlainRule::CHAR_REFERENCE},
      {"a reference to U+FFFE", "<a>&#65534;</a>", PlainRule::CHAR_REFERENCE},
      {"a reference past U+10FFFF", "<a>&#x110000;</a>", PlainRule::CHAR_REFERENCE},
      {"a reference far past", "<a>&#99999999999999999999;</a>", PlainRule::CHAR_REFERENCE},
      {"']]>' in text", "<a>x]]>y</a>", PlainRule::CDATA_END},
      {"']]>' after brackets", "<a>]]]></a>", PlainRule::CDATA_END},
      {"'--' in a comment", "<a><!-- a -- b --></a>", PlainRule::COMMENT},
      {"'--->' ending a comment", "<!-- a ---><a/>", PlainRule::COMMENT},
      {"a PI named xml", "<a><?xml version='1.0'?></a>", PlainRule::PI_TARGET},
      {"a declaration not first", " <?xml version='1.0'?><a/>", PlainRule::PI_TARGET},
      {"a PI named XmL", "<?XmL x?><a/>", PlainRule::PI_TARGET},
      {"a target without a space", "<a><?t\"x\"?></a>", PlainRule::PI_TARGET},
      {"a mismatched end tag", "<a><b></a></b>", PlainRule::TAG_MATCH},
      {"an empty document", "", PlainRule::ONE_ROOT},
      {"white space only", " \n", PlainRule::ONE_ROOT},
      {"two roots", "<a/><b/>", PlainRule::ONE_ROOT},
      {"text before the root", "x<a/>", PlainRule::ONE_ROOT},
      {"text after the root", "<a/>x", PlainRule::ONE_ROOT},
      {"a reference after the root", "<a/>&amp;", PlainRule::ONE_ROOT},
      {"an open root", "<a>text", PlainRule::UNFINISHED},
      {"an unclosed start tag", "<a x='1'", PlainRule::UNFINISHED},
      {"an unclosed CDATA section", "<a><![CDATA[x]]</a>", PlainRule::UNFINISHED},
      {"an unclosed comment", "<a/><!-- x", PlainRule::UNFINISHED},
  };
  for (const Case& c : cases) expectJudgedAsExpat(c);
}

// A piece is judged as the same bytes inside an element that holds nothing else.
void expectPieceJudgedAsExpat(const Case& c) {
  SCOPED_TRACE(c.what);
  ScannerEvents scanned;
  const PlainRule rule = ztxml::scanPlainPiece(c.document, scanned);
  EXPECT_STREQ(ztxml::plainRuleName(rule), ztxml::plainRuleName(c.rule));
  // The parser needs a single root, so the piece gets an element around it. The scanner is given
  // the bare piece.
  Parsed parsed = parse("<around>" + c.document + "</around>");
  if (rule == PlainRule::READ) {
    // Fatal checks, because the slice below needs at least two lines: with fewer, begin() + 1
    // would lie past end() - 1.
    ASSERT_TRUE(parsed.read);
    ASSERT_GE(parsed.lines.size(), 2u);
    // Drops the first and last lines, which belong to the start and end tags of <around>. The
    // scanner never saw those tags.
    const std::vector<std::string> inside(parsed.lines.begin() + 1, parsed.lines.end() - 1);
    EXPECT_EQ(scanned.lines, inside);
  } else if (refusedByExpat(rule)) {
    EXPECT_FALSE(parsed.read);
  }
}

TEST(PlainScanner, ReadsPiecesOfContent) {
  // The verdicts differ from a whole document's where the surroundings matter. Empty input is READ
  // here but ONE_ROOT there. An end tag with no element of the piece open is PIECE_END, as in
  // "<a/></DATA>", while "<a></b>" has one open and is TAG_MATCH. A declaration is refused even at
  // the very start, since a piece does not begin the document. The cut character is the first two
  // bytes of a three-byte one.
  const Case cases[] = {
      {"nothing", "", PlainRule::READ},
      {"rows",
       "\n  <OBJECT Class='A' Id='1'>\n    <![CDATA[x|y]]>\n  </OBJECT>\n"
       "  <OBJECT Class='A' Id='2'>a&amp;b</OBJECT>",
       PlainRule::READ},
      {"text, comments and PIs", "t <!-- c --> u <?p?>", PlainRule::READ},
      {"an element left open", "<OBJECT>", PlainRule::UNFINISHED},
      {"the end of the element around", "<a/></DATA><DATA>", PlainRule::PIECE_END},
      {"a mismatched end tag", "<a></b>", PlainRule::TAG_MATCH},
      {"a declaration", "<?xml version='1.0'?>", PlainRule::PI_TARGET},
      {"']]>' in text", "]]>", PlainRule::CDATA_END},
      {"a cut comment", "<!-- x", PlainRule::UNFINISHED},
      {"a cut CDATA section", "<![CDATA[x]]", PlainRule::UNFINISHED},
      {"a cut tag", "<a x='1", PlainRule::UNFINISHED},
      {"a cut character", "\xE2\x82", PlainRule::CHAR},
  };
  for (const Case& c : cases) expectPieceJudgedAsExpat(c);
}

// Views lie in the document unless something had to be replaced.
TEST(PlainScanner, HandsOutViewsIntoTheDocument) {
  struct Views : ztxml::PlainScanClient {
    // Has to be set before the scan, since note() dereferences it on each call.
    const std::string* document;
    std::vector<bool> inside;
    void note(std::string_view view) {
      // True only when the view lies wholly between the document's first byte and its end. Only
      // this answer is stored, not the view, so no view is used once its callback has returned.
      inside.push_back(view.data() >= document->data() &&
                       view.data() + view.size() <= document->data() + document->size());
    }
    void startElement(std::string_view name, const PlainAttribute* attributes,
                      std::size_t count) override {
      note(name);
      for (std::size_t i = 0; i < count; ++i) note(attributes[i].value);
    }
    // End tags add no entry, so the expected list below has none for "</a>".
    void endElement(std::string_view) override {}
    void text(std::string_view text) override { note(text); }
    void cdata(std::string_view content) override { note(content); }
  };
  // In order of the calls: the name a and the value of x are views into the document. The value of
  // y is not, as "&amp;" becomes '&', nor is that of z, whose tab becomes a space. "row" and
  // "kept" are views again, and the last section is not, because its CR LF becomes a single line
  // feed.
  const std::string document =
      "<a x='plain' y='a&amp;b' z='t\tu'>row<![CDATA[kept]]><![CDATA[c\r\nd]]></a>";
  Views views;
  views.document = &document;
  ASSERT_EQ(ztxml::scanPlainDocument(document, views), PlainRule::READ);
  EXPECT_EQ(views.inside, (std::vector<bool>{true, true, false, false, true, true, false}));
}

}  // namespace
