// The parser's events for instructions, the prolog, unexpanded references and
// CDATA bounds: each only when its flag asks for it, in document order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "tests/io/io_test_support.h"

namespace {

// Turns each callback into a short mark on one string, so a single comparison checks the kind,
// order and content of events. The first test reads one document under several flag sets, whole
// and cut into pieces, with a new recorder and parser for each reading. The second sets PROLOG
// alone and checks how the document type declaration is written back out.
class Recorder : public ZtXMLParserClient {
 public:
  std::string events;
  void startElement(const RWEString& name, const ZtNamedValuePairs&) override {
    events += "<" + name.std() + ">";
  }
  void endElement(const RWEString& name) override { events += "</" + name.std() + ">"; }
  void text(const RWEString& data) override { events += "T(" + data.std() + ")"; }
  void CData(const RWEString& data) override { events += "C(" + data.std() + ")"; }
  void comment(const RWEString& data) override { events += "!(" + data.std() + ")"; }
  void processingInstruction(const RWEString& target, const RWEString& data) override {
    events += "?(" + target.std() + "|" + data.std() + ")";
  }
  void xmlDeclaration(const RWEString& version, const RWEString& encoding,
                      int standalone) override {
    // The number keeps standalone='no' visible in the result: it arrives as 0, giving
    // X(1.0|UTF-8|0).
    events += "X(" + version.std() + "|" + encoding.std() + "|" + std::to_string(standalone) + ")";
  }
  void doctype(const RWEString& declaration) override { events += "D(" + declaration.std() + ")"; }
  void entityReference(const RWEString& name) override { events += "&(" + name.std() + ")"; }
  void startCData() override { events += "["; }
  void endCData() override { events += "]"; }
};

// The entity e is declared and u is not. The reference to u is no error here, because the document
// names an external subset and is not standalone. The instruction p has no data, so its mark ends
// in an empty part.
const char kDocument[] =
    "<?xml version='1.0' encoding='UTF-8' standalone='no'?>\n"
    "<!DOCTYPE r SYSTEM 'r.dtd' [\n"
    "  <!ENTITY e 'ee'> <!-- in --> <?in subset?>\n"
    "]>\n"
    "<?top  data?><r>a&e;&u;<![CDATA[c]]><?p?><!--x--></r>";

TEST(ZtXMLParserMarkupEvents, ReportsWhatTheFlagsAskFor) {
  const int base = ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT;
  struct Case {
    const char* what;
    int flags;
    std::string events;
  };
  const Case cases[] = {
      // Without PROLOG a comment of the internal subset is reported as before.
      {"none of them: as before", base, "!( in )<r>T(a)T(ee)T(c)!(x)</r>"},
      {"instructions", base | ZtXMLParser::INSTRUCTIONS,
       "!( in )?(in|subset)?(top|data)<r>T(a)T(ee)T(c)?(p|)!(x)</r>"},
      {"prolog", base | ZtXMLParser::PROLOG,
       "X(1.0|UTF-8|0)D(<!DOCTYPE r SYSTEM 'r.dtd' [\n  <!ENTITY e 'ee'> <!-- in --> <?in "
       "subset?>\n]>)<r>T(a)T(ee)T(c)!(x)</r>"},
      {"references", base | ZtXMLParser::REFERENCES, "!( in )<r>T(a)T(ee)&(u)T(c)!(x)</r>"},
      {"CDATA bounds", base | ZtXMLParser::CDATA_BOUNDS, "!( in )<r>T(a)T(ee)[T(c)]!(x)</r>"},
      {"CDATA bounds around a gathered section",
       base | ZtXMLParser::CDATA | ZtXMLParser::CDATA_BOUNDS, "!( in )<r>T(a)T(ee)[C(c)]!(x)</r>"},
      {"references without text: none", ZtXMLParser::ELEMENTS | ZtXMLParser::REFERENCES, "<r></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t piece : {0, 1, 3, 7}) {
      SCOPED_TRACE(piece);
      Recorder client;
      ZtXMLParser parser(client, c.flags);
      const std::string text(kDocument);
      if (piece == 0) {
        ASSERT_EQ(parser.parse(RWEString(text), 1), 1) << parser.errorMessage().std();
      } else {
        for (std::size_t at = 0; at < text.size(); at += piece) {
          ASSERT_EQ(parser.parse(RWEString(text.substr(at, piece)), 0), 1);
        }
        ASSERT_EQ(parser.parse(RWEString(), 1), 1) << parser.errorMessage().std();
      }
      EXPECT_EQ(client.events, c.events);
    }
  }
}

// The header as written, its identifiers byte for byte.
TEST(ZtXMLParserMarkupEvents, WritesTheDoctypeHeaderAgain) {
  struct Case {
    const char* input;
    const char* doctype;
  };
  const Case cases[] = {
      {"<!DOCTYPE  r ><r/>", "<!DOCTYPE  r >"},
      {"<!DOCTYPE r PUBLIC '-//a//b' \"x'y.dtd\"><r/>",
       "<!DOCTYPE r PUBLIC '-//a//b' \"x'y.dtd\">"},
      {"<!DOCTYPE r PUBLIC \" -//a//b  c\n d'\"\n  'y.dtd'><r/>",
       "<!DOCTYPE r PUBLIC \" -//a//b  c\n d'\"\n  'y.dtd'>"},
      {"<!DOCTYPE r SYSTEM 'a\"b'><r/>", "<!DOCTYPE r SYSTEM 'a\"b'>"},
      {"<!DOCTYPE r [ ]><r/>", "<!DOCTYPE r [ ]>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Recorder client;
    ZtXMLParser parser(client, ZtXMLParser::PROLOG);
    ASSERT_EQ(parser.parse(RWEString(c.input), 1), 1) << parser.errorMessage().std();
    EXPECT_EQ(client.events, std::string("D(") + c.doctype + ")");
  }
}

// Comments only, and the text that would hold a "<!--" by mistake.
class CommentRecorder : public ZtXMLParserClient {
 public:
  std::string events;
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
  void text(const RWEString& data) override { events += "T(" + data.std() + ")"; }
  void comment(const RWEString& data) override { events += "!(" + data.std() + ")"; }
};

std::string commentsOf(const std::string& document, int flags, std::size_t piece) {
  CommentRecorder client;
  ZtXMLParser parser(client, flags);
  if (piece == 0) {
    EXPECT_EQ(parser.parse(RWEString(document), 1), 1) << parser.errorMessage().std();
    return client.events;
  }
  for (std::size_t at = 0; at < document.size(); at += piece) {
    EXPECT_EQ(parser.parse(RWEString(document.substr(at, piece)), 0), 1);
  }
  EXPECT_EQ(parser.parse(RWEString(), 1), 1) << parser.errorMessage().std();
  return client.events;
}

// With PROLOG and TEXT, comments are taken from the document as written; they
// must come out as without PROLOG: line ends normalized, converted to UTF-8,
// whole however the input is cut, and nothing else taken for one ("<!--" in
// CDATA, an instruction, a literal). Long comments of documents that expat
// converts come in pieces of its buffer: dashes, CRs and the end fall at every
// offset of a piece in one of the shifted copies.
TEST(ZtXMLParserMarkupEvents, CommentsAsWrittenReadAsThroughTheCommentHandler) {
  std::string latin1Content, utf8Content;
  for (int i = 0; i < 700; ++i) {
    latin1Content += "ab-c\r\n\xE9\r";
    utf8Content += "ab-c\n\xC3\xA9\n";
  }
  struct Case {
    std::string what;
    std::string document;
    std::string comments;  // empty: compared with the comment handler's only
    bool cut;              // read in pieces too, not whole only
  };
  std::vector<Case> cases = {
      {"line ends", "<r><!-- a\r\nb\rc\r\r\nd --></r>", "!( a\nb\nc\n\nd )", true},
      {"empty, and a '>' first", "<!----><r><!-->x--></r>", "!()!(>x)", true},
      {"none in CDATA, instructions, literals",
       "<!DOCTYPE r [<!ENTITY e '<!--in-->'><!ATTLIST r a CDATA '&lt;!--'>]>"
       "<r><![CDATA[<!--c-->]]><?p <!--q?>&e;<!--x--></r><!--y-->",
       "T(<!--c-->)!(in)!(x)!(y)", true},
  };
  for (std::size_t shift = 0; shift < 12; ++shift) {
    const std::string pad(shift, 'p');
    cases.push_back({"ISO-8859-1, shifted " + std::to_string(shift),
                     "<?xml version='1.0' encoding='ISO-8859-1'?><r>" + pad + "<!--" + pad +
                         latin1Content + "--></r>",
                     (shift != 0 ? "T(" + pad + ")" : "") + "!(" + pad + utf8Content + ")", true});
    std::u16string wide = u"<r><!--" + std::u16string(shift, u'p');
    for (int i = 0; i < 300; ++i) wide += u"ab-c\r\n\u00E9\u4E2D\r";
    wide += u"--></r>";
    cases.push_back(
        {"UTF-16, shifted " + std::to_string(shift), utf16(wide, true, true), "", true});
  }
  // The end at every offset of a piece: read whole, its pieces are the same.
  for (std::size_t tail = 0; tail <= 1100; ++tail) {
    cases.push_back({"ISO-8859-1, tail " + std::to_string(tail),
                     "<?xml version='1.0' encoding='ISO-8859-1'?><r><!--" + latin1Content +
                         std::string(tail, 'q') + "--></r>",
                     "!(" + utf8Content + std::string(tail, 'q') + ")", false});
  }
  const int handler = ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = commentsOf(c.document, handler, 0);
    if (!c.comments.empty()) {
      EXPECT_EQ(expected, c.comments);
    }
    for (std::size_t piece : {0, 1, 5, 4096}) {
      if (piece != 0 && !c.cut) break;
      SCOPED_TRACE(piece);
      EXPECT_EQ(commentsOf(c.document, handler | ZtXMLParser::PROLOG, piece), expected);
    }
  }
}

}  // namespace
