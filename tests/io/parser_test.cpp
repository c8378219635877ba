#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ZtException.h"
#include "foundation/ZtNamedValuePairs.h"
#include "io/XMLAttributeViews.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "io/ZtXMLPieces_p.h"
#include "tests/io/expat_text.h"
#include "tests/io/io_test_support.h"
#include "tests/support/small_stack.h"

namespace {

// Writes every callback into one line: <name k=v> </name> [text] {cdata} (comment).
class Recorder : public ZtXMLParserClient {
 public:
  std::string events;
  std::vector<const RWEString*> elementNames;
  std::vector<const RWEString*> attributeNames;

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    elementNames.push_back(&name);
    events += "<" + name.std();
    for (int i = 0; i < attributes.entries(); ++i) {
      attributeNames.push_back(&attributes.name(i));
      events += " " + attributes.name(i).std() + "=" + attributes.value(i).std();
    }
    events += ">";
  }
  void endElement(const RWEString& name) override { events += "</" + name.std() + ">"; }
  void text(const RWEString& data) override { events += "[" + data.std() + "]"; }
  void CData(const RWEString& data) override { events += "{" + data.std() + "}"; }
  void comment(const RWEString& data) override { events += "(" + data.std() + ")"; }
};

// Takes the attributes as views and writes them as Recorder does; notes
// where pairs() disagrees with them and every call of the other form.
class ViewRecorder : public Recorder {
 public:
  int pairsCalls = 0;
  bool pairsAgree = true;

  void startElement(const RWEString&, const ZtNamedValuePairs&) override { ++pairsCalls; }
  void startElementViews(const RWEString& name,
                         const ztxml::XMLAttributeViews& attributes) override {
    events += "<" + name.std();
    const ZtNamedValuePairs& pairs = attributes.pairs();
    pairsAgree = pairsAgree && pairs.entries() == attributes.entries();
    for (int i = 0; i < attributes.entries(); ++i) {
      attributeNames.push_back(&attributes.name(i));
      events += " " + attributes.name(i).std() + "=" + std::string(attributes.value(i));
      pairsAgree = pairsAgree && i < pairs.entries() && &pairs.name(i) == &attributes.name(i) &&
                   pairs.value(i).std() == attributes.value(i);
    }
    events += ">";
  }
};

struct Outcome {
  int ok;
  std::string events;
  std::string error;
};

// Feeds doc to client whole (piece 0) or in pieces of the given size,
// stopping at the first failure.
Outcome parseInto(Recorder& client, const std::string& doc, std::size_t piece, int flags) {
  ZtXMLParser parser(client, flags);
  int ok = 1;
  if (piece == 0) {
    ok = parser.parse(RWEString(doc), 1);
  } else {
    for (std::size_t at = 0; ok && at < doc.size(); at += piece) {
      ok = parser.parse(RWEString(doc.substr(at, piece)), 0);
    }
    if (ok) ok = parser.parse(RWEString(), 1);
  }
  return {ok, client.events, ok ? "" : parser.errorMessage().std()};
}

Outcome parseInPieces(const std::string& doc, std::size_t piece, int flags = 7) {
  Recorder client;
  return parseInto(client, doc, piece, flags);
}

TEST(ZtXMLParser, ReadsAStreamInPieces) {
  const std::string doc = "<a x='1'>one <b/> two &amp; three<![CDATA[ c ]]></a>";
  const Outcome whole = parseInPieces(doc, 0);
  for (const std::size_t piece : {1, 3, 7, 4096}) {
    SCOPED_TRACE(piece);
    Recorder client;
    ZtXMLParser parser(client, 7);
    std::istringstream in(doc);
    EXPECT_EQ(parser.parse(in, piece), 1);
    EXPECT_EQ(client.events, whole.events);
  }
  Recorder client;
  ZtXMLParser parser(client, 7);
  std::istringstream in("<a>");
  EXPECT_EQ(parser.parse(in, 2), 0);  // the final piece finds the document unfinished
}

TEST(ZtXMLParser, ReportsWhatTheFlagsAskFor) {
  const std::string doc =
      "<a x='1' y='2'>  one  two \n three<b/><![CDATA[ c ]]><!--m-->x &amp; y<![CDATA[]]></a>";
  struct Case {
    int flags;
    const char* events;
  };
  const Case cases[] = {
      {7, "<a x=1 y=2>[one  two][three]<b></b>{ c }(m)[x][&][y]{}</a>"},
      {1, "<a x=1 y=2><b></b></a>"},
      {2, "[one  two][three][c](m)[x][&][y]"},
      {2 | 8, "[  one  two ][\n][ three][ c ](m)[x ][&][ y]"},
      {4, "{}(m){}"},
      {1 | 4, "<a x=1 y=2><b></b>{}(m){}</a>"},
      {16, "(m)"},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const Outcome got = parseInPieces(doc, 0, c.flags);
    EXPECT_EQ(got.ok, 1);
    EXPECT_EQ(got.events, c.events);
  }
}

// s n times over.
template <class String>
String repeated(const String& s, int n) {
  String out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string times(const std::string& s, int n) { return repeated(s, n); }
std::u16string times16(const std::u16string& s, int n) { return repeated(s, n); }

TEST(ZtXMLParser, ReportsTheSamePiecesHoweverTheInputIsCut) {
  struct Case {
    std::string doc;
    std::string events;
  };
  // Runs of text longer than expat's buffers, which it reports in several
  // pieces when it converts them (and wherever its input ends): one piece.
  const std::u16string wide = u"\u013C \U0001F600 ";
  const std::string wideUtf8 = "\xC4\xBC \xF0\x9F\x98\x80 ";
  const std::string wideRun = times(wideUtf8, 700);
  // In UTF-16 a 0x3C byte is also half of other characters: U+013C is 3C 01
  // in little-endian order, U+3C00 is 3C 00 in big-endian order.
  const Case cases[] = {
      {"<a>hello world</a>", "<a>[hello world]</a>"},
      {"<r><ab/><ac k='1'/><abc/><a/></r>", "<r><ab></ab><ac k=1></ac><abc></abc><a></a></r>"},
      {"<a>x]]<b/>y]</a>", "<a>[x]]]<b></b>[y]]</a>"},
      {"<a>line\r\nnext\rlast</a>", "<a>[line][next][last]</a>"},
      {"<a>caf\xC3\xA9 &#233;&lt;</a>", "<a>[caf\xC3\xA9][\xC3\xA9][<]</a>"},
      {"<a><![CDATA[ x < y ]]> ]]&gt; <![CDATA[]]]]><![CDATA[>]]></a>",
       "<a>{ x < y }[]]][>]{]]}{>}</a>"},
      {"<?xml version='1.0'?>\n<!-- a < b --><a t='&lt;'>t<?pi x<y?>u</a>",
       "( a < b )<a t=<>[t][u]</a>"},
      {"<?xml version='1.0' encoding='ZT-WINDOWS'?><a>\x80 \xE9</a>",
       "<a>[\xE2\x82\xAC \xC3\xA9]</a>"},
      {utf16(u"<a>x \u013C y\u013C<b/>\u013C z</a>", true, false),
       "<a>[x \xC4\xBC y\xC4\xBC]<b></b>[\xC4\xBC z]</a>"},
      {utf16(u"<a>x \u013C y</a>", true, true), "<a>[x \xC4\xBC y]</a>"},
      {utf16(u"<a>x \u3C00 y<b/>\u3C3C z</a>", false, false),
       "<a>[x \xE3\xB0\x80 y]<b></b>[\xE3\xB0\xBC z]</a>"},
      {utf16(u"<a>x \u3C00 y</a>", false, true), "<a>[x \xE3\xB0\x80 y]</a>"},
      // Without a mark and with white space first: told by the zero byte alone.
      {utf16(u" <a>x \u013C y</a>", true, false), "<a>[x \xC4\xBC y]</a>"},
      {utf16(u" <a>x \u3C00 y</a>", false, false), "<a>[x \xE3\xB0\x80 y]</a>"},
      // An entity's text stands alone, as a reference does.
      {"<!DOCTYPE a [<!ENTITY e 'in side'>]><a>x &e; y&e;z&e;</a>",
       "<a>[x][in side][y][in side][z][in side]</a>"},
      {"<a> " + times("ab c", 3000) + " </a>", "<a>[" + times("ab c", 3000) + "]</a>"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><a>" + times("\xE9 ", 3000) + "\n</a>",
       "<a>[" + times("\xC3\xA9 ", 2999) + "\xC3\xA9]</a>"},
      {"<?xml version='1.0' encoding='ZT-WINDOWS'?><a>x" + times("\x80 ", 3000) + "&amp;</a>",
       "<a>[x" + times("\xE2\x82\xAC ", 2999) + "\xE2\x82\xAC][&]</a>"},
      {utf16(u"<a>" + times16(wide, 700) + u"</a>", true, false),
       "<a>[" + wideRun.substr(0, wideRun.size() - 1) + "]</a>"},
      {utf16(u"<a>" + times16(wide, 700) + u"</a>", false, true),
       "<a>[" + wideRun.substr(0, wideRun.size() - 1) + "]</a>"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {0, 1, 2, 3, 5, 7, 64}) {
      SCOPED_TRACE(c.doc.substr(0, 80) + " in pieces of " + std::to_string(piece));
      const Outcome got = parseInPieces(c.doc, piece);
      EXPECT_EQ(got.ok, 1) << got.error;
      EXPECT_EQ(got.events, c.events);
    }
  }
}

// A CDATA section's content that reaches the client through text comes in
// the same pieces however the input is cut, whatever else is asked for:
// inside a section '<' and '&' are characters, and only line ends stand
// alone. Each document is read whole and in two pieces cut at every byte.
TEST(ZtXMLParser, CDataThroughTextComesInTheSamePiecesWhereverTheInputIsCut) {
  struct Bounds : Recorder {
    void startCData() override { events += "<!["; }
    void endCData() override { events += "]]>"; }
    void processingInstruction(const RWEString& target, const RWEString& data) override {
      events += "?(" + target.std() + "|" + data.std() + ")";
    }
    void entityReference(const RWEString& name) override { events += "&" + name.std() + ";"; }
  };
  const auto read = [](const std::string& doc, int flags, std::size_t cut) {
    Bounds client;
    ZtXMLParser parser(client, flags);
    int ok = parser.parse(std::string_view(doc.data(), cut), 0);
    if (ok) ok = parser.parse(std::string_view(doc.data() + cut, doc.size() - cut), 1);
    return Outcome{ok, client.events, ok ? "" : parser.errorMessage().std()};
  };
  const int E = ZtXMLParser::ELEMENTS, T = ZtXMLParser::TEXT, C = ZtXMLParser::CDATA,
            U = ZtXMLParser::UNTRIMMED, B = ZtXMLParser::CDATA_BOUNDS, M = ZtXMLParser::COMMENTS;
  const int everything = E | T | C | U | M | ZtXMLParser::INSTRUCTIONS | ZtXMLParser::PROLOG |
                         ZtXMLParser::REFERENCES | B;
  const int flagSets[] = {E | T,     E | T | U,     E | T | B, E | T | U | B,   T | M,
                          E | T | C, E | T | C | B, C | B,     everything & ~C, everything};
  const std::string docs[] = {
      "<r><![CDATA[a <b]]></r>",
      "<r>x <![CDATA[ a &amp; <b> & c ]]> y</r>",
      "<r><![CDATA[a\r\n <b\n& c]]]]><![CDATA[>]]><!-- c --></r>",
      "<r><![CDATA[]]><![CDATA[<]]>&amp;<![CDATA[ ]] > ]]></r>",
      "<?xml version='1.0' encoding='ISO-8859-1'?><r><![CDATA[\xE9 <\xE9& ]]>\xE9</r>",
      "<r><![CDATA[a <b</r>",  // unclosed: the same error wherever cut
      // More than expat's conversion buffer holds, in one token of a section.
      "<?xml version='1.0' encoding='ISO-8859-1'?><r><![CDATA[" + std::string(1100, '\xE9') +
          "]]></r>",
  };
  // The first document whole, as every cut must give it.
  EXPECT_EQ(read(docs[0], E | T, docs[0].size()).events, "<r>[a <b]</r>");
  EXPECT_EQ(read(docs[0], E | T | U | B, docs[0].size()).events, "<r><![[a <b]]]></r>");
  for (const std::string& doc : docs) {
    for (const int flags : flagSets) {
      const Outcome whole = read(doc, flags, doc.size());
      for (std::size_t cut = 0; cut < doc.size(); ++cut) {
        SCOPED_TRACE(doc + " with flags " + std::to_string(flags) + " cut at " +
                     std::to_string(cut));
        const Outcome got = read(doc, flags, cut);
        EXPECT_EQ(got.ok, whole.ok);
        EXPECT_EQ(got.events, whole.events);
        EXPECT_EQ(got.error, whole.error);
      }
    }
  }
}

// What expat makes of a surrogate lead that no trail follows differs between
// its releases (some take the next unit as the trail, whatever it is; later
// ones refuse the document there); either way the pieces read as the whole.
TEST(ZtXMLParser, Utf16SurrogateLeadsReadTheSameInPieces) {
  for (int leads : {1, 2, 3}) {
    std::u16string text = u"<a>x ";
    text.append(static_cast<std::size_t>(leads), static_cast<char16_t>(0xDADA));
    text += u"<b/>y z</a>";
    for (bool littleEndian : {true, false}) {
      const std::string doc = utf16(text, littleEndian, false);
      const Outcome whole = parseInPieces(doc, 0);
      for (std::size_t piece : {1, 2, 3, 5, 7}) {
        SCOPED_TRACE(std::to_string(leads) + " leads, pieces of " + std::to_string(piece));
        const Outcome cut = parseInPieces(doc, piece);
        EXPECT_EQ(cut.ok, whole.ok);
        EXPECT_EQ(cut.events, whole.events);
        EXPECT_EQ(cut.error, whole.error);
      }
    }
  }
}

// Untrimmed text of a long run comes in bounded pieces, cut at the same
// places however the document is cut, so a streaming client never holds a
// whole run.
TEST(ZtXMLParser, UntrimmedLongRunsComeInBoundedPiecesCutAlike) {
  class Texts : public ZtXMLParserClient {
   public:
    std::vector<std::string> pieces;
    void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
    void endElement(const RWEString&) override {}
    void text(const RWEString& data) override { pieces.push_back(data.std()); }
  };
  const std::string run = " " + times("caf\xC3\xA9 \xE2\x82\xAC ", 300000);
  const std::string doc = "<a>" + run + "</a>";
  std::vector<std::string> whole;
  for (std::size_t piece :
       {std::size_t{0}, std::size_t{3}, std::size_t{4096}, std::size_t{65537}}) {
    SCOPED_TRACE(piece);
    Texts client;
    ZtXMLParser parser(client, ZtXMLParser::TEXT | ZtXMLParser::UNTRIMMED);
    int ok = 1;
    for (std::size_t at = 0; ok && piece != 0 && at < doc.size(); at += piece) {
      ok = parser.parse(RWEString(doc.substr(at, piece)), 0);
    }
    ok = ok && parser.parse(piece == 0 ? RWEString(doc) : RWEString(), 1);
    ASSERT_EQ(ok, 1);
    std::string joined;
    for (const std::string& p : client.pieces) {
      EXPECT_LE(p.size(), std::size_t{1} << 20);
      joined += p;
    }
    EXPECT_EQ(joined, run);
    EXPECT_GT(client.pieces.size(), 1u);
    if (piece == 0) whole = client.pieces;
    EXPECT_EQ(client.pieces, whole);
  }
}

TEST(ZtXMLParser, BadInputFailsWithExpatsMessageAndLine) {
  std::string laughs = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY l0 'lol'>";
  for (int i = 1; i <= 9; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " '";
    for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "'>";
  }
  laughs += "]><l>&l9;</l>";
  // Codes and lines as expectExpatMessage takes them.
  struct Case {
    std::string doc;
    XML_Error code;
    int line;
    const char* detail = "";  // what follows expat's text
  };
  const Case cases[] = {
      {"", XML_ERROR_NO_ELEMENTS, 1},
      {"<a>\n<b>text", XML_ERROR_NO_ELEMENTS, 2},
      {"<a", XML_ERROR_UNCLOSED_TOKEN, 1},
      {"<a>\n<b>\n</a>", XML_ERROR_TAG_MISMATCH, 3},
      {"<a/>\n<b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 2},
      {"<a>&nope;</a>", XML_ERROR_UNDEFINED_ENTITY, 1},
      {std::string("<a>\0</a>", 8), XML_ERROR_NONE, 1},
      {"<?xml version='1.0' encoding='KLINGON'?><a/>", XML_ERROR_UNKNOWN_ENCODING, 1,
       " (no encoding called KLINGON is known)"},
      {"<?xml version='1.0' encoding='zt-windows'?><a/>", XML_ERROR_UNKNOWN_ENCODING, 1,
       " (no encoding called zt-windows is known)"},
      {"<?xml version='1.0' encoding='ZT-RAW8'?>\n<a>\x80</a>", XML_ERROR_NONE, 2},
      {"<?xml version='1.0' encoding='ZT-WINDOWS'?><a>\x81</a>", XML_ERROR_NONE, 1},
      {"<?xml version='1.0' encoding='ZT-WINDOWS-0'?><a>\x8D</a>", XML_ERROR_NONE, 1},
      {"<?xml version='1.0' encoding='ZT-RAW8'?><a>\x7F</a>", XML_ERROR_NONE, 1},
      {"<?xml version='1.0' encoding='ZT-WINDOWS'?><a>\x7F</a>", XML_ERROR_NONE, 1},
      {"<?xml version='1.0' encoding='ZT-WINDOWS-0'?><a>\x7F</a>", XML_ERROR_NONE, 1},
      {laughs, XML_ERROR_AMPLIFICATION_LIMIT_BREACH, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(c.doc.substr(0, 60) + " in pieces of " + std::to_string(piece));
      const Outcome got = parseInPieces(c.doc, piece);
      EXPECT_EQ(got.ok, 0);
      expectExpatMessage(got.error, c.code, c.line, c.detail);
    }
  }
}

TEST(ZtXMLParser, TakesNoInputAfterTheLastPieceOrAnError) {
  Recorder client;
  // Without an error expat has no text, so the message is the line alone.
  ZtXMLParser fine(client, 7);
  EXPECT_EQ(fine.errorMessage(), " at line 1");
  ASSERT_EQ(fine.parse("<a>\n</a>", 1), 1);
  EXPECT_EQ(fine.errorMessage(), " at line 2");

  ZtXMLParser done(client, 7);
  ASSERT_EQ(done.parse("<a/>", 1), 1);
  EXPECT_EQ(done.parse("<b/>", 1), 0);
  EXPECT_EQ(done.errorMessage().std(), expatMessage(XML_ERROR_FINISHED, 1));

  // Whether expat sees the error in the first piece or the next is its own
  // affair; from then on every piece is refused and the error stays.
  ZtXMLParser failed(client, 7);
  if (failed.parse("<a></b>", 0) == 1) {
    EXPECT_EQ(failed.parse("<c/>", 0), 0);
  }
  EXPECT_EQ(failed.parse("text without markup", 0), 0);
  EXPECT_EQ(failed.parse("", 1), 0);
  EXPECT_EQ(failed.errorMessage().std(), expatMessage(XML_ERROR_TAG_MISMATCH, 1));
}

TEST(ZtXMLParser, InternsEachNameOnceAcrossThousandsOfNames) {
  // More distinct names than the sets' initial buckets, each used twice at
  // different depths, so expat hands them over from different buffers.
  const int kNames = 5000;
  std::string doc = "<r>";
  for (int i = 0; i < kNames; ++i)
    doc += "<n" + std::to_string(i) + " a" + std::to_string(i % 7) + "='v'/>";
  for (int i = 0; i < kNames; ++i) {
    doc += "<w><n" + std::to_string(i) + " a" + std::to_string(i % 7) + "='v'/></w>";
  }
  doc += "</r>";
  Recorder client;
  ZtXMLParser parser(client, 1);
  ASSERT_EQ(parser.parse(RWEString(doc), 1), 1);
  ASSERT_EQ(client.elementNames.size(), 1u + 3u * kNames);
  for (int i = 0; i < kNames; ++i) {
    const RWEString* first = client.elementNames[1 + i];
    const RWEString* again = client.elementNames[1 + kNames + 2 * i + 1];
    ASSERT_EQ(*first, RWEString("n" + std::to_string(i)));
    ASSERT_EQ(first, again) << i;
    ASSERT_EQ(client.attributeNames[i], client.attributeNames[kNames + i]);
  }
  std::vector<const RWEString*> distinct(client.attributeNames);
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 7);
}

TEST(ZtXMLParser, TransientNamesReadAlikeAndKeepNoName) {
  const char* const docs[] = {
      "<r a='1' b='2'><n0 x='1' y='2' z='3'/><n1/><n0 x='4'/>t</r>",
      // More attributes than any element before, the names then folded.
      "<?xml version='1.0' encoding='ZT-WINDOWS-0'?>"
      "<\x83oo t='\x93q\x94' a='1'><b c='1' d='2' e='3' f='4' g='5'/></\x83oo>",
  };
  const int transient = ZtXMLParser::TREE_READING | ZtXMLParser::TRANSIENT_NAMES;
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    for (const std::size_t piece : {0, 1}) {
      const Outcome interned = parseInPieces(doc, piece);
      const Outcome got = parseInPieces(doc, piece, transient);
      EXPECT_EQ(got.ok, 1) << got.error;
      EXPECT_EQ(got.events, interned.events);
    }
  }
  // The names come in a few strings of the parser's, reused, however many
  // distinct names the document has.
  const int kNames = 1000;
  std::string doc = "<r>";
  for (int i = 0; i < kNames; ++i) doc += "<n" + std::to_string(i) + " a='1'/>";
  doc += "</r>";
  Recorder client;
  ZtXMLParser parser(client, transient);
  ASSERT_EQ(parser.parse(RWEString(doc), 1), 1);
  ASSERT_EQ(client.elementNames.size(), 1u + kNames);
  std::vector<const RWEString*> strings(client.elementNames);
  std::sort(strings.begin(), strings.end());
  const std::ptrdiff_t kFew = 16;
  EXPECT_LE(std::unique(strings.begin(), strings.end()) - strings.begin(), kFew);
}

// A client that takes the attributes as views gets what one that takes
// ZtNamedValuePairs gets, and that one (Recorder overrides only that form)
// gets everything it always got: the same names, normalized and converted
// values, and the defaults of the DTD.
TEST(ZtXMLParser, AttributeViewsCarryWhatThePairsCarry) {
  // Longer than the parser keeps a converted value's storage, and then
  // followed by tags that reuse it.
  const std::string longValue = times("\x93q", 600000);
  const std::string longFolded = times("\"q", 600000);
  struct Case {
    std::string doc;
    std::string events;
  };
  const Case cases[] = {
      {"<r a='1' b=' x\ty\n'><n x='&lt;&amp;' y=''/><n z='&#x20AC;'/>t</r>",
       "<r a=1 b= x y ><n x=<& y=></n><n z=\xE2\x82\xAC></n>[t]</r>"},
      {"<!DOCTYPE r [<!ATTLIST r d CDATA 'dv' e CDATA #IMPLIED>]><r a='1'/>", "<r a=1 d=dv></r>"},
      {"<?xml version='1.0' encoding='ZT-WINDOWS-0'?>"
       "<\x83oo t='\x93q\x94' a='1'><b c='\x83' d='\x80' e='3' f='4' g='5'/></\x83oo>",
       "<foo t=\"q\" a=1><b c=f d=\xE2\x82\xAC e=3 f=4 g=5></b></foo>"},
      {"<?xml version='1.0' encoding='ZT-WINDOWS-0'?><r a='" + longValue +
           "' b='\x83'><n a='\x93' b='x'/></r>",
       "<r a=" + longFolded + " b=f><n a=\" b=x></n></r>"},
  };
  const int flagSets[] = {ZtXMLParser::TREE_READING,
                          ZtXMLParser::TREE_READING | ZtXMLParser::TRANSIENT_NAMES};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.substr(0, 80));
    for (const int flags : flagSets) {
      for (const std::size_t piece : {0, 7}) {
        SCOPED_TRACE(flags * 100 + static_cast<int>(piece));
        const Outcome pairs = parseInPieces(c.doc, piece, flags);
        EXPECT_EQ(pairs.ok, 1) << pairs.error;
        EXPECT_TRUE(pairs.events == c.events) << pairs.events.substr(0, 200);
        ViewRecorder client;
        const Outcome views = parseInto(client, c.doc, piece, flags);
        EXPECT_EQ(views.ok, 1) << views.error;
        EXPECT_TRUE(views.events == c.events) << views.events.substr(0, 200);
        EXPECT_EQ(client.pairsCalls, 0);
        EXPECT_TRUE(client.pairsAgree);
      }
    }
  }
}

// While an encoding is forced the views hold the values translated, as the
// pairs do; each case in a fresh process, as the switch is read at load.
TEST(ZtXMLParser, AttributeViewsHoldTranslatedValuesUnderAForcedEncoding) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string longValue = times("\xE9\x93", 600000);
  const std::string longTranslated = times("\xE9\"", 600000);
  struct Case {
    const char* encoding;
    std::string doc;
    std::string events;  // in ISO-8859-1
  };
  const Case cases[] = {
      {"ISO-8859-1", "<a t='\xE9' u='&#xE9;x'/>", "<a t=\xE9 u=\xE9x></a>"},
      {"ZT-WINDOWS", "<a t='\xE9\x93' u='x'/>", "<a t=\xE9\" u=x></a>"},
      {"ZT-WINDOWS-0",
       "<\x83oo \x9A"
       "a='\x83'/>",
       "<foo sa=f></foo>"},
      {"ZT-WINDOWS", "<r a='" + longValue + "'><n a='\x93' b='\xE9'/></r>",
       "<r a=" + longTranslated + "><n a=\" b=\xE9></n></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.substr(0, 80));
    setenv("ZT_XML_ENCODING", c.encoding, 1);
    EXPECT_EXIT(
        {
          bool same = true;
          for (const std::size_t piece : {0, 7}) {
            ViewRecorder client;
            const Outcome views = parseInto(client, c.doc, piece, ZtXMLParser::TREE_READING);
            const Outcome pairs = parseInPieces(c.doc, piece, ZtXMLParser::TREE_READING);
            same = same && views.ok && views.events == c.events && pairs.ok &&
                   pairs.events == c.events && client.pairsCalls == 0 && client.pairsAgree;
            if (!same) std::fprintf(stderr, "got '%s'\n", views.events.substr(0, 200).c_str());
          }
          std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  unsetenv("ZT_XML_ENCODING");
}

// Throws from the nth callback of one kind.
class Thrower : public Recorder {
 public:
  Thrower(char kind, bool badAlloc) : kind_(kind), badAlloc_(badAlloc) {}
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    maybeThrow('<');
    Recorder::startElement(name, attributes);
  }
  void endElement(const RWEString& name) override {
    maybeThrow('/');
    Recorder::endElement(name);
  }
  void text(const RWEString& data) override {
    maybeThrow('[');
    Recorder::text(data);
  }
  void CData(const RWEString& data) override {
    maybeThrow('{');
    Recorder::CData(data);
  }
  void comment(const RWEString& data) override {
    maybeThrow('(');
    Recorder::comment(data);
  }

 private:
  void maybeThrow(char kind) {
    if (kind != kind_ || ++seen_ < 2) return;
    if (badAlloc_) throw std::bad_alloc();
    throw ZtException("client gave up");
  }
  char kind_;
  bool badAlloc_;
  int seen_ = 0;
};

TEST(ZtXMLParser, CallbackExceptionsLeaveParseAndStopIt) {
  const std::string doc =
      "<a><b k='v'>t<![CDATA[c]]><!--m--></b><b k='v'>t<![CDATA[c]]><!--m--></b></a>";
  struct Case {
    char kind;
    const char* before;  // what the client saw before it threw
  };
  const Case cases[] = {
      {'<', "<a>"},
      {'/', "<a><b k=v>[t]{c}(m)</b><b k=v>[t]{c}(m)"},
      {'[', "<a><b k=v>[t]{c}(m)</b><b k=v>"},
      {'{', "<a><b k=v>[t]{c}(m)</b><b k=v>[t]"},
      {'(', "<a><b k=v>[t]{c}(m)</b><b k=v>[t]{c}"},
  };
  for (const Case& c : cases) {
    for (bool badAlloc : {false, true}) {
      SCOPED_TRACE(std::string(1, c.kind) + (badAlloc ? " bad_alloc" : " ZtException"));
      Thrower client(c.kind, badAlloc);
      ZtXMLParser parser(client, 7);
      if (badAlloc) {
        EXPECT_THROW(parser.parse(RWEString(doc), 1), std::bad_alloc);
      } else {
        try {
          parser.parse(RWEString(doc), 1);
          ADD_FAILURE() << "no exception";
        } catch (const ZtException& e) {
          EXPECT_STREQ(e.why(), "client gave up");
        }
      }
      EXPECT_EQ(client.events, c.before);
      EXPECT_EQ(parser.parse("<more/>", 1), 0);
    }
  }
}

TEST(ZtXMLParser, DeepNestingNeedsNoDeepStack) {
  class Depth : public ZtXMLParserClient {
   public:
    std::size_t depth = 0, deepest = 0;
    void startElement(const RWEString&, const ZtNamedValuePairs&) override {
      deepest = std::max(deepest, ++depth);
    }
    void endElement(const RWEString&) override { --depth; }
  };
  std::string open, close;
  for (std::size_t i = 0; i < kDeepLevels; ++i) open += "<a>";
  for (std::size_t i = 0; i < kDeepLevels; ++i) close += "</a>";
  onSmallStack([&] {
    Depth closed;
    ZtXMLParser whole(closed, 1);
    EXPECT_EQ(whole.parse(RWEString(open + close), 1), 1);
    EXPECT_EQ(closed.deepest, kDeepLevels);
    EXPECT_EQ(closed.depth, 0u);

    Depth unclosed;
    ZtXMLParser truncated(unclosed, 1);
    EXPECT_EQ(truncated.parse(RWEString(open), 1), 0);
    EXPECT_EQ(truncated.errorMessage().std(), expatMessage(XML_ERROR_NO_ELEMENTS, 1));
  });
}

TEST(ZtXMLParser, ReadsTheFamilyEncodingsADocumentDeclares) {
  struct Case {
    const char* doc;
    const char* events;  // UTF-8, as expat reports it
  };
  const Case cases[] = {
      {"<?xml version='1.0' encoding='ZT-WINDOWS'?><a t='\x93q\x94'>\x80\x99\x83</a>",
       "<a t=\xE2\x80\x9Cq\xE2\x80\x9D>[\xE2\x82\xAC\xE2\x84\xA2\xC6\x92]</a>"},
      {"<?xml version='1.0' encoding='ZT-RAW8'?><a>\xE9\xFF\xA0</a>",
       "<a>[\xC3\xA9\xC3\xBF\xC2\xA0]</a>"},
      // The fourteen stand-ins come out as ASCII wherever they are; the other
      // code page positions keep their characters.
      {"<?xml version='1.0' encoding='ZT-WINDOWS-0'?>"
       "<\x83oo t='\x93q\x94'>\x91x\x92 \x96\x97 \x8E\x9A\x9E\x9F \x98\x95\x9B"
       "<![CDATA[\x93]]><!--\x92-->\x80\x99\x8A</\x83oo>",
       "<foo t=\"q\">[`x' -- ZszY ~*']{\"}(')[\xE2\x82\xAC\xE2\x84\xA2\xC5\xA0]</foo>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    const Outcome got = parseInPieces(c.doc, 0);
    EXPECT_EQ(got.ok, 1) << got.error;
    EXPECT_EQ(got.events, c.events);
  }
}

TEST(ZtXMLParser, FeedsLongInputInPiecesOfTheLargestLength) {
  // The same cutting as for strings beyond INT_MAX, with small pieces.
  const std::string doc = "<r><a k='v'>some text</a><b/>x<![CDATA[ < ]]>tail text</r>";
  for (std::size_t maxPiece : {1, 4, 9, 30}) {
    SCOPED_TRACE(maxPiece);
    std::vector<std::string> pieces;
    std::vector<int> finals;
    feedInPieces(doc.data(), doc.size(), 1, maxPiece, [&](const char* p, int n, int isFinal) {
      pieces.emplace_back(p, static_cast<std::size_t>(n));
      finals.push_back(isFinal);
      return true;
    });
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      joined += pieces[i];
      EXPECT_EQ(pieces[i].size(),
                i + 1 < pieces.size() ? maxPiece : (doc.size() - 1) % maxPiece + 1);
      EXPECT_EQ(finals[i], i + 1 == pieces.size() ? 1 : 0);
    }
    EXPECT_EQ(joined, doc);

    Recorder client;
    ZtXMLParser parser(client, 7);
    EXPECT_EQ(feedInPieces(doc.data(), doc.size(), 1, maxPiece,
                           [&](const char* p, int n, int isFinal) {
                             return parser.parse(RWEString(p, static_cast<std::size_t>(n)),
                                                 isFinal) == 1;
                           }),
              1);
    EXPECT_EQ(client.events, "<r><a k=v>[some text]</a><b></b>[x]{ < }[tail text]</r>");
  }
  int calls = 0;
  EXPECT_EQ(feedInPieces(doc.data(), doc.size(), 1, 4,
                         [&](const char*, int, int) { return ++calls < 3; }),
            0);
  EXPECT_EQ(calls, 3);
}

// The switches are read when the library is loaded, so every case runs in a
// fresh process (the "threadsafe" death-test style re-executes the binary)
// that inherits the case's environment. The child checks the outcome itself;
// its standard error holds the traces.
TEST(ZtXMLParser, EnvironmentChoosesEncodingAndTraces) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Var {
    const char* name;
    const char* value;
  };
  struct Case {
    std::vector<Var> env;
    std::string doc;
    // Events, or the error message when the parse fails (" at line N" alone
    // when expat's description is not ours to check).
    std::string want;
    const char* traces;  // regular expression for standard error
  };
  const char* const kSwitches[] = {"ZT_XML_ENCODING", "ZT_TRACE_ENCODING", "ZT_TRACE_XML_PARSE"};
  const Case cases[] = {
      // Read as ISO-8859-1 whatever the declaration says; handed on in ISO-8859-1.
      {{{"ZT_XML_ENCODING", "ISO-8859-1"}, {"ZT_TRACE_ENCODING", "1"}},
       "<?xml version='1.0' encoding='UTF-8'?><a t='\xE9'>\xC3\xA9</a>",
       "<a t=\xE9>[\xC3\xA9]</a>",
       "^ZtXMLParser::ZtXMLParser\\(\\): Using encoding ISO-8859-1\n$"},
      // A forced encoding wins over one that only iconv knows...
      {{{"ZT_XML_ENCODING", "ISO-8859-1"}},
       "<?xml version='1.0' encoding='windows-1251'?><a>\xE9</a>",
       "<a>[\xE9]</a>",
       "^$"},
      // ...which cannot be forced itself: the declaration applies, read through iconv.
      {{{"ZT_XML_ENCODING", "windows-1251"}, {"ZT_TRACE_ENCODING", "1"}},
       "<?xml version='1.0' encoding='windows-1251'?><a>\xE9</a>",
       "<a>[\xD0\xB9]</a>",
       "^$"},
      // Names are matched exactly; anything else is ignored without a word.
      {{{"ZT_XML_ENCODING", "utf-8"}, {"ZT_TRACE_ENCODING", "1"}},
       "<a>\xC3\xA9</a>",
       "<a>[\xC3\xA9]</a>",
       "^$"},
      {{{"ZT_XML_ENCODING", "KLINGON"}, {"ZT_TRACE_ENCODING", "1"}},
       "<a>\xC3\xA9</a>",
       "<a>[\xC3\xA9]</a>",
       "^$"},
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS"}, {"ZT_TRACE_ENCODING", "2"}},
       "<?xml version='1.0' encoding='UTF-8'?><a>\xE9\x93</a>",
       "<a>[\xE9\"]</a>",
       "^ZtXMLParser::ZtXMLParser\\(\\): Using encoding ZT-WINDOWS\n$"},
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS-0"}},
       "<a>\x93q\x94 \xE9 \x83</a>",
       "<a>[\"q\" \xE9 f]</a>",
       "^$"},
      // A name that ISO-8859-1 cannot hold fails the document (ZT-WINDOWS 0x83
      // and 0x8A are U+0192 and U+0160); names it holds, and stand-ins that
      // fold to ASCII, come through.
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS"}},
       "<a\x83"
       "b/>",
       "name not representable in ISO-8859-1 at line 1",
       "^$"},
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS"}},
       "<a>\n<b \x8Ax='1'/></a>",
       "name not representable in ISO-8859-1 at line 2",
       "^$"},
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS"}},
       "<\xE9t\xE9 \xFF='\xE0'>x</\xE9t\xE9>",
       "<\xE9t\xE9 \xFF=\xE0>[x]</\xE9t\xE9>",
       "^$"},
      {{{"ZT_XML_ENCODING", "ZT-WINDOWS-0"}},
       "<\x83oo \x9A"
       "a='\x83'/>",
       "<foo sa=f></foo>",
       "^$"},
      {{{"ZT_XML_ENCODING", "ZT-RAW8"}}, "<a>\x80</a>", " at line 1", "^$"},
      {{{"ZT_XML_ENCODING", "US-ASCII"}}, "<a>\xE9</a>", " at line 1", "^$"},
      {{{"ZT_TRACE_XML_PARSE", "1"}},
       "<a></b>",
       expatMessage(XML_ERROR_TAG_MISMATCH, 1),
       "^ZtXMLParser::errorMessage\\(\\): .+ at line 1\n$"},
      {{{"ZT_TRACE_XML_PARSE", "2"}}, "<a/>", "<a></a>", "^ZtXMLParser::parse\\(\\): <a/>\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    for (const char* name : kSwitches) unsetenv(name);
    for (const Var& v : c.env) setenv(v.name, v.value, 1);
    EXPECT_EXIT(
        {
          const Outcome got = parseInPieces(c.doc, 0);
          const std::string seen = got.ok ? got.events : got.error;
          const bool lineOnly = c.want.rfind(" at line ", 0) == 0;
          const bool same = lineOnly ? !got.ok && got.error.size() > c.want.size() &&
                                           got.error.compare(got.error.size() - c.want.size(),
                                                             c.want.size(), c.want) == 0
                                     : seen == c.want;
          if (!same) std::fprintf(stderr, "got '%s'\n", seen.c_str());
          std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), c.traces);
  }
  for (const char* name : kSwitches) unsetenv(name);
}

// What the library tells of ZT_XML_ENCODING, for a caller that wants to say
// why a value changes nothing; one fresh process per value, as above.
TEST(ZtXMLParser, TellsWhatTheEncodingSwitchHoldsAndForces) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<std::string> forcible;
  for (const char* const* name = ztxml::forcibleEncodings(); *name != nullptr; ++name) {
    forcible.push_back(*name);
  }
  EXPECT_EQ(forcible, (std::vector<std::string>{"UTF-8", "US-ASCII", "ISO-8859-1", "ZT-RAW8",
                                                "ZT-WINDOWS", "ZT-WINDOWS-0"}));
  struct Case {
    const char* value;   // null: unset
    const char* forced;  // null: none
  };
  std::vector<Case> cases = {{nullptr, nullptr},
                             {"", nullptr},
                             {"utf-8", nullptr},
                             {"ZT-WINDOWS ", nullptr},
                             {"KLINGON", nullptr}};
  for (const std::string& name : forcible) cases.push_back({name.c_str(), name.c_str()});
  auto same = [](const char* got, const char* want) {
    return got == nullptr ? want == nullptr : want != nullptr && std::string(got) == want;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    if (c.value != nullptr) {
      setenv("ZT_XML_ENCODING", c.value, 1);
    } else {
      unsetenv("ZT_XML_ENCODING");
    }
    EXPECT_EXIT(
        std::exit(same(ztxml::encodingSwitch(), c.value) && same(ztxml::forcedEncoding(), c.forced)
                      ? 0
                      : 1),
        ::testing::ExitedWithCode(0), "");
  }
  unsetenv("ZT_XML_ENCODING");
}

TEST(ZtXMLParser, TranslatesLongTextInWholeCharacters) {
  // The cutting used for text beyond INT_MAX bytes, with small pieces.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
  for (std::size_t maxPiece : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(maxPiece);
    std::string joined;
    forEachUtf8Piece(text.data(), text.size(), maxPiece, [&](const char* p, std::size_t n) {
      const std::string piece(p, n);
      if (n > maxPiece) {
        EXPECT_LT(maxPiece, 4u);  // a character longer than the piece goes whole
      }
      EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80u) << "cut inside a character";
      joined += piece;
    });
    EXPECT_EQ(joined, text);
  }
}

}  // namespace
