// The reading of a document's first bytes: the XML declaration's encoding,
// and the hold that keeps the bytes until they tell how to read the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "io/ZtXMLDocumentStart_p.h"

namespace {

using ztxml::Declaration;

TEST(ReadDeclaration, TellsTheEncodingNamedAndWhereThereIsNone) {
  struct Case {
    const char* text;
    Declaration::State state;
    const char* encoding;
  };
  // ENDED with an empty encoding covers a declaration that names none and one whose value lacks a
  // quote. UNENDED means that more bytes could still decide: "<?x" may grow into "<?xml", and EF
  // BB into a byte order mark, whereas EF BC no longer can and is NONE.
  const Case cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", Declaration::ENDED, "ISO-8859-1"},
      {"<?xml version='1.0' encoding = 'utf-16' ?><a/>", Declaration::ENDED, "utf-16"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", Declaration::ENDED, "UTF-8"},
      {"<?xml version=\"1.0\"?><a encoding=\"x\"/>", Declaration::ENDED, ""},
      {"<?xml version=\"1.0\" encoding=\"UTF-8?>", Declaration::ENDED, ""},
      {"<?xml version=\"1.0\" encoding=UTF-8?>", Declaration::ENDED, ""},
      // An instruction whose name starts with xml declares nothing.
      {"<?xml: version=\"1.0\" encoding=\"ISO-8859-1\"?>", Declaration::NONE, ""},
      {"<?xml-x encoding=\"ISO-8859-1\"?>", Declaration::NONE, ""},
      {"<a/>", Declaration::NONE, ""},
      {"<?x", Declaration::UNENDED, ""},
      {"<?xml", Declaration::UNENDED, ""},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"", Declaration::UNENDED, ""},
      {"", Declaration::UNENDED, ""},
      {"\xEF\xBB", Declaration::UNENDED, ""},
      {"\xEF\xBC", Declaration::NONE, ""},
  };
  for (const Case& c : cases) {
    const Declaration declaration = ztxml::readDeclaration(c.text);
    EXPECT_EQ(declaration.state, c.state) << c.text;
    EXPECT_EQ(declaration.encoding, c.encoding) << c.text;
  }
}

// What the hold passed on, and the verdicts it gave.
struct Passed {
  std::string bytes;
  std::vector<std::size_t> pieces;  // the size of each piece fed
  bool ended = false;
  std::vector<ztxml::DocumentStart::Verdict> verdicts;
};

// Hands one piece to the hold with two callbacks: the first records the verdict and answers with
// decision, the second records what is fed on. The result is what take returns, 1 to go on.
int takeInto(ztxml::DocumentStartHold& hold, Passed& passed, const std::string& piece, bool isFinal,
             int decision = 1) {
  return hold.take(
      piece.data(), piece.size(), isFinal,
      [&](const ztxml::DocumentStart& start) {
        passed.verdicts.push_back(start.verdict);
        return decision;
      },
      [&](const char* data, std::size_t length, int final) {
        // Nothing may be fed after the piece marked final.
        EXPECT_FALSE(passed.ended);
        passed.bytes.append(data, length);
        passed.pieces.push_back(length);
        passed.ended = final != 0;
        return 1;
      });
}

TEST(DocumentStartHold, HoldsNoMoreThanTheJudgeLooksAtAndPassesEveryByteOnce) {
  // A declaration that does not end within the bytes judged.
  const std::string document = "<?xml version=\"1.0\"" + std::string(1100, ' ') +
                               "encoding=\"ISO-8859-1\"?>\n<a>" + std::string(3000, 'x') + "</a>";
  // The cuts run from single bytes to more than the document's 4150 bytes, where substr returns
  // the whole text and the first piece is already the final one.
  for (const std::size_t cut : {1, 3, 10, 1000, 1023, 1024, 2000, 5000}) {
    ztxml::DocumentStartHold hold;
    Passed passed;
    std::size_t at = 0;
    // The hold is used only until it lets go. What lies beyond at is never given to it, which is
    // why the check on the bytes adds the rest of the document.
    while (hold.holding()) {
      const std::string piece = document.substr(at, cut);
      at += piece.size();
      EXPECT_EQ(takeInto(hold, passed, piece, at == document.size()), 1) << cut;
    }
    EXPECT_EQ(passed.verdicts.size(), 1u) << cut;
    EXPECT_EQ(passed.verdicts.front(), ztxml::DocumentStart::NATIVE) << cut;
    // A cut smaller than the judge's limit is gathered up to exactly that limit, even if the last
    // piece must be split. A larger cut goes on whole, as there was nothing to gather.
    const std::size_t first = std::max(cut, ztxml::kDocumentStartBytes);
    EXPECT_EQ(passed.pieces.front(), std::min(first, document.size())) << cut;
    EXPECT_EQ(passed.bytes + document.substr(at), document) << cut;
    EXPECT_EQ(passed.ended, at == document.size()) << cut;
    EXPECT_EQ(hold.units(), ztxml::MarkupUnits::BYTES) << cut;
  }
}

TEST(DocumentStartHold, AFirstByteAloneWaitsForTheSecond) {
  struct Case {
    bool judged;  // else the encoding is forced
    std::string first, rest;
    ztxml::MarkupUnits units;
  };
  // The lengths are given because the strings contain zero bytes, at which a plain literal would
  // end. In the second row "<" alone could begin a document of bytes; the zero after it tells
  // little-endian 16-bit units. In the third, FE and FF together are the big-endian mark.
  const Case cases[] = {
      {true, "a", "b/>", ztxml::MarkupUnits::BYTES},
      {false, "<", std::string("\0a\0/\0>\0", 7), ztxml::MarkupUnits::UTF16_LE},
      {false, "\xFE", std::string("\xFF\0<\0a\0/\0>", 9), ztxml::MarkupUnits::UTF16_BE},
  };
  for (const Case& c : cases) {
    ztxml::DocumentStartHold hold;
    // Has to come before the first piece. The hold then never asks for a verdict but still works
    // out the units.
    if (!c.judged) hold.skipJudging();
    Passed passed;
    EXPECT_EQ(takeInto(hold, passed, c.first, false), 1);
    // An empty piece that is not final brings no second byte, so the hold must keep waiting.
    EXPECT_EQ(takeInto(hold, passed, "", false), 1);
    EXPECT_TRUE(hold.holding());
    EXPECT_EQ(passed.bytes, "");
    EXPECT_EQ(takeInto(hold, passed, c.rest, true), 1);
    EXPECT_FALSE(hold.holding());
    EXPECT_EQ(passed.bytes, c.first + c.rest);
    // The held byte is completed to a head of two, taking one byte from the new piece. For "a" and
    // "b/>" the pieces are "ab" and "/>", 2 bytes each.
    EXPECT_EQ(passed.pieces, (std::vector<std::size_t>{2, c.rest.size() - 1}))
        << "the head, then the rest";
    EXPECT_TRUE(passed.ended);
    EXPECT_EQ(passed.verdicts.size(), c.judged ? 1u : 0u);
    EXPECT_EQ(hold.units(), c.units);
  }
  // A document of one byte goes on as it is.
  ztxml::DocumentStartHold hold;
  Passed passed;
  // The final flag releases a lone byte, since no second one can come.
  EXPECT_EQ(takeInto(hold, passed, "a", true), 1);
  EXPECT_EQ(passed.bytes, "a");
  EXPECT_TRUE(passed.ended);
  EXPECT_EQ(hold.units(), ztxml::MarkupUnits::BYTES);
}

TEST(DocumentStartHold, ADecisionToStopFeedsNothing) {
  ztxml::DocumentStartHold hold;
  Passed passed;
  EXPECT_EQ(takeInto(hold, passed, "<", false), 1);
  // The judge's 0 becomes the result of take. The held "<" is not fed either, and the hold is
  // over, so it will not ask again.
  EXPECT_EQ(takeInto(hold, passed, "a/>", false, 0), 0);
  EXPECT_FALSE(hold.holding());
  EXPECT_TRUE(passed.pieces.empty());
}

}  // namespace
