// The places where a run of OBJECT elements is cut into pieces.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "result/DataSetCuts_p.h"

namespace {

using ztxml::findObjectCut;
using ztxml::pieceEnd;

TEST(DataSetCuts, FindsOnlyAnObjectStartTag) {
  struct Case {
    const char* text;
    std::size_t from;
    std::size_t expected;
  };
  const Case cases[] = {
      {"<OBJECT Id='1'>a</OBJECT>", 0, 0},
      {"x<OBJECT/>", 0, 1},
      {"x<OBJECT>", 0, 1},
      {"x<OBJECT\t", 0, 1},
      {"x<OBJECT\n", 0, 1},
      {"x<OBJECT\r", 0, 1},
      {"<OBJECTS/><OBJECT/>", 0, 10},  // another name that starts alike
      {"</OBJECT><OBJECT/>", 0, 9},    // an end tag
      {"<OBJ<OBJECT/>", 0, 4},
      {"<OBJECT/><OBJECT/>", 1, 9},  // from after the first
      {"<object/>", 0, 9},           // names are case-sensitive
      {"no tag at all", 0, 13},
      {"", 0, 0},
      // Where the text ends before the tag could be told, its beginning.
      {"ab<OBJECT", 0, 2},
      {"ab<OBJ", 0, 2},
      {"ab<", 0, 2},
      {"ab<OBX", 0, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findObjectCut(c.text, c.from), c.expected) << c.text << " from " << c.from;
  }
}

TEST(DataSetCuts, PiecesEndAtTheFirstCutPastTheirSize) {
  const std::string run = "<OBJECT>1</OBJECT><OBJECT>22</OBJECT>\n<OBJECT>333</OBJECT>";
  const std::size_t second = run.find("<OBJECT>2");
  const std::size_t third = run.find("<OBJECT>3");
  EXPECT_EQ(pieceEnd(run, 0, 1), second);
  EXPECT_EQ(pieceEnd(run, 0, second), second);
  EXPECT_EQ(pieceEnd(run, 0, second + 1), third);
  EXPECT_EQ(pieceEnd(run, second, 1), third);
  EXPECT_EQ(pieceEnd(run, third, 1), run.size());
  EXPECT_EQ(pieceEnd(run, 0, run.size()), run.size());
  EXPECT_EQ(pieceEnd(run, 0, 1000), run.size());
  // A cut the text ends too early to confirm is none.
  EXPECT_EQ(pieceEnd("<OBJECT>1</OBJECT><OBJECT", 0, 1), 25u);
}

// Pieces cover the text exactly, in order, each but the last starting at a cut.
TEST(DataSetCuts, PiecesCoverTheText) {
  std::string run;
  for (int i = 0; i < 200; ++i) {
    run += "<OBJECT Id='" + std::to_string(i) + "'>" + std::string(i % 17, 'x') + "</OBJECT>";
    if (i % 5 == 0) run += "<!-- <OBJECT -->";
  }
  for (std::size_t size : {1u, 7u, 64u, 1000u}) {
    std::size_t start = 0, pieces = 0;
    while (start < run.size()) {
      const std::size_t end = pieceEnd(run, start, size);
      ASSERT_GT(end, start);
      if (end < run.size()) {
        EXPECT_EQ(std::string_view(run).substr(end, 7), "<OBJECT");
        EXPECT_GE(end - start, size);
      }
      start = end;
      ++pieces;
    }
    EXPECT_EQ(start, run.size());
    // A byte search cuts inside comments too; their readers find those out.
    if (size == 1) {
      EXPECT_EQ(pieces, 240u);
    }
  }
}

}  // namespace
