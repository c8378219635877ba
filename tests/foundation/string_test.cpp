/*
 * Checks the two string classes byte by byte: RWCString for storage, ordering, searching and
 * editing, and RWEString for formatting and for its dealings with the standard string types.
 * Contents are compared through std(), which keeps NUL bytes, so a length taken from the first NUL
 * shows up as a failure. One test repeats the operations for lengths 0 to 34, because short and
 * long strings are stored differently. Substrings refer to the string they were taken from, and
 * assigning to one changes that string. Bad positions are expected to raise an exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "foundation/RWBoundsErr.h"
#include "foundation/RWCString.h"
#include "foundation/RWEString.h"

namespace {

TEST(RWCString, HoldsNulBytesAndComparesByBytes) {
  const RWCString withNul("a\0b", 3);
  EXPECT_EQ(withNul.length(), 3u);
  EXPECT_EQ(withNul.std(), std::string("a\0b", 3));
  EXPECT_FALSE(withNul == "a");  // the C string stops at its NUL
  EXPECT_TRUE(withNul == RWCString(std::string("a\0b", 3)));
  EXPECT_TRUE(RWCString(static_cast<const char*>(nullptr)).isNull());
  EXPECT_TRUE(RWCString("ab") < RWCString("b"));
  EXPECT_TRUE("ab" != RWCString("abc"));

  RWCString s("x");
  s += "y";
  // Adds a single NUL byte. The next line takes only one of its two bytes, and the null pointers
  // after it add nothing, which leaves the four bytes x, y, NUL, z.
  s += RWCString("\0", 1);
  s.append("zz", 1);
  s += static_cast<const char*>(nullptr);
  s.append(nullptr, 0);
  EXPECT_TRUE(RWCString(nullptr, 0).isNull());
  EXPECT_TRUE(RWCString("x").assign(nullptr, 0).isNull());
  EXPECT_EQ(s.std(), std::string("xy\0z", 4));
  EXPECT_EQ((RWCString("a") + "b" + RWCString("c")).std(), "abc");
}

// Short strings live inside the object and longer ones on the heap: every
// operation is run on both sides of that limit, and across it.
TEST(RWCString, EveryOperationHoldsAcrossTheInPlaceLimit) {
  // Byte i is NUL where i % 7 is 3, that is at 3, 10, 17 and so on, and a letter otherwise. A
  // prefix longer than 3 bytes therefore contains a NUL, and code that measured it as a C string
  // would cut it short.
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>(i % 7 == 3 ? '\0' : 'a' + i % 26);
  for (std::size_t n = 0; n <= 34; ++n) {
    SCOPED_TRACE(n);
    const std::string want = source.substr(0, n);
    const RWCString made(want.data(), n);
    EXPECT_EQ(made.std(), want);
    EXPECT_EQ(made.data()[n], '\0');
    EXPECT_GE(made.capacity(), n);

    RWCString copy(made);
    RWCString moved(std::move(copy));
    EXPECT_EQ(moved.std(), want);
    EXPECT_TRUE(copy.isNull());  // a moved-from string is left empty
    copy = moved;
    EXPECT_TRUE(copy == made);
    RWCString assigned("something else entirely, long enough");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.std(), want);

    // Growing by single bytes and by pieces, from either side of the limit.
    RWCString grown;
    for (char c : want) grown += c;
    EXPECT_EQ(grown.std(), want);
    grown.append(want.data(), n);
    EXPECT_EQ(grown.std(), want + want);
    EXPECT_EQ(grown.data()[2 * n], '\0');

    // Sources inside the string itself.
    RWCString self(want.data(), n);
    // Growing may move the bytes while the source pointer still refers to the old place, so
    // append() must cope with a source inside its own string.
    self.append(self.data(), self.length());
    EXPECT_EQ(self.std(), want + want);
    // Takes the first half of the second copy. For n = 5 the string has 10 bytes, and bytes 5 and
    // 6 move to the front.
    self.assign(self.data() + n, n / 2);
    EXPECT_EQ(self.std(), want.substr(0, n / 2));
    RWCString whole(want.data(), n);
    // For n below 2 the unsigned n - 2 would wrap to a huge length. With n = 4 the middle two
    // bytes are replaced by all four of the string itself, giving 1 + 4 + 1 = 6 bytes.
    if (n >= 2) {
      RWCSubString middle = whole(1, n - 2);
      middle = whole;
      EXPECT_EQ(whole.std(), want.substr(0, 1) + want + want.substr(n - 1));
    }

    RWCString reserved(want.data(), n);
    reserved.reserve(100);
    EXPECT_GE(reserved.capacity(), 100u);
    EXPECT_EQ(reserved.std(), want);
    reserved.assign("x", 1);  // keeps the room
    EXPECT_EQ(reserved.std(), "x");
    EXPECT_GE(reserved.capacity(), 100u);

    RWCString shortened(want.data(), n);
    const std::size_t room = shortened.capacity();
    EXPECT_EQ(shortened.remove(n + 1).std(), want);  // past the end: nothing
    shortened.remove(n / 2);
    EXPECT_EQ(shortened.std(), want.substr(0, n / 2));
    EXPECT_EQ(shortened.data()[n / 2], '\0');
    // Shortening keeps the storage, so the capacity is the same as before both calls.
    EXPECT_EQ(shortened.capacity(), room);
  }
}

TEST(RWCString, OrdersByUnsignedBytesThenLength) {
  // 0xE9 is 233 as an unsigned byte and sorts after 'a' (97). As a signed char it would be
  // negative and sort before it.
  EXPECT_TRUE(RWCString("a") < RWCString("\xE9"));
  EXPECT_FALSE(RWCString("\xE9") < RWCString("a"));
  EXPECT_TRUE(RWCString("ab") < RWCString("abc"));
  EXPECT_TRUE(RWCString(std::string("a\0", 2)) < RWCString("a\x01"));
  EXPECT_FALSE(RWCString("abc") < RWCString("abc"));
}

TEST(RWCString, IndexOutsideTheStringRaisesTheIndexError) {
  RWCString s("abc");
  EXPECT_EQ(s[2], 'c');
  try {
    s[3];
    FAIL() << "no index error";
  } catch (const RWBoundsErr& e) {
    EXPECT_STREQ(e.what(), "RWTOOL_INDEXERR: index 3 out of range for 3 entries");
  }
  // The error can also be caught as std::out_of_range, so callers need not know the library's own
  // type.
  EXPECT_THROW(s.assertElement(99), std::out_of_range);
  // Two bytes from position 2 would end at 4, one past the three bytes there are.
  EXPECT_THROW(s(2, 2), RWBoundsErr);
}

TEST(RWCString, HashAndCaseBlindComparison) {
  struct Case {
    const char* a;
    const char* b;
    int exactEqual;
    int foldedEqual;
  };
  // '[' and '{' are 0x20 apart, just as 'A' and 'a' are. A fold that set that bit without first
  // checking for a letter would wrongly call the last pair equal.
  const Case cases[] = {
      {"Table", "Table", 1, 1}, {"Table", "TABLE", 0, 1}, {"Table", "Tablet", 0, 0},
      {"", "", 1, 1},           {"a[", "A{", 0, 0},  // only letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const RWCString a(c.a);
    const RWCString b(c.b);
    EXPECT_EQ(a.compareToSpecial(c.b, b.length(), RWCString::exact) == 0, c.exactEqual == 1);
    EXPECT_EQ(a.compareToSpecial(c.b, b.length(), RWCString::ignoreCase) == 0, c.foldedEqual == 1);
    // Hashes are compared only for equal strings, since unequal ones may share a hash. Equal
    // strings with different hashes would get lost in a hashed container.
    if (c.exactEqual) {
      EXPECT_EQ(a.hash(), b.hash());
    }
    if (c.foldedEqual) {
      EXPECT_EQ(a.hash(RWCString::ignoreCase), b.hash(RWCString::ignoreCase));
    }
  }
  EXPECT_NE(RWCString("Table").hash(), RWCString("TABLE").hash());
  EXPECT_LT(RWCString("abc").compareToSpecial("abd", 3, RWCString::exact), 0);
  EXPECT_GT(RWCString("abc").compareToSpecial("ab", 2, RWCString::exact), 0);
}

TEST(RWCString, StripRemovesTheByteAtTheChosenEnds) {
  struct Case {
    const char* text;
    RWCString::stripType where;
    const char* want;
  };
  // All matching bytes at the chosen end go, and those inside stay. Where the text holds nothing
  // else, as in "\n\n", the two ends must meet at an empty result.
  const Case cases[] = {
      {"\n\nabc\n", RWCString::both, "abc"},
      {"\n\nabc\n", RWCString::leading, "abc\n"},
      {"\n\nabc\n", RWCString::trailing, "\n\nabc"},
      {"\n\n", RWCString::both, ""},
      {"a\nb", RWCString::both, "a\nb"},
      {"", RWCString::both, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RWCString s(c.text);
    EXPECT_TRUE(s.strip(c.where, '\n') == c.want);
    EXPECT_EQ(RWCString(s.strip(c.where, '\n')).std(), c.want);
  }
}

TEST(RWCString, SubStringsViewAndReplace) {
  const RWCString text("DATASET.SCHEMA");
  EXPECT_TRUE(RWCConstSubString(text, 0, 7) == "DATASET");
  EXPECT_FALSE(RWCConstSubString(text, 0, 7) == "DATASE");
  // Bytes 10 to 14 are asked for, but the text has 14 bytes and ends at index 13.
  EXPECT_THROW(RWCConstSubString(text, 10, 5), RWBoundsErr);

  RWCString s("one two three");
  RWCSubString two = s(4, 3);
  // The replacement may have another length: the three bytes "two" become one, and the rest of s
  // moves up.
  two = "2";
  EXPECT_EQ(s.std(), "one 2 three");
}

TEST(RWCString, ReadFileTakesTheRestOfTheStream) {
  std::istringstream in(std::string("head\nrest\0of it", 15));
  std::string head;
  std::getline(in, head);
  RWCString rest("old contents");
  // getline() has taken "head" and its line end, so 10 bytes remain. They replace the old
  // contents, and the NUL among them does not end the reading.
  rest.readFile(in);
  EXPECT_EQ(rest.std(), std::string("rest\0of it", 10));
}

TEST(RWEString, FormatsAndTransposes) {
  EXPECT_EQ(RWEString(-42, RWEString::formatInt).std(), "-42");
  EXPECT_EQ(RWEString(0, RWEString::formatInt).std(), "0");

  RWEString s("id=");
  s.appendFormat("%d/%s", 7, "x");
  EXPECT_EQ(s.std(), "id=7/x");
  const std::string big(1000, 'q');  // longer than any small buffer
  s.appendFormat("%s", big.c_str());
  // "id=7/x" has 6 bytes and the formatted text is added behind it in full.
  EXPECT_EQ(s.length(), 6u + 1000u);

  const RWEString row("a;b;;c");
  // The expected text is split into pieces because a hex escape takes in all hex digits that
  // follow: "\x7fb" in one literal would be read as a single escape. The empty field stays visible
  // as two separators in a row.
  EXPECT_EQ(row.transpose(';', '\x7f').std(),
            "a\x7f"
            "b\x7f\x7f"
            "c");
  EXPECT_EQ(row.std(), "a;b;;c");  // the original is unchanged

  EXPECT_TRUE(RWEString::_nullString.isNull());
  EXPECT_EQ(RWEStringHash()(RWEString("k")), RWEStringHash()(RWEString("k")));
}

// RWEString to and from the standard string forms: a view wherever one is
// wanted, a std::string when asked for, comparisons byte for byte (NUL bytes
// and bytes from 0x80 included), and std::hash as for the same bytes.
TEST(RWEString, MeetsTheStandardStringForms) {
  static_assert(std::is_convertible_v<RWEString, std::string_view>);
  static_assert(std::is_constructible_v<std::string, RWEString>);
  static_assert(!std::is_convertible_v<RWEString, std::string>);
  static_assert(std::is_convertible_v<std::string_view, RWEString>);

  const std::string bytes("a\0b\xE9", 4);
  const RWEString text(bytes);
  const std::string_view view = text;
  // The view shares the string's own bytes, so it is good only while text lives and is not
  // changed.
  EXPECT_EQ(view.data(), text.data());
  EXPECT_EQ(view.size(), 4u);
  EXPECT_EQ(static_cast<std::string>(text), bytes);
  EXPECT_EQ(RWEString(std::string_view(bytes)).std(), bytes);

  struct Case {
    std::string other;
    bool equal;
  };
  // The unequal cases differ by ending at the NUL, by one extra byte, and by a last byte of 0xE8
  // instead of 0xE9. A comparison that stopped at the NUL would call all of them equal.
  const Case cases[] = {{bytes, true},
                        {std::string("a"), false},
                        {bytes + "x", false},
                        {std::string("a\0b\xE8", 4), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.other);
    const std::string_view otherView = c.other;
    EXPECT_EQ(text == c.other, c.equal);
    EXPECT_EQ(c.other == text, c.equal);
    EXPECT_EQ(text == otherView, c.equal);
    EXPECT_EQ(otherView == text, c.equal);
    EXPECT_EQ(text != c.other, !c.equal);
    EXPECT_EQ(c.other != text, !c.equal);
    EXPECT_EQ(text != otherView, !c.equal);
    EXPECT_EQ(otherView != text, !c.equal);
    EXPECT_EQ(RWCString(c.other) == view, c.equal);  // the base string too
  }

  // The standard gives std::string and std::string_view the same hash for the same bytes, and
  // RWEString has to join them, as the empty string does on the next line.
  EXPECT_EQ(std::hash<RWEString>()(text), std::hash<std::string>()(bytes));
  EXPECT_EQ(std::hash<RWEString>()(RWEString()), std::hash<std::string_view>()(""));
  std::unordered_map<RWEString, int> counts;
  ++counts[RWEString("k")];
  // The view converts to an RWEString key and must reach the entry made on the line before. That
  // gives "k" a count of 2 and leaves two entries in all.
  ++counts[std::string_view("k")];
  ++counts[RWEString("other")];
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[RWEString("k")], 2);
}

}  // namespace
