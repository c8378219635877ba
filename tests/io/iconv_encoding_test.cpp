// Documents in the encodings that iconv converts, made by iconv from UTF-8
// text, read as the same text reads in UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"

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

// Feeds doc in pieces of the given size (0: whole), the last one marked final.
Outcome parse(const std::string& doc, std::size_t piece = 0) {
  Recorder client;
  ZtXMLParser parser(client, 7);
  const std::size_t step = piece == 0 ? doc.size() : piece;
  int ok = 1;
  for (std::size_t at = 0; ok && at < doc.size(); at += step) {
    ok = parser.parse(RWEString(doc.substr(at, step)), at + step >= doc.size());
  }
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

// What expat cannot read is refused at the declaration, with the reason.
TEST(IconvEncoding, RefusesWhatExpatCannotReadNamingIt) {
  struct Case {
    const char* encoding;
    const char* text;  // UTF-8; the element's content, written in the encoding by iconv
    const char* why;
  };
  const char* const kHan = "\xE4\xB8\xAD\xE6\x96\x87";
  const char* const kHangul = "\xED\x95\x9C\xEA\xB8\x80";
  const Case cases[] = {
      {"ISO-2022-JP", "\xE6\x97\xA5\xE6\x9C\xAC",
       "ISO-2022-JP is a stateful encoding, shifting between character sets"},
      {"ISO-2022-KR", kHangul,
       "ISO-2022-KR is a stateful encoding, shifting between character sets"},
      {"ISO-2022-CN", kHan, "ISO-2022-CN is a stateful encoding, shifting between character sets"},
      {"UTF-7", kHangul, "UTF-7 is a stateful encoding, shifting between character sets"},
      {"GB18030", kHan, "GB18030: the first byte of a character does not tell its length"},
      {"JOHAB", kHangul, "JOHAB: a '<' byte can be part of a character"},
      {"UCS-2LE", "x", "UCS-2LE does not write markup in ASCII"},
      {"EBCDIC-US", "x", "EBCDIC-US does not write markup in ASCII"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string doc = std::string("<?xml version='1.0' encoding='") + c.encoding + "'?><a>" +
                            encode(c.text, c.encoding) + "</a>";
    const Outcome got = parse(doc);
    EXPECT_EQ(got.ok, 0) << got.events;
    const std::string tail = std::string(" (") + c.why + ") at line 1";
    ASSERT_GE(got.error.size(), tail.size()) << got.error;
    EXPECT_EQ(got.error.substr(got.error.size() - tail.size()), tail);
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
