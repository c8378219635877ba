// The parser's events for instructions, the prolog, unexpanded references and
// CDATA bounds: each only when its flag asks for it, in document order.
#include <gtest/gtest.h>

#include <string>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"

namespace {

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
    events += "X(" + version.std() + "|" + encoding.std() + "|" + std::to_string(standalone) + ")";
  }
  void doctype(const RWEString& declaration) override { events += "D(" + declaration.std() + ")"; }
  void entityReference(const RWEString& name) override { events += "&(" + name.std() + ")"; }
  void startCData() override { events += "["; }
  void endCData() override { events += "]"; }
};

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

}  // namespace
