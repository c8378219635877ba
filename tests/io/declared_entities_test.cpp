// With PROLOG and REFERENCES, a reference that expat would drop from an
// attribute value without a word (an entity it does not know, where the DTD
// is not read whole) fails the parse at the element, or at the end of the
// DOCTYPE whose attribute list's default holds it; every reference that
// expat resolves, or refuses itself, is as without the flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"

namespace {

// Writes each start tag into one string, with attribute values as the parser hands them over,
// unescaped. End tags leave no trace, so <r><a b='F'/></r> is seen as "<r><a b=F>".
class Values : public ZtXMLParserClient {
 public:
  std::string seen;
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    seen += "<" + name.std();
    for (int i = 0; i < attributes.entries(); ++i) {
      seen += " " + attributes.name(i).std() + "=" + attributes.value(i).std();
    }
    seen += ">";
  }
  void endElement(const RWEString&) override {}
};

struct Outcome {
  // The parser's own result, 0 for a refusal. The message is left empty unless the parse failed.
  int ok;
  std::string seen;
  std::string message;
  std::uint64_t line, column;
};

// Feeds text in slices of piece bytes, none of them marked final, and then ends the document with
// an empty final call. A piece of 0 would never advance the loop.
Outcome parse(const std::string& text, std::size_t piece) {
  Values client;
  ZtXMLParser parser(client, ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT | ZtXMLParser::PROLOG |
                                 ZtXMLParser::REFERENCES);
  int ok = 1;
  // Stops at the first failing slice, so the message and position returned are those of that
  // failure.
  for (std::size_t at = 0; ok && at < text.size(); at += piece) {
    ok = parser.parse(std::string_view(text).substr(at, piece), 0);
  }
  if (ok) ok = parser.parse(std::string_view(), 1);
  return {ok, client.seen, ok ? "" : parser.errorMessage().std(), parser.errorLine(),
          parser.errorColumn()};
}

// ASCII text as UTF-16, little-endian, after its byte order mark.
std::string utf16le(const std::string& ascii) {
  std::string wide = "\xFF\xFE";
  // The braces make a string of two characters, the letter and a zero byte. With parentheses this
  // would be the constructor taking a count and a character, and 'A' would give 65 zero bytes.
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

const char kDropped[] = "reference to an undeclared entity in an attribute value at line ";

// The position is where the parser stood in the document, not where the bad reference is written:
// for an entity's text it is the tag or reference that uses the entity.
TEST(DeclaredEntities, RefusesAReferenceThatExpatWouldDrop) {
  struct Case {
    const char* what;
    std::string text;
    std::uint64_t line, column;  // of the refusal
  };
  // Columns count characters from 1. In the entity that holds an element, &e; begins at column 56,
  // while &u; stands earlier in the declaration. The attribute list's refusal is at column 29, the
  // > that closes the DOCTYPE. In the 16-bit document the tag is the 24th character, and the byte
  // order mark before it makes that 25.
  const Case cases[] = {
      {"undeclared, external subset", "<!DOCTYPE r SYSTEM 'r.dtd'>\n<r>\n  <a b='x&u;y'/></r>", 3,
       3},
      {"undeclared, after an unread parameter entity",
       "<!DOCTYPE r [<!ENTITY % p SYSTEM 'p.dtd'> %p; <!ENTITY e 'x'>]><r b=\"&e;\"/>", 1, 64},
      {"through the text of an entity",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e 'a&#38;u;'>]><r b='&e;'/>", 1, 49},
      {"through an entity declared with it",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e 'a&u;'>]><r b='&e;'/>", 1, 45},
      {"in an element from inside an entity",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e '<a b=\"&u;\"/>'>]><r>&e;</r>", 1, 56},
      {"in the default of an attribute list",
       "<!DOCTYPE r SYSTEM 'r' [\n<!ATTLIST r a CDATA 'v&u;'>]><r/>", 2, 29},
      {"in a document of 16-bit units", utf16le("<!DOCTYPE r SYSTEM 'r'><r b='&u;'/>"), 1, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cuts of 1 and 5 bytes fall inside names, references and 16-bit units, yet message and
    // position must equal those of the text fed whole.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, c.text.size()}) {
      SCOPED_TRACE(piece);
      const Outcome outcome = parse(c.text, piece);
      EXPECT_EQ(outcome.ok, 0) << outcome.seen;
      EXPECT_EQ(outcome.message, kDropped + std::to_string(c.line));
      EXPECT_EQ(outcome.line, c.line);
      EXPECT_EQ(outcome.column, c.column);
    }
  }
}

TEST(DeclaredEntities, TakesTheReferencesThatExpatResolves) {
  struct Case {
    const char* what;
    std::string text;
    std::string seen;
  };
  // In the first row e gives x&, then &lt; gives <, and the two numeric references give & each,
  // which makes x&<&&. The long row keeps its &amp; after 3000 letters, so a declaration cut short
  // would show in the value.
  const Case cases[] = {
      {"declared in the internal subset",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e 'x&amp;'>]><r b='&e;&lt;&#38;&#x26;'/>", "<r b=x&<&&>"},
      {"declared before an unread parameter entity",
       "<!DOCTYPE r [<!ENTITY e 'x'><!ENTITY % p SYSTEM 'p'> %p;]><r b='&e;'/>", "<r b=x>"},
      {"standalone: expat takes every declaration",
       "<?xml version='1.0' standalone='yes'?>"
       "<!DOCTYPE r [<!ENTITY % p SYSTEM 'p'> %p; <!ENTITY e 'x'>]><r b='&e;'/>",
       "<r b=x>"},
      {"a default that refers to an entity declared before it",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY u 'U'><!ATTLIST r a CDATA 'v&u;'>]><r/>", "<r a=vU>"},
      {"an entity whose text refers to one declared after it",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e '&f;'><!ENTITY f 'F'>]><r b='&e;'/>", "<r b=F>"},
      {"a long declaration in a document that expat converts (in pieces)",
       utf16le("<!DOCTYPE r SYSTEM 'r' [<!ENTITY e '" + std::string(3000, 'x') +
               "&amp;'>]><r b='&e;'/>"),
       "<r b=" + std::string(3000, 'x') + "&>"},
      {"an element from an entity that refers to known ones",
       "<!DOCTYPE r SYSTEM 'r' [<!ENTITY e '<a b=\"&f;\"/>'><!ENTITY f 'F'>]><r>&e;</r>",
       "<r><a b=F>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = parse(c.text, c.text.size());
    EXPECT_EQ(outcome.ok, 1) << outcome.message;
    EXPECT_EQ(outcome.seen, c.seen);
  }
}

}  // namespace
