// Places counted as expat counts them, checked against expat itself: the
// place of every start tag and of every error in random documents, read whole
// and read as a piece after a prefix of another parser's.
#include <expat.h>
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "io/ZtXMLPositions_p.h"

namespace ztxml {
void PrintTo(TextPosition p, std::ostream* out) { *out << p.line << ":" << p.column; }
}  // namespace ztxml

namespace {

using ztxml::PositionCounter;
using ztxml::TextPosition;

struct Place {
  XML_Index byte;
  TextPosition position;
};

TextPosition expatPosition(XML_Parser parser) {
  return {XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser)};
}

// Where expat puts each start tag of text and, when it fails, its error
// (last); true when it parsed.
bool expatPlaces(const std::string& text, std::vector<Place>& places) {
  struct Reading {
    XML_Parser parser;
    std::vector<Place>& places;
  } reading{XML_ParserCreate(nullptr), places};
  XML_SetUserData(reading.parser, &reading);
  XML_SetStartElementHandler(reading.parser, [](void* self, const char*, const char**) {
    Reading& r = *static_cast<Reading*>(self);
    r.places.push_back({XML_GetCurrentByteIndex(r.parser), expatPosition(r.parser)});
  });
  const bool parsed = XML_Parse(reading.parser, text.data(), static_cast<int>(text.size()), 1) != 0;
  if (!parsed) {
    places.push_back({XML_GetCurrentByteIndex(reading.parser), expatPosition(reading.parser)});
  }
  XML_ParserFree(reading.parser);
  return parsed;
}

TextPosition counted(const std::string& text, std::size_t length, bool utf8) {
  PositionCounter counter(utf8);
  // Given in two parts, cut anywhere: the count does not depend on the cut.
  const std::size_t cut = length / 3;
  counter.advance(text.data(), cut);
  counter.advance(text.data() + cut, length - cut);
  return counter.position();
}

// Content of random characters, line ends and elements, with an error planted
// now and then.
std::string randomBody(std::mt19937& random, bool utf8) {
  const std::vector<std::string> utf8Parts = {"a", "b c", "\xC3\xA9", "\xE4\xB8\xAD",
                                              "\xF0\x9F\x98\x80"};
  const std::vector<std::string> latin1Parts = {"a", "b c", "\xE9", "\xA0\xBF", "\x80"};
  const std::vector<std::string> lineEnds = {"\n", "\r", "\r\n", "\n\r", "\r\r\n"};
  const std::vector<std::string>& parts = utf8 ? utf8Parts : latin1Parts;
  std::string body;
  const int count = static_cast<int>(random() % 60);
  for (int i = 0; i < count; ++i) {
    switch (random() % 6) {
      case 0:
        body += lineEnds[random() % lineEnds.size()];
        break;
      case 1:
        body += "<e\r\n k='v&#10;\n'/>";
        break;
      case 2:
        body += "<!-- \n\r -->";
        break;
      default:
        body += parts[random() % parts.size()];
    }
  }
  if (random() % 4 == 0) body.insert(random() % (body.size() + 1), "<");
  return body;
}

TEST(Positions, CountAsExpatDoes) {
  std::mt19937 random(19);
  for (int round = 0; round < 400; ++round) {
    const bool utf8 = round % 2 == 0;
    const std::string declaration =
        utf8 ? "<?xml version='1.0'?>\r\n" : "<?xml version='1.0' encoding='ISO-8859-1'?>\n";
    const std::string text = declaration + "<root>" + randomBody(random, utf8) + "</root>";
    std::vector<Place> places;
    expatPlaces(text, places);
    for (const Place& place : places) {
      const TextPosition mine = counted(text, static_cast<std::size_t>(place.byte), utf8);
      ASSERT_EQ(mine, place.position) << "round " << round << " at byte " << place.byte;
    }
  }
}

// Each part is counted at once: a cut anywhere, between a CR and its LF
// too, or a byte at a time, gives the count of the whole text in one part.
TEST(Positions, TheCountDoesNotDependOnWhereTheTextIsCut) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const bool utf8 = round % 2 == 0;
    const std::string text = "\r\n" + randomBody(random, utf8) + "\r";
    PositionCounter whole(utf8);
    whole.advance(text.data(), text.size());
    PositionCounter bytes(utf8);
    for (const char& c : text) bytes.advance(&c, 1);
    ASSERT_EQ(bytes.position(), whole.position()) << "round " << round;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      PositionCounter parts(utf8);
      parts.advance(text.data(), cut);
      parts.advance(text.data() + cut, text.size() - cut);
      ASSERT_EQ(parts.position(), whole.position()) << "round " << round << " cut " << cut;
    }
  }
}

// A piece read after a prefix of its own: the places found in it, turned into
// the whole document's, are those of reading the whole.
TEST(Positions, APiecePrimedWithAPrefixReportsTheWholeDocumentsPlaces) {
  std::mt19937 random(1919);
  const std::string head = "<?xml version='1.0'?>\n<root\r\n  a='1'>\xC3\xA9\n<data\n>";
  const std::string prefix = "<root><data>";
  for (int round = 0; round < 300; ++round) {
    const std::string piece = "<e/>" + randomBody(random, true);
    const std::string tail = "</data></root>";
    std::vector<Place> whole, primed;
    const bool wholeParsed = expatPlaces(head + piece + tail, whole);
    const bool primedParsed = expatPlaces(prefix + piece + tail, primed);
    ASSERT_EQ(wholeParsed, primedParsed) << round;
    const TextPosition pieceStart = counted(head, head.size(), true);
    const TextPosition prefixEnd = counted(prefix, prefix.size(), true);
    // The prefix's own start tags are not the piece's.
    ASSERT_EQ(whole.size(), primed.size()) << round;
    for (std::size_t i = 2; i < whole.size(); ++i) {
      const TextPosition mapped = after(pieceStart, since(prefixEnd, primed[i].position));
      ASSERT_EQ(mapped, whole[i].position) << "round " << round << " place " << i;
    }
  }
}

TEST(Positions, AfterAndSinceAreInverses) {
  const TextPosition start{3, 7};
  for (const TextPosition moved : {TextPosition{1, 0}, TextPosition{1, 5}, TextPosition{4, 2}}) {
    const TextPosition reached = after(start, moved);
    EXPECT_EQ(since(start, reached), moved);
  }
  EXPECT_EQ(after(start, TextPosition{1, 5}), (TextPosition{3, 12}));
  EXPECT_EQ(after(start, TextPosition{4, 2}), (TextPosition{6, 2}));
}

}  // namespace
