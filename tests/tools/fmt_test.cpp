#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
#include "tests/io/expat_text.h"
#include "tests/tools/tool_runner.h"

namespace {

const char kOrder[] =
    "<order id=\"7\" note=\"a&lt;b\"><item qty=\"2\"/>fish and chips"
    "<![CDATA[x]]]><![CDATA[]>y]]><empty/></order>";
const char kOrderIndented[] =
    "<order id=\"7\" note=\"a&lt;b\">\n"
    "  <item qty=\"2\"/>\n"
    "  fish and chips\n"
    "  <![CDATA[x]]]>\n"
    "  <![CDATA[]>y]]>\n"
    "  <empty/>\n"
    "</order>\n";
const char kOrderCompact[] =
    "<order id=\"7\" note=\"a&lt;b\"><item qty=\"2\"/>fish and chips<![CDATA[x]]]>\n"
    "<![CDATA[]>y]]>\n"
    "<empty/></order>";

TEST(ToolFmt, WritesTheDocumentAgainInEitherLayout) {
  const std::string file = writeTempFile("order.xml", kOrder);
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"fmt", file}, kOrderIndented},
      {{"fmt", "--compact", file}, kOrderCompact},
      {{"fmt", file, "--compact"}, kOrderCompact},
      {{"fmt"}, kOrderIndented},  // standard input
      {{"fmt", "-"}, kOrderIndented},
      {{"fmt", "--compact", "-"}, kOrderCompact},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    const ToolResult r = runTool(c.args, kOrder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(ToolFmt, FormatsTheBundledSampleToAFixedPoint) {
  const std::string sample = sourcePath("examples/sample.xml");
  std::ifstream in(sample, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const std::unique_ptr<ZtXMLElement> tree(ZtXMLio::elementFromString(RWEString(text), nullptr));
  ASSERT_TRUE(tree);
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "indented");
    const ZtXMLio::_XMLOutputPolicy policy = compact ? ZtXMLio::COMPACT : ZtXMLio::INDENTED;
    const std::vector<std::string> args = compact
                                              ? std::vector<std::string>{"fmt", "--compact", sample}
                                              : std::vector<std::string>{"fmt", sample};
    const ToolResult once = runTool(args);
    ASSERT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, ZtXMLio::writeToString(tree.get(), policy).std());
    EXPECT_NE(once.out.find("<![CDATA[1001|250.50|deliver <before> noon & call]]>"),
              std::string::npos);
    const ToolResult twice = runTool({args.begin(), args.end() - 1}, once.out);
    EXPECT_EQ(twice.out, once.out);
  }
}

TEST(ToolFmt, ReportsOutputThatCannotBeWritten) {
  // Large enough that the writer hands on several pieces before the end.
  std::string big = "<r>";
  for (int i = 0; i < 20000; ++i) big += "<row id=\"" + std::to_string(i) + "\">text</row>";
  big += "</r>";
  for (const std::string& input : {std::string(kOrder), big}) {
    SCOPED_TRACE(input.size());
    const ToolResult r = runTool({"fmt"}, input, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ztxml fmt: cannot write: No space left on device\n");
  }
}

TEST(ToolFmt, ReportsBadInputAndUsage) {
  const std::string bad = writeTempFile("bad.xml", "<a>\n<b>\n</a>\n");
  const std::string missing = writeTempFile("exists.xml", "") + ".not";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"fmt", bad}, "", 1, bad + ":3: " + expatText(XML_ERROR_TAG_MISMATCH) + "\n"},
      {{"fmt"}, "<a>", 1, "-:1: " + expatText(XML_ERROR_NO_ELEMENTS) + "\n"},
      {{"fmt", "-"}, "", 1, "-:1: " + expatText(XML_ERROR_NO_ELEMENTS) + "\n"},
      {{"fmt", missing},
       "",
       1,
       "ztxml fmt: cannot read '" + missing + "': No such file or directory\n"},
      {{"fmt", "/"}, "", 1, "ztxml fmt: cannot read '/': Is a directory\n"},
      {{"fmt", "--indent", bad},
       "",
       2,
       "ztxml fmt: unknown option '--indent'; try 'ztxml --help'\n"},
      {{"fmt", bad, bad}, "", 2, "ztxml fmt: more than one FILE; try 'ztxml --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
