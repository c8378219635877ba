// Documents in the encodings that iconv converts, made by iconv from UTF-8
// text, read as the same text reads in UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "tests/io/expat_text.h"
#include "tests/support/piece_buf.h"

namespace {

// Every callback as its kind and its strings: <name =attr=value /name [text {cdata (comment.
class Recorder : public ZtXMLParserClient {
 public:
  std::string events;
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    add('<', name);
    for (int i = 0; i < attributes.entries(); ++i) {
      add('=', attributes.name(i));
      add('=', attributes.value(i));
    }
  }
  void endElement(const RWEString& name) override { add('/', name); }
  void text(const RWEString& data) override { add('[', data); }
  void CData(const RWEString& data) override { add('{', data); }
  void comment(const RWEString& data) override { add('(', data); }

 private:
  void add(char kind, const RWEString& s) { events += kind + s.std(); }
};

struct Outcome {
  int ok;
  std::string events;
  std::string error;
};

// Feeds doc to parser in pieces of the given size (0: whole), the last one
// marked final; the result of the last parse() call.
int feed(ZtXMLParser& parser, const std::string& doc, std::size_t piece) {
  const std::size_t step = piece == 0 ? doc.size() : piece;
  int ok = 1;
  for (std::size_t at = 0; ok && at < doc.size(); at += step) {
    ok = parser.parse(RWEString(doc.substr(at, step)), at + step >= doc.size());
  }
  return ok;
}

Outcome parse(const std::string& doc, std::size_t piece = 0) {
  Recorder client;
  ZtXMLParser parser(client, 7);
  const int ok = feed(parser, doc, piece);
  return {ok, client.events, ok ? "" : parser.errorMessage().std()};
}

// utf8 in the given encoding, as iconv writes it.
std::string encode(const std::string& utf8, const char* encoding) {
  const iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv cannot write " << encoding;
    return "";
  }
  std::string out(utf8.size() * 8 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = &out[0];
  std::size_t inLeft = utf8.size(), outLeft = out.size();
  const bool done = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &to, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  EXPECT_TRUE(done) << "iconv cannot write the text in " << encoding;
  out.resize(out.size() - outLeft);
  return out;
}

// A document with the text in a name, an attribute, text, CDATA and a comment.
std::string document(const char* encoding, const std::string& name, const std::string& text) {
  return std::string("<?xml version='1.0' encoding='") + encoding + "'?>\n<" + name + " " + name +
         "='" + text + "'>" + text + "<![CDATA[" + text + "]]><!--" + text + "--><x>" + text +
         " &amp; " + text + "</x></" + name + ">";
}

struct Sample {
  const char* encoding;
  const char* name;  // UTF-8
  const char* text;  // UTF-8
};
const Sample kSamples[] = {
    // Single-byte encodings, read through a map.
    {"windows-1252", "caf\xC3\xA9",
     "\xE2\x80\x9C"
     "Caf\xC3\xA9\xE2\x80\x9D \xE2\x80\x93 5 \xE2\x82\xAC \xC5\x93uvre"},
    {"windows-1251", "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5",
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 \xE2\x84\x96 1"},
    {"KOI8-R", "\xD1\x91\xD0\xB6",
     "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91"},
    {"ISO-8859-2", "\xC5\xBC\xC3\xB3\xC5\x82w",
     "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84"},
    {"latin1", "na\xC3\xAFve", "\xC2\xA9 \xC3\xA9t\xC3\xA9 \xC2\xBD"},
    // Multi-byte encodings, read through the conversion callback.
    {"Shift_JIS", "\xE5\x90\x8D\xE5\x89\x8D",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3"
     "\x83\x88 \xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85"},  // half-width kana: 1 byte
    {"EUC-JP", "\xE5\x90\x8D\xE5\x89\x8D",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB6\xEF\xBE\x85 \xE4\xB8\x82"},  // 2 and 3
                                                                                     // bytes
    {"EUC-KR", "\xEC\x9D\xB4\xEB\xA6\x84",
     "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8"},
    {"GBK", "\xE5\x90\x8D\xE5\xAD\x97",
     "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC \xE9\x95\x95 \xE4\xB8\x82"},
    {"GB2312", "\xE5\x90\x8D\xE5\xAD\x97", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
    {"Big5", "\xE5\x90\x8D\xE5\xAD\x97",
     "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87 \xE8\xA8\xB1\xE5\x8A\x9F"},
    {"EUC-TW", "\xE5\x90\x8D\xE5\xAD\x97", "\xE7\xB9\x81\xE9\xAB\x94 \xE4\xB9\x82"},  // 4 bytes
};

TEST(IconvEncoding, ReadsAsTheSameTextInUtf8) {
  for (const Sample& s : kSamples) {
    const Outcome want = parse(document("UTF-8", s.name, s.text));
    ASSERT_EQ(want.ok, 1) << s.encoding << ": " << want.error;
    ASSERT_NE(want.events.find(s.text), std::string::npos);
    const std::string doc = encode(document(s.encoding, s.name, s.text), s.encoding);
    ASSERT_NE(doc, document(s.encoding, s.name, s.text)) << s.encoding << " changed nothing";
    for (std::size_t piece : {0, 1, 2, 3, 5, 64}) {
      SCOPED_TRACE(std::string(s.encoding) + " in pieces of " + std::to_string(piece));
      const Outcome got = parse(doc, piece);
      EXPECT_EQ(got.ok, 1) << got.error;
      EXPECT_EQ(got.events, want.events);
    }
  }
}

// iconv matches names in any letter case, and so does the reader.
TEST(IconvEncoding, NamesMatchInAnyCase) {
  const std::string text = "\xD0\x96\xD1\x91";
  for (const char* name : {"KOI8-R", "koi8-r", "Koi8-R"}) {
    SCOPED_TRACE(name);
    const Outcome got = parse(encode(document(name, "n", text), "KOI8-R"));
    EXPECT_EQ(got.ok, 1) << got.error;
    EXPECT_EQ(got.events, parse(document("UTF-8", "n", text)).events);
  }
}

// Bytes that are no character of the encoding fail the parse, with the line.
TEST(IconvEncoding, InvalidBytesFail) {
  struct Case {
    const char* encoding;
    std::string body;  // in the encoding, on the document's second line
  };
  const Case cases[] = {
      {"windows-1252", "\x81"},      // unassigned
      {"windows-1251", "\x98"},      // unassigned
      {"Shift_JIS", "\x88\x20"},     // lead byte, then a byte no character continues with
      {"Shift_JIS", "\x88</a><a>"},  // a lead byte swallows the '<'
      {"Shift_JIS", "\xA0"},         // no character at all
      {"EUC-JP", "\xA4\x41"},        // second byte below the range
      {"EUC-JP", "\x8F\xB0"},        // three-byte character cut short by the end
      {"EUC-KR", "\xB0\xFF"},        //
      {"GBK", "\x81\x7F"},           // 0x7F continues no character
      {"GBK", "\xFF"},               //
      {"Big5", "\xA4\x20"},          //
      {"Big5", "\xA4"},              // the document ends inside a character
      {"UTF8", "\xED\xA0\x80"},      // a surrogate
      {"UTF8", "\xC3"},              //
      {"EUC-TW", "\x8E\xA2\xA1"},    // four-byte character cut short
  };
  for (const Case& c : cases) {
    const std::string doc =
        std::string("<?xml version='1.0' encoding='") + c.encoding + "'?>\n<a>x" + c.body + "</a>";
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.encoding) + " " + c.body + " in pieces of " +
                   std::to_string(piece));
      const Outcome got = parse(doc, piece);
      EXPECT_EQ(got.ok, 0) << got.events;
      EXPECT_EQ(got.error.substr(got.error.size() - 10), " at line 2") << got.error;
    }
  }
}

// Encodings whose characters expat's converter cannot carry all of: stateful
// ones, those that do not spell markup in ASCII, those whose characters' length
// their first byte does not tell, and characters beyond U+FFFF. They are read
// converted to UTF-8, and give the same events as the document in UTF-8.
struct Converted {
  const char* declared;  // the name in the declaration
  const char* writer;    // iconv's name for what writes the document
  const char* name;      // UTF-8
  const char* text;      // UTF-8
};
const char* const kHan = "\xE4\xB8\xAD\xE6\x96\x87";
const char* const kHangul = "\xED\x95\x9C\xEA\xB8\x80";
const char* const kKana = "\xE6\x97\xA5\xE6\x9C\xAC\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD";
const char* const kScold = "\xF0\xA0\xAE\x9F";   // U+20B9F, beyond U+FFFF
const char* const kBeyond = "\xF0\xA0\x80\x8B";  // U+2000B
const Converted kConverted[] = {
    {"UTF-32", "UTF-32", "caf\xC3\xA9", "\xF0\x9F\x98\x80 smile"},  // with a byte order mark
    {"UTF-32LE", "UTF-32LE", "n", "\xF0\x9F\x98\x80 \xC3\xA9"},
    {"UTF-32BE", "UTF-32BE", "n", "\xF0\x9F\x98\x80 \xC3\xA9"},
    {"ISO-10646-UCS-4", "UTF-32BE", "n", "\xE2\x82\xAC"},
    {"UCS-2", "UCS-2LE", "caf\xC3\xA9", kHan},
    {"UCS-2", "UCS-2BE", "caf\xC3\xA9", kHan},
    {"ISO-10646-UCS-2", "UCS-2BE", "n", kHangul},
    {"IBM037", "IBM037", "caf\xC3\xA9", "na\xC3\xAFve \xC2\xA2 [x] {y}"},
    {"IBM500", "IBM500", "n", "\xC3\xA9t\xC3\xA9 [x]"},
    {"IBM1047", "IBM1047", "n", "\xC3\xA9t\xC3\xA9 [x]"},
    {"GB18030", "GB18030", "\xE5\x90\x8D\xE5\xAD\x97", "\xE4\xB8\xAD\xE6\x96\x87 \xE2\x82\xAC"},
    {"GB18030", "GB18030", "n", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80"},
    {"ISO-2022-JP", "ISO-2022-JP", "\xE5\x90\x8D\xE5\x89\x8D", kKana},
    {"ISO-2022-JP-2", "ISO-2022-JP-2", "n", "\xC3\xA9 \xE6\x97\xA5 \xEC\x9D\xB4"},
    {"ISO-2022-JP-3", "ISO-2022-JP-3", "n", kScold},
    {"ISO-2022-KR", "ISO-2022-KR", "n", kHangul},
    {"ISO-2022-CN", "ISO-2022-CN", "\xE5\x90\x8D", kHan},
    {"ISO-2022-CN-EXT", "ISO-2022-CN-EXT", "n", kHan},
    {"JOHAB", "JOHAB", "\xEC\x9D\xB4\xEB\xA6\x84", kHangul},
    {"UTF-7", "UTF-7", "n", "\xED\x95\x9C \xF0\x9F\x98\x80"},
    {"EUC-JISX0213", "EUC-JISX0213", "n", kScold},
    {"EUC-JISX0213", "EUC-JISX0213", "n", "\xF0\xA9\xB8\xBD \xE6\x97\xA5"},  // 3 bytes
    {"Shift_JISX0213", "SHIFT_JISX0213", "n", kScold},
    {"EUC-TW", "EUC-TW", "n", kBeyond},
    {"BIG5-HKSCS", "BIG5-HKSCS", "n", kScold},
};

void PrintTo(const Converted& c, std::ostream* os) { *os << c.declared << " by " << c.writer; }

class ConvertedEncoding : public testing::TestWithParam<Converted> {};

// The document in the encoding, or empty (the case skipped) when this
// machine's iconv cannot write it.
std::string written(const std::string& utf8, const char* encoding) {
  const iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  iconv_close(cd);
  return encode(utf8, encoding);
}

TEST_P(ConvertedEncoding, ReadsAsTheSameTextInUtf8) {
  const Converted& c = GetParam();
  const Outcome want = parse(document("UTF-8", c.name, c.text));
  ASSERT_EQ(want.ok, 1) << want.error;
  const std::string doc = written(document(c.declared, c.name, c.text), c.writer);
  if (doc.empty()) GTEST_SKIP() << "this machine's iconv cannot write " << c.writer;
  for (std::size_t piece : {0, 1, 2, 3, 5, 7, 64}) {
    SCOPED_TRACE("in pieces of " + std::to_string(piece));
    const Outcome got = parse(doc, piece);
    EXPECT_EQ(got.ok, 1) << got.error;
    EXPECT_EQ(got.events, want.events);
  }
  // Through a stream, whose buffer hands out a few bytes at a time.
  for (std::size_t piece : {1, 3, 4096}) {
    SCOPED_TRACE("from a stream in pieces of " + std::to_string(piece));
    Recorder client;
    ZtXMLParser parser(client, 7);
    PieceBuf buffer(doc, piece);
    std::istream in(&buffer);
    EXPECT_EQ(parser.parse(in, 5), 1) << parser.errorMessage().std();
    EXPECT_EQ(client.events, want.events);
  }
}

INSTANTIATE_TEST_SUITE_P(IconvEncoding, ConvertedEncoding, testing::ValuesIn(kConverted));

// Text far longer than the chunks of UTF-8 that go to expat, in an encoding of
// four-byte characters, comes out whole however it is cut.
TEST(IconvEncoding, LongTextCrossesTheConversionChunks) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += i % 7 == 0 ? "\xF0\x9F\x98\x80" : "\xE4\xB8\xAD";
  const Outcome want = parse(document("UTF-8", "n", text));
  const std::string doc = encode(document("GB18030", "n", text), "GB18030");
  for (std::size_t piece : {0, 4093, 65536}) {
    SCOPED_TRACE("in pieces of " + std::to_string(piece));
    const Outcome got = parse(doc, piece);
    EXPECT_EQ(got.ok, 1) << got.error;
    EXPECT_EQ(got.events, want.events);
  }
}

// The reader holds the first bytes of a document until they tell how to read
// it, and no more: a large piece after a few first bytes reads whole, in each
// way of reading.
TEST(IconvEncoding, FewFirstBytesThenALargePiece) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "\xE4\xB8\xAD ";
  for (const char* encoding : {"UTF-8", "Shift_JIS", "GB18030", "UTF-32LE"}) {
    SCOPED_TRACE(encoding);
    const Outcome want = parse(document("UTF-8", "n", text));
    const std::string doc = encode(document(encoding, "n", text), encoding);
    for (std::size_t first : {1, 3, 30}) {
      Recorder client;
      ZtXMLParser parser(client, 7);
      EXPECT_EQ(parser.parse(RWEString(doc.substr(0, first)), 0), 1);
      EXPECT_EQ(parser.parse(RWEString(doc.substr(first)), 1), 1) << parser.errorMessage().std();
      EXPECT_EQ(client.events, want.events);
    }
  }
}

// A document cut inside its UTF-8 byte order mark is judged as it is whole,
// declaration included: the same events or the same error.
TEST(IconvEncoding, ACutInTheByteOrderMarkChangesNothing) {
  for (const char* encoding : {"UTF-8", "ISO-8859-2", "Shift_JIS", "GB18030", "UTF-32"}) {
    SCOPED_TRACE(encoding);
    const std::string doc =
        std::string("\xEF\xBB\xBF<?xml version='1.0' encoding='") + encoding + "'?><a>x</a>";
    const Outcome whole = parse(doc);
    for (std::size_t first : {1, 2}) {
      Recorder client;
      ZtXMLParser parser(client, 7);
      const int ok = parser.parse(RWEString(doc.substr(0, first)), 0) &&
                     parser.parse(RWEString(doc.substr(first)), 1);
      EXPECT_EQ(ok, whole.ok) << first;
      EXPECT_EQ(client.events, whole.events) << first;
      EXPECT_EQ(ok ? "" : parser.errorMessage().std(), whole.error) << first;
    }
  }
}

// Where a converted document is not well-formed, the message, line and column
// are those of the same document in UTF-8: columns count characters.
TEST(IconvEncoding, ConvertedErrorsHaveTheUtf8DocumentsPosition) {
  struct Case {
    const char* encoding;
    const char* body;  // UTF-8, after the declaration
  };
  const Case cases[] = {
      {"UTF-32LE", "\n<a>\n  \xF0\x9F\x98\x80\xC3\xA9<b></c>\n</a>"},
      {"UCS-2", "\n<a>\n \xE4\xB8\xAD\xE6\x96\x87 & x</a>"},
      {"IBM037", "\n<a>\n  <b x='1' x='2'/></a>"},
      {"GB18030", "\n<a>\n\xF0\x9F\x98\x80\xE4\xB8\xAD<b></a>"},
      {"ISO-2022-JP", "\n<a>\n\xE6\x97\xA5\xE6\x9C\xAC<\xE5\x90\x8D></a>"},
      {"EUC-JISX0213", "\n<a>\r\n\xF0\xA0\xAE\x9F\xF0\xA0\xAE\x9F</b>"},
      {"UTF-32BE", "\n<a>\n\xF0\x9F\x98\x80"},  // ends inside the element
  };
  for (const Case& c : cases) {
    const std::string head = std::string("<?xml version='1.0' encoding='");
    const std::string utf8 = head + "UTF-8'?>" + c.body;
    const std::string doc = written(head + c.encoding + "'?>" + c.body,
                                    std::strcmp(c.encoding, "UCS-2") == 0 ? "UCS-2LE" : c.encoding);
    if (doc.empty()) {
      std::printf("skipped: this machine's iconv cannot write %s\n", c.encoding);
      continue;
    }
    Recorder client;
    ZtXMLParser want(client, 7);
    ASSERT_EQ(want.parse(RWEString(utf8), 1), 0);
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.encoding) + " in pieces of " + std::to_string(piece));
      ZtXMLParser got(client, 7);
      EXPECT_EQ(feed(got, doc, piece), 0);
      EXPECT_EQ(got.errorMessage(), want.errorMessage());
      EXPECT_EQ(got.errorLine(), want.errorLine());
      EXPECT_EQ(got.errorColumn(), want.errorColumn());
    }
  }
}

// Bytes that are no character of a converted encoding, or a document that ends
// inside one, fail with a message naming the encoding, at the character's
// line and column.
TEST(IconvEncoding, ConvertedBytesThatAreNoCharacterFail) {
  struct Case {
    const char* encoding;
    std::string bad;  // bytes in the encoding, after "<a>\nxy" in it
    const char* message;
  };
  const Case cases[] = {
      {"UTF-32LE", std::string("\x00\x00\x11\x00", 4), "bytes that are no character of UTF-32LE"},
      {"UTF-32LE", std::string("\x00\xD8\x00\x00", 4), "bytes that are no character of UTF-32LE"},
      {"UTF-32BE", std::string("\x00\x00", 2), "the document ends inside a character of UTF-32BE"},
      {"GB18030", "\x81\x30\x81", "the document ends inside a character of GB18030"},
      {"GB18030", "\x81\x30\xFF\x30", "bytes that are no character of GB18030"},
      {"ISO-2022-JP", "\xA4", "bytes that are no character of ISO-2022-JP"},
      {"ISO-2022-JP", "\x1B$B\x21", "the document ends inside a character of ISO-2022-JP"},
      {"EUC-JISX0213", "\xA4", "the document ends inside a character of EUC-JISX0213"},
  };
  for (const Case& c : cases) {
    const std::string head =
        std::string("<?xml version='1.0' encoding='") + c.encoding + "'?>\n<a>\nxy";
    const std::string start = written(head, c.encoding);
    if (start.empty()) {
      std::printf("skipped: this machine's iconv cannot write %s\n", c.encoding);
      continue;
    }
    const std::string doc = start + c.bad;
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.encoding) + " in pieces of " + std::to_string(piece));
      Recorder client;
      ZtXMLParser parser(client, 7);
      EXPECT_EQ(feed(parser, doc, piece), 0);
      EXPECT_EQ(parser.errorMessage().std(), std::string(c.message) + " at line 3");
      EXPECT_EQ(parser.errorLine(), 3u);
      EXPECT_EQ(parser.errorColumn(), 3u);
      EXPECT_EQ(client.events, "<a[xy") << "the text before the bad bytes is lost";
      EXPECT_EQ(parser.parse("<b/>", 1), 0) << "parsed on after the failure";
    }
  }
}

// ISO-2022-KR's announcement and UTF-7's "<" begin other documents too: they
// are read so only where the declaration names the encoding; else expat
// judges the bytes, whole and in pieces alike.
TEST(IconvEncoding, AnnouncingBytesWithoutTheirNameAreExpatsToJudge) {
  const std::string docs[] = {
      std::string("\x1b$)C\0<\0a\0>\n\0y\rb \0<\0/\0a\0>", 25),
      "+ADw-a/+AD4-",
  };
  for (const std::string& doc : docs) {
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(doc + " in pieces of " + std::to_string(piece));
      Recorder client;
      ZtXMLParser parser(client, 7);
      EXPECT_EQ(feed(parser, doc, piece), 0);
      EXPECT_EQ(parser.errorMessage().std(), "not well-formed (invalid token) at line 1");
      EXPECT_EQ(parser.errorLine(), 1u);
      EXPECT_EQ(client.events, "");
    }
  }
}

// Where iconv makes two code points of one character (a kana with a
// semi-voiced mark, a letter with a macron), columns still count characters:
// one fewer for each such character before the error on its line than in the
// same document in UTF-8.
TEST(IconvEncoding, ACharacterMadeOfTwoCodePointsCountsOnce) {
  struct Case {
    const char* encoding;
    const char* character;  // UTF-8, two code points
    const char* cut;        // a character's first byte, in the encoding
  };
  const Case cases[] = {
      {"EUC-JISX0213", "\xE3\x81\x8B\xE3\x82\x9A", "\xA4"},
      {"SHIFT_JISX0213", "\xE3\x81\x8B\xE3\x82\x9A", "\x82"},
      {"BIG5-HKSCS", "\xC3\x8A\xCC\x84", "\x88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string two = std::string(c.character) + c.character;
    const std::string head = "<?xml version='1.0' encoding='";
    const std::string body = "'?>\n<a>\n" + two + "x</b>\n</a>";
    const std::string doc = written(head + c.encoding + body, c.encoding);
    if (doc.empty()) {
      std::printf("skipped: this machine's iconv cannot write %s\n", c.encoding);
      continue;
    }
    Recorder client;
    ZtXMLParser utf8(client, 7);
    ASSERT_EQ(utf8.parse(RWEString(head + "UTF-8" + body), 1), 0);
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE("in pieces of " + std::to_string(piece));
      ZtXMLParser got(client, 7);
      EXPECT_EQ(feed(got, doc, piece), 0);
      EXPECT_EQ(got.errorMessage(), utf8.errorMessage());
      EXPECT_EQ(got.errorLine(), 3u);
      EXPECT_EQ(got.errorColumn(), utf8.errorColumn() - 2);
      // The converter's own error, after one such character and a letter.
      const std::string cut =
          written(head + c.encoding + "'?>\n<a>\n" + c.character + "y", c.encoding) + c.cut;
      ZtXMLParser ends(client, 7);
      EXPECT_EQ(feed(ends, cut, piece), 0);
      EXPECT_EQ(ends.errorLine(), 3u);
      EXPECT_EQ(ends.errorColumn(), 3u) << ends.errorMessage().std();
    }
  }
}

// A name that neither iconv nor the table of common names knows fails at the
// declaration, named, in whatever layout the document is.
TEST(IconvEncoding, UnknownNamesFailNamingThem) {
  struct Case {
    std::string doc;
    const char* name;
  };
  const Case cases[] = {
      {"<?xml version='1.0' encoding='KLINGON'?><a/>", "KLINGON"},
      {"<?xml version='1.0' encoding='zt-windows'?><a/>", "zt-windows"},
      {encode("<?xml version='1.0' encoding='KLINGON'?><a/>", "UTF-16LE"), "KLINGON"},
      {encode("<?xml version='1.0' encoding='EBCDIC-KLINGON'?><a/>", "IBM037"), "EBCDIC-KLINGON"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {0, 1, 3}) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      const Outcome got = parse(c.doc, piece);
      EXPECT_EQ(got.ok, 0);
      EXPECT_EQ(got.error, expatText(XML_ERROR_UNKNOWN_ENCODING) + " (no encoding called " +
                               c.name + " is known) at line 1");
    }
  }
}

// The names that documents commonly give and iconv lacks read as iconv's own
// name for the encoding does, whichever way the encoding is read.
TEST(IconvEncoding, CommonNamesThatIconvLacks) {
  struct Case {
    const char* declared;
    const char* writer;
    const char* text;
  };
  const Case cases[] = {
      {"x-sjis", "SHIFT_JIS", kKana},
      {"sjis", "SHIFT_JIS", kKana},
      {"euc_jp", "EUC-JP", kKana},
      {"x-euc-jp", "EUC-JP", kKana},
      {"macroman", "MACINTOSH", "caf\xC3\xA9 \xE2\x80\xA0"},
      {"x-mac-cyrillic", "MAC-CYRILLIC", "\xD0\x96\xD1\x91"},
      {"ISO-Latin-1", "ISO-8859-1", "caf\xC3\xA9"},
      {"Shift_JIS_2004", "SHIFT_JISX0213", kScold},
      {"euc_jis_2004", "EUC-JISX0213", kScold},
      {"ms1361", "JOHAB", kHangul},
      {"cp037", "IBM037", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared);
    const std::string doc = written(document(c.declared, "n", c.text), c.writer);
    if (doc.empty()) {
      std::printf("skipped: this machine's iconv cannot write %s\n", c.writer);
      continue;
    }
    for (std::size_t piece : {0, 2}) {
      const Outcome got = parse(doc, piece);
      EXPECT_EQ(got.ok, 1) << got.error;
      EXPECT_EQ(got.events, parse(document("UTF-8", "n", c.text)).events);
    }
  }
}

// Each parser decodes with its own iconv descriptor; the descriptions of the
// encodings are shared, made once under a lock.
TEST(IconvEncoding, ParsersOnSeveralThreadsAtOnce) {
  std::vector<std::string> docs, want;
  for (const Sample& s : kSamples) {
    docs.push_back(encode(document(s.encoding, s.name, s.text), s.encoding));
    want.push_back(parse(document("UTF-8", s.name, s.text)).events);
  }
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < docs.size(); ++i) {
          const std::size_t k = (i + t) % docs.size();
          if (parse(docs[k], 7).events != want[k]) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

}  // namespace
