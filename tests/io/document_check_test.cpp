// checkDocument against the parser: the same verdict, message, line and
// column for every document, whether the scanner reads it, gives up on it or
// refuses it; and what it tells of its progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/XMLDocumentCheck.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLParserClient.h"
#include "tests/io/io_test_support.h"

namespace {

class NoCallbacks : public ZtXMLParserClient {
 public:
  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
};

// About size bytes of a plain document's elements, attributes and text, with
// tail before the root's end tag.
std::string plainDocument(std::size_t size, const std::string& tail = "") {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
  for (int i = 0; text.size() < size; ++i) {
    text += "  <item id=\"" + std::to_string(i) + "\" kind='a&amp;b'>text " + std::to_string(i) +
            " &lt;x&gt;<![CDATA[c]]><!-- n --></item>\n";
  }
  return text + tail + "</root>\n";
}

// document with a DOCTYPE after its declaration.
std::string withDoctype(std::string document) {
  return document.insert(document.find('\n') + 1, "<!DOCTYPE root>\n");
}

struct Case {
  const char* what;
  std::string document;
};

TEST(DocumentCheck, GivesTheParsersVerdictMessageAndPosition) {
  const Case cases[] = {
      {"plain", plainDocument(3 << 20)},
      {"a fault late", plainDocument(3 << 20, "  <b>\n  </c>\n")},
      {"a fault on the first line", "<a x='1' x='2'/>"},
      {"a DOCTYPE, well-formed", "<!DOCTYPE a [<!ENTITY e 'v'>]>\n<a>&e;</a>"},
      {"a DOCTYPE, a fault late", withDoctype(plainDocument(2 << 20, "<a b='1' b='2'/>"))},
      {"a DOCTYPE, malformed", "<!DOCTYPE a>\n<a>\n<b></a>"},
      {"a name beyond ASCII, late", plainDocument(2 << 20, "  <caf\xC3\xA9 n='1'/>\n")},
      {"a name beyond ASCII, malformed", "<caf\xC3\xA9>\n</cafe>"},
      {"an undeclared entity", "<a>&nbsp;</a>"},
      {"another encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9</a>"},
      {"bytes that are not UTF-8", "<a>\n\xFF</a>"},
      {"text after the root", "<a/>x"},
      {"cut short", "<a><b>"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoCallbacks client;
    ZtXMLParser parser(client, 0);
    const bool read = parser.parse(std::string_view(c.document), 1) != 0;
    const ztxml::DocumentCheck check = ztxml::checkDocument(c.document);
    EXPECT_EQ(static_cast<bool>(check), read);
    EXPECT_EQ(check.wellFormed, read);
    EXPECT_EQ(str(check.errorMessage), read ? "" : str(parser.errorMessage()));
    EXPECT_EQ(check.errorLine, parser.errorLine());
    EXPECT_EQ(check.errorColumn, parser.errorColumn());
  }
}

// The offsets told, split where expat starts again from 0.
std::vector<std::vector<std::size_t>> passes(const std::string& document, bool& wellFormed) {
  std::vector<std::vector<std::size_t>> runs(1);
  wellFormed = static_cast<bool>(ztxml::checkDocument(document, [&](std::size_t offset) {
    if (offset == 0) runs.emplace_back();
    runs.back().push_back(offset);
  }));
  return runs;
}

TEST(DocumentCheck, TellsHowFarItHasPassedEveryMegabyte) {
  struct Passes {
    const char* what;
    std::string document;
    bool wellFormed;
    std::size_t runs;  // 2 when expat reads the text again
  };
  const bool forced = ztxml::forcedEncoding() != nullptr;
  const Passes cases[] = {
      {"plain", plainDocument(5 << 20), true, forced ? 2u : 1u},
      {"a fault late", plainDocument(5 << 20, "</b>"), false, 2},
      {"a DOCTYPE", withDoctype(plainDocument(5 << 20)), true, 2},
  };
  for (const Passes& c : cases) {
    SCOPED_TRACE(c.what);
    bool wellFormed;
    const std::vector<std::vector<std::size_t>> runs = passes(c.document, wellFormed);
    EXPECT_EQ(wellFormed, c.wellFormed);
    ASSERT_EQ(runs.size(), c.runs);
    // The scanner's run is empty when it gives up at once; expat's tells each piece.
    if (c.runs == 2) {
      EXPECT_GE(runs[1].size(), 5u);
    }
    if (c.wellFormed) {
      EXPECT_EQ(runs.back().back(), c.document.size());
    }
    for (const std::vector<std::size_t>& run : runs) {
      EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
      for (std::size_t offset : run) EXPECT_LE(offset, c.document.size());
    }
  }
  // Without a DOCTYPE the scanner reads the plain document, telling its way.
  if (!forced) {
    bool wellFormed;
    EXPECT_GE(passes(plainDocument(5 << 20), wellFormed)[0].size(), 4u);
  }
}

}  // namespace
