/*
 * Checks how ZtXMLio turns XML text into ZtXMLElement trees and what it reports when it cannot. A
 * shared table of readers wraps the string, parse() and stream entry points behind one signature,
 * so a test can run a case through them and compare a one-line picture of the tree or expat's
 * message. Tests of settings taken from environment variables set the variable first and then read
 * in a child process, which reports back by exit code and standard error. The others drive a
 * ZtXMLio directly to pin down who owns documents, how it recovers after failures, and that
 * written trees read back equal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dom/ZtXMLDocument.h"
#include "dom/ZtXMLElement.h"
#include "foundation/ZtNamedValuePairs.h"
#include "io/ZtXMLio.h"
#include "tests/io/expat_text.h"
#include "tests/io/io_test_support.h"
#include "tests/support/capture.h"
#include "tests/support/piece_buf.h"
#include "tests/support/small_stack.h"
#include "tests/support/tree_picture.h"

namespace {

using Tree = std::unique_ptr<ZtXMLElement>;

// One way of reading, with the label that names it in failure traces.
struct Reader {
  std::string way;
  // Returns a root that the caller must own, or null with the message in the second argument. That
  // pointer must not be null here: the parse entry writes through it unconditionally.
  std::function<ZtXMLElement*(const std::string&, RWEString*)> read;
};

// The buffer is declared before the stream that points at it, so it outlives the stream; the
// returned tree depends on neither.
ZtXMLElement* readPieces(const std::string& text, std::size_t piece, RWEString* error) {
  PieceBuf buffer(text, piece);
  std::istream in(&buffer);
  return ZtXMLio::elementFromStream(in, error);
}

// Every way into the reader; all must build the same tree or fail alike.
const std::vector<Reader>& readers() {
  // Built once, on the first call. Other tests pick entries by position (front, back, 0 and 2), so
  // reordering or inserting entries changes what those tests cover.
  static const std::vector<Reader> all = {
      {"elementFromString",
       [](const std::string& t, RWEString* e) {
         // The length is passed explicitly because some texts contain zero bytes, which would end
         // a plain C string early.
         return ZtXMLio::elementFromString(RWEString(t.data(), t.size()), e);
       }},
      {"parse",
       [](const std::string& t, RWEString* e) -> ZtXMLElement* {
         ZtXMLio io(nullptr);
         const int ok = io.parse(RWEString(t.data(), t.size()));
         *e = io.errorMessage();
         // The message has been copied out by now, on success as well, so a caller can check that
         // a good parse leaves it empty.
         if (!ok) return nullptr;
         // Takes over the document that parse() made; clearing it in io next leaves a single
         // owner.
         const std::unique_ptr<ZtXMLDocument> document(io.document());
         io.document(nullptr);
         ZtXMLElement* root = document->getDocumentElement();
         // Detaches the root before the document is destroyed at the end of this function;
         // otherwise the returned pointer would dangle.
         document->setDocumentElement(nullptr);
         return root;
       }},
      {"stream whole",
       [](const std::string& t, RWEString* e) {
         std::istringstream in(t);
         return ZtXMLio::elementFromStream(in, e);
       }},
      {"stream in pieces of 1",
       [](const std::string& t, RWEString* e) { return readPieces(t, 1, e); }},
      {"stream in pieces of 2",
       [](const std::string& t, RWEString* e) { return readPieces(t, 2, e); }},
      {"stream in pieces of 3",
       [](const std::string& t, RWEString* e) { return readPieces(t, 3, e); }},
      {"stream in pieces of 5",
       [](const std::string& t, RWEString* e) { return readPieces(t, 5, e); }},
      {"stream in pieces of 7",
       [](const std::string& t, RWEString* e) { return readPieces(t, 7, e); }},
  };
  return all;
}

TEST(ZtXMLioReader, BuildsTheTreeOfTheText) {
  struct Case {
    std::string text;
    std::string picture;
  };
  // Each run grows to 1 + 20000 * 4 = 80001 bytes of input. The Latin-1 one becomes 1 + 20000 * 6
  // = 120001 bytes in UTF-8, since each 0xE9 turns into two bytes.
  std::string longRun = "x", latin1Run = "x", latin1RunUtf8 = "x";
  for (int i = 0; i < 20000; ++i) {
    longRun += " run";
    latin1Run += " \xe9t\xe9";
    latin1RunUtf8 += " \xc3\xa9t\xc3\xa9";
  }
  // In a picture, parentheses hold attributes, brackets hold children, T marks text and C marks
  // CDATA. A raw line feed in an attribute becomes a space, while one written as &#10; stays. A
  // close marker cut across neighbours is joined again: "x]" followed by "]>y" gives one node
  // "x]]>y", even with blanks between the sections. "a" followed by ">b" stays two nodes, and so
  // do "x]" and "]>y" when an element stands between them.
  const std::vector<Case> cases = {
      {"<a z=\"1\" b='2' m=\"&lt;x&#10;y\" n=\"p\nq\"/>", "a(z=1,b=2,m=<x\ny,n=p q)"},
      {"<a>t1<b/>t2</a>", "a[T't1' b T't2']"},
      {"<a>word\nother</a>", "a[T'word' T'other']"},
      {"<r>\n  <c/>\n  <d>  x  </d>\n</r>\n", "r[c d[T'x']]"},
      {"<a><b><c/></b><d/></a>", "a[b[c] d]"},
      {"<a><![CDATA[  x  ]]><!-- a comment --></a>", "a[C'  x  ']"},
      {"<a><![CDATA[]]></a>", "a[C'']"},
      {"<a>\n  <![CDATA[x]]]>\n  <![CDATA[]>y]]>\n</a>\n", "a[C'x]]>y']"},
      {"<a><![CDATA[x]]]>\n<![CDATA[]>]]]>\n<![CDATA[]>]]>\n</a>", "a[C'x]]>]]>']"},
      {"<a>x]<![CDATA[]>y]]></a>", "a[T'x]]>y']"},
      {"<a><![CDATA[a]]><![CDATA[>b]]></a>", "a[C'a' C'>b']"},
      {"<a><![CDATA[]>]]></a>", "a[C']>']"},
      {"<a><b/><![CDATA[]>x]]></a>", "a[b C']>x']"},
      {"<a>x]<b/><![CDATA[]>y]]></a>", "a[T'x]' b C']>y']"},
      // Text is reported and trimmed piece by piece: a reference splits it.
      {"<a>fish &amp; chips</a>", "a[T'fish' T'&' T'chips']"},
      // Carriage returns become line feeds, inside CDATA too.
      {"<a>one\r\ntwo<![CDATA[c\r\nd\re]]></a>", "a[T'one' T'two' C'c\nd\ne']"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a v=\"\xe9\">\xe9</a>",
       "a(v=\xc3\xa9)[T'\xc3\xa9']"},
      // Runs longer than any piece and than expat's buffers: one node each,
      // however the text is cut.
      {"<a> " + longRun + " &amp; " + longRun + " </a>",
       "a[T'" + longRun + "' T'&' T'" + longRun + "']"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>" + latin1Run + "</a>",
       "a[T'" + latin1RunUtf8 + "']"},
  };
  for (const Case& c : cases) {
    for (const Reader& r : readers()) {
      SCOPED_TRACE(r.way + ": " + c.text);
      // Starts with a marker text, so the check for an empty message below proves that a
      // successful read cleared it.
      RWEString error("not set");
      const Tree root(r.read(c.text, &error));
      ASSERT_NE(root, nullptr) << str(error);
      EXPECT_EQ(picture(*root), c.picture);
      // The root must stand alone, including in the parse way, where it was first held by a
      // document.
      EXPECT_EQ(root->getParentNode(), nullptr);
      EXPECT_EQ(str(error), "");
    }
  }
}

TEST(ZtXMLioReader, MalformedTextGivesTheMessageWithItsLine) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE l [\n<!ENTITY l0 \"ha\">\n";
  // Each entity holds ten references to the one before, so the expansion grows tenfold per level:
  // l1 is 20 bytes, and l12 would be 2 * 10^12 bytes from a document of a few kilobytes.
  for (int i = 1; i <= 12; ++i) {
    const std::string previous = "&l" + std::to_string(i - 1) + ";";
    std::string value;
    for (int k = 0; k < 10; ++k) value += previous;
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">\n";
  }
  laughs += "]>\n<l>&l12;</l>\n";

  struct Case {
    std::string text;
    XML_Error code;
    int line;
    const char* detail = "";  // what follows expat's text
  };
  // Lines count from 1 and tell where the parser noticed the problem. "<a>\n<b>text\n" gives 3
  // because the input ends after two line feeds. The text with a zero byte needs its length of 8
  // (3 + 1 + 4), as a string built from the bare literal would stop at the zero.
  const std::vector<Case> cases = {
      {"", XML_ERROR_NO_ELEMENTS, 1},
      {"<a>", XML_ERROR_NO_ELEMENTS, 1},
      {"<a>\n<b>text\n", XML_ERROR_NO_ELEMENTS, 3},
      {"<a></b>", XML_ERROR_TAG_MISMATCH, 1},
      {"<a>\n\n<b></a>", XML_ERROR_TAG_MISMATCH, 3},
      {"<a x='1' x='2'/>", XML_ERROR_DUPLICATE_ATTRIBUTE, 1},
      {"<a/><b/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT, 1},
      {"<a>&foo;</a>", XML_ERROR_UNDEFINED_ENTITY, 1},
      {"<a>\x01</a>", XML_ERROR_NONE, 1},
      {std::string("<a>\0</a>", 8), XML_ERROR_NONE, 1},
      {"<a>\n\xff</a>", XML_ERROR_NONE, 2},
      {"<?xml version=\"1.0\" encoding=\"NO-SUCH\"?><a/>", XML_ERROR_UNKNOWN_ENCODING, 1,
       " (no encoding called NO-SUCH is known)"},
  };
  const auto expectFailure = [](const Reader& r, const Case& c) {
    // Cuts the text in the trace to 60 characters, as the entity document is far longer than is
    // useful in a failure message.
    SCOPED_TRACE(r.way + ": " + c.text.substr(0, 60));
    RWEString error;
    const Tree root(r.read(c.text, &error));
    EXPECT_EQ(root, nullptr);
    expectExpatMessage(str(error), c.code, c.line, c.detail);
  };
  for (const Case& c : cases)
    for (const Reader& r : readers()) expectFailure(r, c);
  // The entity bomb stops at expat's amplification limit (costly: twice only).
  const Case bomb{laughs, XML_ERROR_AMPLIFICATION_LIMIT_BREACH, 0};
  // The first and last entries are the string way and the stream in pieces of 7, so both a whole
  // and a cut input meet the limit.
  expectFailure(readers().front(), bomb);
  expectFailure(readers().back(), bomb);
}

// The tree, or the failure with its message, in one line.
std::string outcome(ZtXMLElement* read, const RWEString& error) {
  // Takes ownership first, so the tree is freed once its picture has been made.
  const Tree root(read);
  return root != nullptr ? picture(*root) : "failed: " + str(error);
}

// Whatever encoding is forced, and whatever expat then makes of a document
// (it still tells UTF-16 by the first bytes when told a name it knows), every
// way in reads it as elementFromString does. The switch is read at load, so
// each value runs in a fresh process.
TEST(ZtXMLioReader, ForcedEncodingsReadTheSameInPieces) {
  // In this style the child runs the test program anew instead of merely forking, so load-time
  // settings are read again from the environment it inherits.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The 16-bit texts use characters such as U+013C, U+3C00 and U+3C3C, in which one or both bytes
  // equal 0x3C, the code of "<". Reading them byte by byte gives other markup than reading them as
  // 16-bit units.
  const std::string docs[] = {
      utf16(u"<a>x \u013C y<b/>\u013C\u3C00 z</a>", true, false),
      utf16(u"<a>x \u3C00 y<b/>\u3C3C z</a>", false, false),
      utf16(u" <a>x \u013C y</a>", true, false),
      utf16(u"<a>x \u013C y</a>", false, true),
      "<a>x \xE9 y \x80\x83 z</a>",
      "<?xml version='1.0' encoding='UTF-8'?><a t='\xC3\xA9'>x \xC3\xA9 y</a>",
  };
  for (const char* forced :
       {"UTF-8", "US-ASCII", "ISO-8859-1", "ZT-RAW8", "ZT-WINDOWS", "ZT-WINDOWS-0"}) {
    SCOPED_TRACE(forced);
    // Must come before EXPECT_EXIT, because the child gets its environment when it starts. The
    // child runs through this loop as well, but by then it has already read the switch.
    setenv("ZT_XML_ENCODING", forced, 1);
    // Failed expectations inside the child would not reach the parent, so differences are counted
    // and become the exit code. The pattern "^$" also demands an empty standard error, and
    // whatever was printed there shows up in the failure report.
    EXPECT_EXIT(
        {
          int differences = 0;
          for (const std::string& doc : docs) {
            RWEString error;
            // The expected result is computed, not fixed, so a document that fails under this
            // encoding must fail with the same message in each way. outcome() takes error by
            // reference and looks at it after the read has filled it in, whichever argument is
            // evaluated first.
            const std::string want = outcome(
                ZtXMLio::elementFromString(RWEString(doc.data(), doc.size()), &error), error);
            for (const Reader& r : readers()) {
              const std::string got = outcome(r.read(doc, &error), error);
              if (got == want) continue;
              std::fprintf(stderr, "%s: '%s' against '%s'\n", r.way.c_str(), got.c_str(),
                           want.c_str());
              ++differences;
            }
          }
          std::exit(differences == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
  }
  // Keeps the setting from being inherited by child processes of later tests.
  unsetenv("ZT_XML_ENCODING");
}

// Each attribute holds the parser's value for it: several to an element, long
// ones whole, translated while an encoding is forced. Each case in a fresh
// process, as the switch is read at load.
TEST(ZtXMLioReader, AttributesHoldTheParsersValues) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string longUtf8, longValue, longTranslated;
  // Gives 300,000 bytes for longUtf8 and 200,000 for the other two. longTranslated is what
  // longValue must become when ZT-WINDOWS is forced, with 0x93 turned into a double quote.
  for (int i = 0; i < 100000; ++i) {
    longUtf8 += "\xC3\xA9 ";
    longValue += "\xE9\x93";
    longTranslated += "\xE9\"";
  }
  const std::string past = std::string(40, 'x');  // longer than a string holds in place
  struct Case {
    const char* encoding;  // forced, or null
    std::string doc;
    std::string picture;
  };
  // With an encoding forced, values come back in single bytes: both a raw 0xE9 and the reference
  // &#xE9; are expected as the byte 0xE9, not as UTF-8. The last case shows names translated along
  // with values. Its literal is split after \x9A because the following "a" is a hex digit and
  // would be taken into the escape.
  const Case cases[] = {
      {nullptr, "<a p='1' q='" + past + "' r=''><b q='" + longUtf8 + "'/></a>",
       "a(p=1,q=" + past + ",r=)[b(q=" + longUtf8 + ")]"},
      {"ISO-8859-1", "<a t='\xE9' u='&#xE9;x'/>", "a(t=\xE9,u=\xE9x)"},
      {"ZT-WINDOWS", "<r a='" + longValue + "'><n a='\x93' b='\xE9'/></r>",
       "r(a=" + longTranslated + ")[n(a=\",b=\xE9)]"},
      {"ZT-WINDOWS-0",
       "<\x83oo \x9A"
       "a='\x83' b='" +
           past + "'/>",
       "foo(sa=f,b=" + past + ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc.substr(0, 80));
    // A null encoding leaves the variable unset, which holds since the end of each pass removes it
    // again.
    if (c.encoding != nullptr) setenv("ZT_XML_ENCODING", c.encoding, 1);
    EXPECT_EXIT(
        {
          int differences = 0;
          for (const Reader& r : readers()) {
            RWEString error;
            const Tree root(r.read(c.doc, &error));
            const std::string got = root == nullptr ? "error " + str(error) : picture(*root);
            if (got == c.picture) continue;
            // Prints at most 200 bytes, since a picture here can run to hundreds of thousands.
            std::fprintf(stderr, "%s: '%s'\n", r.way.c_str(), got.substr(0, 200).c_str());
            ++differences;
          }
          std::exit(differences == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
    unsetenv("ZT_XML_ENCODING");
  }
}

TEST(ZtXMLioReader, DeepDocumentsNeedNoDeepStack) {
  std::string open;
  for (std::size_t i = 0; i < kDeepLevels; ++i) open += "<d>";
  std::string close;
  for (std::size_t i = 0; i < kDeepLevels; ++i) close += "</d>";

  // Entries 0 and 2 are elementFromString and the stream read whole.
  for (const Reader& r : {readers()[0], readers()[2]}) {
    SCOPED_TRACE(r.way);
    // The tree is also destroyed inside this lambda, so reading, walking and freeing all have to
    // manage on the small stack; recursing once per level would use it up.
    onSmallStack([&] {
      RWEString error;
      const Tree root(r.read(open + close, &error));
      ASSERT_NE(root, nullptr) << str(error);
      std::size_t depth = 1;
      // Walks down in a loop rather than by recursion. The depth starts at 1 for the root and
      // grows with each single child; the innermost element has none and ends the loop. The cast
      // holds because the text contains nothing but elements.
      for (const ZtXMLElement* e = root.get(); e->getChildNodeCount() == 1; ++depth)
        e = static_cast<const ZtXMLElement*>(e->getChildNode(0));
      EXPECT_EQ(depth, kDeepLevels);

      // The partial tree of a truncated document is destroyed as safely.
      EXPECT_EQ(r.read(open, &error), nullptr);
      EXPECT_EQ(str(error), expatMessage(XML_ERROR_NO_ELEMENTS, 1));
    });
  }
}

TEST(ZtXMLioReader, ParseDestroysOnlyDocumentsItMade) {
  // Lives on the stack, so the reader must never delete it; its name is checked again at the end.
  ZtXMLDocument mine(new ZtXMLElement(nullptr, "mine"));
  ZtXMLio io(&mine);
  ASSERT_EQ(io.parse("<first/>"), 1);
  // parse() puts a new document in place instead of filling the one it was given.
  ASSERT_NE(io.document(), &mine);
  EXPECT_EQ(str(io.document()->getDocumentElement()->getName()), "first");

  // The next parse replaces (and destroys) the document the last one made.
  ASSERT_EQ(io.parse("<second/>"), 1);
  ZtXMLDocument* second = io.document();
  EXPECT_EQ(str(second->getDocumentElement()->getName()), "second");

  // Handed back through document(...), it is the caller's again.
  io.document(nullptr);
  io.document(second);
  // This parse must leave the second document alone: its name is read and it is deleted right
  // after, which would go wrong if the reader had destroyed it.
  ASSERT_EQ(io.parse("<third/>"), 1);
  EXPECT_EQ(str(second->getDocumentElement()->getName()), "second");
  delete second;
  // The document made last is still the caller's to delete; io is given another one before it is
  // used again.
  delete io.document();

  // A failed parse clears the document pointer, even one set by the caller, but leaves the
  // caller's document itself intact.
  io.document(&mine);
  EXPECT_EQ(io.parse("<broken>"), 0);
  EXPECT_EQ(io.document(), nullptr);
  EXPECT_EQ(str(mine.getDocumentElement()->getName()), "mine");
}

TEST(ZtXMLioReader, AReaderDerivedFromItSeesEveryElementInItsStartElement) {
  class Counting : public ZtXMLio {
   public:
    Counting() : ZtXMLio(nullptr) {}
    // Notes the name and attribute count, then passes the call on. The base method builds the
    // element, so without that call there would be no tree for the checks below.
    void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
      seen.push_back(str(name) + ":" + std::to_string(attributes.entries()));
      ZtXMLio::startElement(name, attributes);
    }
    std::vector<std::string> seen;
  } reader;
  ASSERT_EQ(reader.parse("<a x='1' y='2'><b/><c z='3'/></a>"), 1);
  // Start tags arrive in document order, a parent before its children, and elements without
  // attributes still get a call with an empty list.
  EXPECT_EQ(reader.seen, (std::vector<std::string>{"a:2", "b:0", "c:1"}));
  EXPECT_EQ(str(reader.document()->getDocumentElement()->getAttribute("y", 1)), "2");
  delete reader.document();
}

TEST(ZtXMLioReader, ParseAfterAFailureStartsAfresh) {
  ZtXMLio io(nullptr);
  EXPECT_EQ(str(io.errorMessage()), "");
  // The input ends with two elements open. If they were kept, the next parse would hang its root
  // below them instead of giving "c[d]".
  EXPECT_EQ(io.parse("<a><b>"), 0);
  EXPECT_EQ(io.document(), nullptr);
  EXPECT_EQ(str(io.errorMessage()), expatMessage(XML_ERROR_NO_ELEMENTS, 1));

  ASSERT_EQ(io.parse("<c><d/></c>"), 1);
  const std::unique_ptr<ZtXMLDocument> document(io.document());
  // Without this, the failing parse below would destroy a document that the smart pointer also
  // owns.
  io.document(nullptr);
  EXPECT_EQ(picture(*document->getDocumentElement()), "c[d]");
  // A success leaves the last message alone; the next failure replaces it.
  EXPECT_EQ(str(io.errorMessage()), expatMessage(XML_ERROR_NO_ELEMENTS, 1));
  EXPECT_EQ(io.parse("<e></f>"), 0);
  EXPECT_EQ(str(io.errorMessage()), expatMessage(XML_ERROR_TAG_MISMATCH, 1));
}

TEST(ZtXMLioReader, ACallbackThatThrowsLeavesNothingBehind) {
  class StoppingReader : public ZtXMLio {
   public:
    StoppingReader() : ZtXMLio(nullptr) {}
    void text(const RWEString& data) override {
      // The base adds the text first, so the exception strikes while a partial tree with open
      // elements exists.
      ZtXMLio::text(data);
      throw std::runtime_error("stop");
    }
  } io;
  EXPECT_THROW(io.parse("<a><b>t</b><c/></a>"), std::runtime_error);
  EXPECT_EQ(io.document(), nullptr);
  // This input has no text, so the throwing override is not reached and the same object can show
  // that it still parses.
  ASSERT_EQ(io.parse("<c/>"), 1);
  delete io.document();
}

TEST(ZtXMLioReader, StreamNotInAGoodStateIsNotRead) {
  const std::string report = traceReport("ZtXMLio::elementFromStream()", "Error: bad xml stream");
  for (std::ios::iostate state : {std::ios::eofbit, std::ios::failbit, std::ios::badbit}) {
    SCOPED_TRACE(state);
    std::istringstream in("<a/>");
    in.setstate(state);
    // A stream refused at the start gives no parser message: the caller's string keeps its value,
    // and the report goes to standard error instead.
    RWEString error("untouched");
    CerrCapture cerr;
    EXPECT_EQ(ZtXMLio::elementFromStream(in, &error), nullptr);
    EXPECT_EQ(str(error), "untouched");
    EXPECT_EQ(cerr.text(), report);
  }
}

TEST(ZtXMLioReader, StreamIsReadFromWhereItStandsToItsEnd) {
  std::istringstream in("junk<a><b/></a>");
  // Skips the four characters of "junk", which would be a syntax error if the reader went back to
  // the beginning.
  in.ignore(4);
  const Tree root(ZtXMLio::elementFromStream(in, nullptr));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(picture(*root), "a[b]");
  // Reading with istream::read would set the fail bit along with the end bit on a short last
  // block, so the two flags are checked separately.
  EXPECT_TRUE(in.eof());
  EXPECT_FALSE(in.fail());  // the end is no failure: the stream may be used on
}

// The reader takes what the stream's buffer holds, piece by piece, so a
// document that fails early leaves the rest of the stream unread.
TEST(ZtXMLioReader, StreamIsReadUpToTheFirstError) {
  // The mismatch lies within the first 7 of 100,007 bytes, and the buffer offers 8 at a time.
  const std::string doc = "<a></b>" + std::string(100000, ' ');
  PieceBuf buffer(doc, 8);
  std::istream in(&buffer);
  RWEString error;
  EXPECT_EQ(ZtXMLio::elementFromStream(in, &error), nullptr);
  EXPECT_NE(str(error), "");
  EXPECT_FALSE(in.eof());
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // More than 50,003 bytes must remain, which leaves room for some reading ahead but not for
  // draining the stream.
  EXPECT_GT(rest.size(), doc.size() / 2);
}

TEST(ZtXMLioReader, CallbacksWithoutAnOpenElementAreReported) {
  struct Case {
    std::function<void(ZtXMLio&)> call;
    std::string report;
  };
  const std::vector<Case> cases = {
      {[](ZtXMLio& io) { io.startElement("x", ZtNamedValuePairs()); },
       traceReport("ZtXMLio::startElement()", "Error: no document")},
      {[](ZtXMLio& io) { io.endElement("x"); },
       traceReport("ZtXMLio::endElement()", "Error: no start element")},
      {[](ZtXMLio& io) { io.text("t"); },
       traceReport("ZtXMLio::text()", "Error: no current element")},
      {[](ZtXMLio& io) { io.CData("c"); },
       traceReport("ZtXMLio::CData()", "Error: no current element")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // A fresh object without a document, whose callbacks are then called directly rather than by a
    // parse, so no element is open. Each call must report this and create nothing.
    ZtXMLio io(nullptr);
    CerrCapture cerr;
    c.call(io);
    EXPECT_EQ(cerr.text(), c.report);
    EXPECT_EQ(io.document(), nullptr);
  }
}

// The switch is read at load, so each level runs in a fresh process whose
// standard error holds the traces.
TEST(ZtXMLioReader, TraceLevelsAddDetail) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string doc = "<a x='1'>t<![CDATA[c]]></a>";
  const std::string parsed = "ZtXMLParser::parse(): " + doc + "\n";
  const std::string events =
      "ZtXMLio::text(): t\n"
      "ZtXMLio::CData(): c\n";
  struct Case {
    const char* level;
    std::string traces;
  };
  // Level 1 is silent, level 2 shows the input, element names and content, and level 3 adds a name
  // and a value line per attribute, between the element's line and its content.
  const std::vector<Case> cases = {
      {"1", ""},
      {"2", parsed + "ZtXMLio::startElement(): a\n" + events},
      {"3", parsed +
                "ZtXMLio::startElement(): a\n"
                "ZtXMLio::startElement() name: x\n"
                "ZtXMLio::startElement() value: 1\n" +
                events},
  };
  // The traces as a regular expression matching them exactly.
  const auto exactly = [](const std::string& text) {
    std::string pattern = "^";
    for (char c : text) {
      // Puts a backslash before characters with a special meaning, so "parse():" becomes
      // "parse\(\):" and the brackets of the CDATA section match literally.
      if (std::string("()[]{}.*+?^$|\\").find(c) != std::string::npos) pattern += '\\';
      pattern += c;
    }
    return pattern + "$";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    setenv("ZT_TRACE_XML_PARSE", c.level, 1);
    EXPECT_EXIT(
        {
          const Tree root(ZtXMLio::elementFromString(RWEString(doc.data(), doc.size()), nullptr));
          std::exit(root != nullptr && picture(*root) == "a(x=1)[T't' C'c']" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), exactly(c.traces));
  }
  unsetenv("ZT_TRACE_XML_PARSE");
}

// Trees built here come back equal, and their text is a fixed point.
TEST(ZtXMLioReader, WhatTheWriterWritesReadsBackEqual) {
  std::string closers;
  // Makes 60,000 bytes. A CDATA section cannot contain its own close marker, so the writer has to
  // cut at each one, and the reader has to join the parts into a single node again.
  for (int i = 0; i < 20000; ++i) closers += "]]>";
  struct Case {
    const char* what;
    std::function<Tree()> build;
  };
  const std::vector<Case> cases = {
      {"attribute values with every special byte",
       [] {
         Tree a(new ZtXMLElement(nullptr, "a"));
         // Raw line feeds, returns and tabs in an attribute would be read back as spaces, so this
         // value survives only if they are written as references.
         a->setAttribute("v", "\"'&<> line\nfeed\rreturn\ttab \xc3\xa9", 0);
         a->setAttribute("empty", "", 0);
         return a;
       }},
      {"character data with close markers, line ends and blanks",
       [] {
         Tree a(new ZtXMLElement(nullptr, "a"));
         // Blanks at both ends must come back too, unlike in plain text, which the reader trims.
         a->appendCharacterData("  ]]>x]]]>>\n]]> ");
         // An empty section still has to yield a node, or the comparison would find b without a
         // child.
         a->appendElement("b")->appendCharacterData("");
         return a;
       }},
      {"a long run of close markers",
       [&closers] {
         Tree a(new ZtXMLElement(nullptr, "a"));
         a->appendCharacterData(RWEString(closers.data(), closers.size()));
         return a;
       }},
      {"nested elements with text",
       [] {
         Tree r(new ZtXMLElement(nullptr, "DATASET"));
         ZtXMLElement* data = r->appendElement("DATA");
         for (int i = 0; i < 3; ++i) {
           ZtXMLElement* object = data->appendElement("OBJECT");
           object->setAttribute("Id", std::to_string(i).c_str(), 0);
           object->appendText(("row " + std::to_string(i)).c_str());
           object->appendElement("empty");
         }
         return r;
       }},
  };
  for (const Case& c : cases) {
    for (ZtXMLio::_XMLOutputPolicy policy : {ZtXMLio::INDENTED, ZtXMLio::COMPACT}) {
      SCOPED_TRACE(std::string(c.what) + (policy == ZtXMLio::INDENTED ? " indented" : " compact"));
      // Built anew for each layout, so neither pass depends on what the other did to the tree.
      const Tree tree = c.build();
      const RWEString text = ZtXMLio::writeToString(tree.get(), policy);
      RWEString error;
      const Tree back(ZtXMLio::elementFromString(text, &error));
      ASSERT_NE(back, nullptr) << str(error);
      EXPECT_EQ(tree->deepCompare(*back), 1);
      // Comparing the trees is not enough to show that the text is stable, so the tree read back
      // is written again and must give the same bytes.
      EXPECT_EQ(str(ZtXMLio::writeToString(back.get(), policy)), str(text));
    }
  }
}

}  // namespace
