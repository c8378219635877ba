// One thread reads document after document, each with a parser of its own:
// whatever the documents before were (failed, stopped by an exception, left
// unfinished, in another encoding, with a DTD), a document reads on that
// thread exactly as on a thread that never parsed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "tests/io/io_test_support.h"

namespace {

// Writes every callback into one line; throws at an element named "boom".
class Recorder : public ZtXMLParserClient {
 public:
  std::string events;

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    if (name.std() == "boom") throw std::runtime_error("boom");
    events += "<" + name.std();
    for (int i = 0; i < attributes.entries(); ++i) {
      events += " " + attributes.name(i).std() + "=" + attributes.value(i).std();
    }
    events += ">";
  }
  void endElement(const RWEString& name) override { events += "</" + name.std() + ">"; }
  void text(const RWEString& data) override { events += "[" + data.std() + "]"; }
  void CData(const RWEString& data) override { events += "{" + data.std() + "}"; }
  void comment(const RWEString& data) override { events += "(" + data.std() + ")"; }
  void processingInstruction(const RWEString& target, const RWEString& data) override {
    events += "?" + target.std() + " " + data.std() + "?";
  }
  void doctype(const RWEString& declaration) override { events += "!" + declaration.std(); }
  void entityReference(const RWEString& name) override { events += "&" + name.std() + ";"; }
};

struct Document {
  const char* what;
  std::string text;
  int flags;
  bool final;  // false: the parser is dropped before the last piece
};

// Everything a reading shows: the result, the events, the error and where.
std::string read(const Document& doc) {
  Recorder client;
  ZtXMLParser parser(client, doc.flags);
  int ok = 0;
  std::string thrown;
  try {
    ok = parser.parse(doc.text, doc.final ? 1 : 0);
  } catch (const std::exception& e) {
    thrown = e.what();
  }
  return std::to_string(ok) + " " + client.events + " | " + thrown + " | " +
         (ok ? "" : parser.errorMessage().std()) + " " + std::to_string(parser.errorLine()) + ":" +
         std::to_string(parser.errorColumn());
}

// Reads the documents in turn on a thread of their own; what each showed.
std::vector<std::string> readOnNewThread(const std::vector<Document>& docs) {
  std::vector<std::string> seen;
  std::thread([&] {
    for (const Document& doc : docs) seen.push_back(read(doc));
  }).join();
  return seen;
}

const int kAll = ZtXMLParser::ELEMENTS | ZtXMLParser::TEXT | ZtXMLParser::CDATA |
                 ZtXMLParser::COMMENTS | ZtXMLParser::INSTRUCTIONS | ZtXMLParser::PROLOG |
                 ZtXMLParser::REFERENCES;

// What a document before may leave behind.
std::vector<Document> befores() {
  return {
      {"malformed", "<a><b></a>", 7, true},
      {"thrown by the client", "<a><x/><boom/><y/></a>", 7, true},
      {"thrown in the last piece's events", "<a>t</a><!--c--><boom/>", 7, true},
      {"unfinished", "<a x='1'><b>text", 7, false},
      {"after the end", "<a/>junk", 7, true},
      {"declared ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><a t='\xE9'>\xE9</a>", 7,
       true},
      {"declared windows-1251", "<?xml version='1.0' encoding='windows-1251'?><a>\xE9</a>", 7,
       true},
      {"declared ZT-WINDOWS-0", "<?xml version='1.0' encoding='ZT-WINDOWS-0'?><a>\x93q\x94</a>", 7,
       true},
      {"UTF-16", utf16(u"<a t='\u00E9'>\u20AC</a>", true, true), 7, true},
      {"DTD with entities and defaults",
       "<!DOCTYPE a [<!ENTITY e 'expanded'><!ATTLIST b d CDATA 'default'>]><a>&e;<b/></a>", 7,
       true},
      {"DTD read with PROLOG", "<!DOCTYPE a [<!ENTITY e 'expanded'>]><a>&e;</a>", kAll, true},
      {"many names",
       [] {
         std::string doc = "<r>";
         for (int i = 0; i < 2000; ++i)
           doc += "<n" + std::to_string(i) + " a" + std::to_string(i) + "='v'/>";
         return doc + "</r>";
       }(),
       7, true},
      {"clean", "<a x='1'>one<![CDATA[two]]></a>", 7, true},
  };
}

// Documents whose reading would show what was left: undeclared entities and
// attributes, bytes only another encoding takes, names met before.
std::vector<Document> probes() {
  return {
      {"undeclared entity", "<a>&e;</a>", 7, true},
      {"no default attribute", "<a><b/></a>", 7, true},
      {"Latin-1 bytes undeclared", "<a t='\xE9'>\xE9</a>", 7, true},
      {"UTF-8", "<a t='\xC3\xA9'>\xE2\x82\xAC \x93</a>", 7, true},
      {"names met before", "<a><n7 a7='w'/><boom2/></a>", 7, true},
      {"markup events", "<?pi d?><!--c--><a>&amp;<b/></a>", kAll, true},
      {"malformed", "<a>\n<b></a>", 7, true},
      {"UTF-16 big-endian", utf16(u"<a>\u20AC</a>", false, false), 7, true},
  };
}

TEST(ZtXMLParserReuse, ADocumentReadsAsOnAFreshThreadWhateverCameBefore) {
  for (const Document& probe : probes()) {
    const std::string fresh = readOnNewThread({probe}).front();
    for (const Document& before : befores()) {
      SCOPED_TRACE(std::string(before.what) + ", then " + probe.what);
      // Twice over: a parser left by a clean reading of the probe comes next.
      const std::vector<std::string> seen = readOnNewThread({before, probe, before, probe, probe});
      EXPECT_EQ(seen[1], fresh);
      EXPECT_EQ(seen[3], fresh);
      EXPECT_EQ(seen[4], fresh);
      EXPECT_EQ(seen[2], seen[0]);  // and the one before reads the same again
    }
  }
}

// A client that reads another document inside a callback: two parsers alive
// on one thread at once, the inner one done first.
class Nesting : public Recorder {
 public:
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    Recorder::startElement(name, attributes);
    if (name.std() == "outer") events += "{" + read({"inner", "<in a='1'>x</in>", 7, true}) + "}";
  }
};

TEST(ZtXMLParserReuse, ParsersNestedOnOneThreadStayApart) {
  const std::string inner = read({"inner", "<in a='1'>x</in>", 7, true});
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Nesting client;
    ZtXMLParser parser(client, 7);
    ASSERT_EQ(parser.parse(std::string("<outer><b>t</b></outer>"), 1), 1);
    EXPECT_EQ(client.events, "<outer>{" + inner + "}<b>[t]</b></outer>");
  }
}

// Threads that each read a mix of documents at once see what one thread alone sees.
TEST(ZtXMLParserReuse, ThreadsReadingAtOnceStayIndependent) {
  std::vector<Document> mix = befores();
  for (const Document& probe : probes()) mix.push_back(probe);
  const std::vector<std::string> alone = readOnNewThread(mix);
  const int kThreads = 4;
  std::vector<std::vector<std::string>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        // Each thread in its own order.
        for (std::size_t i = 0; i < mix.size(); ++i) {
          const std::size_t at = (i * (t + 1) + round) % mix.size();
          if (read(mix[at]) != alone[at]) seen[t].push_back(mix[at].what);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], std::vector<std::string>()) << t;
}

// Under a forced encoding (read when the process starts, so in a child).
TEST(ZtXMLParserReuse, AForcedEncodingHoldsForEveryDocumentOfAThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("ZT_XML_ENCODING", "ISO-8859-1", 1);
  EXPECT_EXIT(
      {
        bool same = true;
        for (const Document& probe : probes()) {
          const std::string fresh = readOnNewThread({probe}).front();
          for (const Document& before : befores()) {
            const std::vector<std::string> seen = readOnNewThread({before, probe, probe});
            same = same && seen[1] == fresh && seen[2] == fresh;
          }
        }
        std::exit(same ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  unsetenv("ZT_XML_ENCODING");
}

}  // namespace
