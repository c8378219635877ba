#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dom/ZtXMLElement.h"
#include "io/ZtXMLio.h"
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

// What each construct becomes, in both layouts; formatting the output again
// changes nothing.
TEST(ToolFmt, KeepsWhatAReaderSeesAndReindentsElementOnlyContent) {
  struct Case {
    const char* what;
    std::string input;
    std::string indented;
    std::string compact;
  };
  const Case cases[] = {
      {"element-only content", "<r>\n\t<a/>   <b></b><c><d/></c>\n</r>",
       "<r>\n  <a/>\n  <b/>\n  <c>\n    <d/>\n  </c>\n</r>\n", "<r><a/><b/><c><d/></c></r>"},
      {"text over lines", "<d>one two\n   three four</d>", "<d>one two\n   three four</d>\n",
       "<d>one two\n   three four</d>"},
      {"references where needed", "<d>fish &amp; chips &lt;&#65;&gt; &#13;'\"</d>",
       "<d>fish &amp; chips &lt;A&gt; &#13;'\"</d>\n",
       "<d>fish &amp; chips &lt;A&gt; &#13;'\"</d>"},
      {"mixed content and what it holds", "<r><p>Hi <b>\n  <i>x</i>\n</b> there</p></r>",
       "<r>\n  <p>Hi <b>\n  <i>x</i>\n</b> there</p>\n</r>\n",
       "<r><p>Hi <b>\n  <i>x</i>\n</b> there</p></r>"},
      {"whitespace that is an element's only text", "<r> <a>  </a> </r>",
       "<r>\n  <a>  </a>\n</r>\n", "<r><a>  </a></r>"},
      {"content of CDATA sections laid out as the writer lays it out",
       "<r>\n <a><![CDATA[x<y]]></a>\n <b> <![CDATA[]]> <!--c--><![CDATA[1]]><![CDATA[2]]> "
       "</b></r>",
       "<r>\n  <a>\n    <![CDATA[x<y]]>\n  </a>\n  <b>\n    <![CDATA[]]>\n    <!--c-->\n"
       "    <![CDATA[1]]>\n    <![CDATA[2]]>\n  </b>\n</r>\n",
       "<r><a><![CDATA[x<y]]></a><b><![CDATA[]]><!--c--><![CDATA[1]]><![CDATA[2]]></b></r>"},
      {"CDATA sections beside elements or text: mixed",
       "<r>\n <a> <![CDATA[x]]> <i/> </a>\n <b> <![CDATA[x]]>y </b></r>",
       "<r>\n  <a> <![CDATA[x]]> <i/> </a>\n  <b> <![CDATA[x]]>y </b>\n</r>\n",
       "<r><a> <![CDATA[x]]> <i/> </a><b> <![CDATA[x]]>y </b></r>"},
      {"comments and instructions in element-only content", "<r><!-- c --><?p  d?> <?q?><a/></r>",
       "<r>\n  <!-- c -->\n  <?p d?>\n  <?q?>\n  <a/>\n</r>\n",
       "<r><!-- c --><?p d?><?q?><a/></r>"},
      {"declaration, prolog and epilog",
       "<?xml version='1.0' encoding='ISO-8859-1' standalone='yes'?>\n<!--top-->\n"
       "<!DOCTYPE r>\n<?pi x?><r>\xe9</r>\n<!--end-->\n",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!--top-->\n"
       "<!DOCTYPE r>\n<?pi x?>\n<r>\xc3\xa9</r>\n<!--end-->\n",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!--top-->"
       "<!DOCTYPE r><?pi x?><r>\xc3\xa9</r><!--end-->"},
      {"internal subset kept, its entities expanded",
       "<!DOCTYPE r [\n <!ENTITY e \"x &#38;amp; y\"> <!-- in -->\n]><r>&e;</r>",
       "<!DOCTYPE r [\n <!ENTITY e \"x &#38;amp; y\"> <!-- in -->\n]>\n<r>x &amp; y</r>\n",
       "<!DOCTYPE r [\n <!ENTITY e \"x &#38;amp; y\"> <!-- in -->\n]><r>x &amp; y</r>"},
      {"a DOCTYPE as written, its identifiers byte for byte",
       "<!DOCTYPE  r PUBLIC '-//A//B\n   C//EN'\t\"r.dtd\" ><r/>",
       "<!DOCTYPE  r PUBLIC '-//A//B\n   C//EN'\t\"r.dtd\" >\n<r/>\n",
       "<!DOCTYPE  r PUBLIC '-//A//B\n   C//EN'\t\"r.dtd\" ><r/>"},
      {"references left undefined by an unread DTD",
       "<!DOCTYPE r PUBLIC \"-//x//y\" \"r.dtd\"><r>\n  <a>&u;</a>\n</r>",
       "<!DOCTYPE r PUBLIC \"-//x//y\" \"r.dtd\">\n<r>\n  <a>&u;</a>\n</r>\n",
       "<!DOCTYPE r PUBLIC \"-//x//y\" \"r.dtd\"><r><a>&u;</a></r>"},
      {"attribute values", "<r a=\"x&#10;y&#9;&#13;&quot;'&lt;&gt;\" b='\"'/>",
       "<r a=\"x&#10;y&#9;&#13;&quot;'&lt;&gt;\" b=\"&quot;\"/>\n",
       "<r a=\"x&#10;y&#9;&#13;&quot;'&lt;&gt;\" b=\"&quot;\"/>"},
      {"xml:space preserve", "<r><a xml:space=\"preserve\">\n <b/>\n</a></r>",
       "<r>\n  <a xml:space=\"preserve\">\n <b/>\n</a>\n</r>\n",
       "<r><a xml:space=\"preserve\">\n <b/>\n</a></r>"},
      {"UTF-16", std::string("\xff\xfe<\0r\0>\0 \0<\0a\0/\0>\0<\0/\0r\0>\0", 26),
       "<r>\n  <a/>\n</r>\n", "<r><a/></r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool compact : {false, true}) {
      SCOPED_TRACE(compact ? "compact" : "indented");
      const std::vector<std::string> args =
          compact ? std::vector<std::string>{"fmt", "--compact"} : std::vector<std::string>{"fmt"};
      const ToolResult once = runTool(args, c.input);
      EXPECT_EQ(once.status, 0) << once.err;
      EXPECT_EQ(once.out, compact ? c.compact : c.indented);
      EXPECT_EQ(once.err, "");
      const ToolResult twice = runTool(args, once.out);
      EXPECT_EQ(twice.out, once.out);
    }
  }
}

// --tree writes the library's tree with its reading rules instead.
TEST(ToolFmt, ReadsFilesAndStandardInput) {
  const std::string file = writeTempFile("order.xml", kOrder);
  const std::string indented = std::string(kOrder) + "\n";  // mixed content: as read
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"fmt", file}, indented},
      {{"fmt", "--compact", file}, kOrder},
      {{"fmt", file, "--compact"}, kOrder},
      {{"fmt"}, indented},
      {{"fmt", "-"}, indented},
      {{"fmt", "--compact", "-"}, kOrder},
      {{"fmt", "--tree", file}, kOrderIndented},
      {{"fmt", "--compact", "--tree", file}, kOrderCompact},
      {{"fmt", file, "--tree", "--compact"}, kOrderCompact},
      {{"fmt", "--tree"}, kOrderIndented},
      {{"fmt", "--tree", "-"}, kOrderIndented},
      {{"fmt", "--tree", "--as-written", file}, indented},
      {{"fmt", "--as-written", "--compact", "--tree"}, kOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    const ToolResult r = runTool(c.args, kOrder);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(ToolFmt, FormatsTheBundledSampleWithItsCommentToAFixedPoint) {
  const std::string sample = sourcePath("examples/sample.xml");
  std::ifstream in(sample, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  for (bool compact : {false, true}) {
    SCOPED_TRACE(compact ? "compact" : "indented");
    const std::vector<std::string> args = compact
                                              ? std::vector<std::string>{"fmt", "--compact", sample}
                                              : std::vector<std::string>{"fmt", sample};
    const ToolResult once = runTool(args);
    ASSERT_EQ(once.status, 0) << once.err;
    // The sample is laid out as the indented layout lays it out.
    if (!compact) {
      EXPECT_EQ(once.out, text + (text.back() == '\n' ? "" : "\n"));
    }
    EXPECT_NE(once.out.find("<!-- A request to the database access service"), std::string::npos);
    EXPECT_NE(once.out.find("<![CDATA[1001|250.50|deliver <before> noon & call]]>"),
              std::string::npos);
    const ToolResult twice = runTool({args.begin(), args.end() - 1}, once.out);
    EXPECT_EQ(twice.out, once.out);
    // The tree that keeps the document as written writes it alike.
    std::vector<std::string> tree = args;
    tree.insert(tree.begin() + 1, {"--tree", "--as-written"});
    const ToolResult asWritten = runTool(tree);
    EXPECT_EQ(asWritten.status, 0) << asWritten.err;
    EXPECT_EQ(asWritten.out, once.out);
  }
}

// A DATASET document comes out in the layout the library's tree writer gives
// it (fmt --tree), its comments kept: each OBJECT's section one level in.
TEST(ToolFmt, LaysOutADataSetDocumentAsTheWriterDoes) {
  const ToolResult dataset = runTool({"dataset", "--class", "Emp"}, "name,age\nAnn,31\n");
  ASSERT_EQ(dataset.status, 0) << dataset.err;
  const ToolResult once = runTool({"fmt", "-"}, dataset.out);
  EXPECT_EQ(once.status, 0) << once.err;
  const std::string comment = "    <!--Emp, 1 objects-->\n";
  EXPECT_EQ(once.out,
            "<DATASET Version=\"1.0\" Separator=\"|\">\n"
            "  <SCHEMA>\n"
            "    <CLASS Name=\"Emp\">\n"
            "      <DATAMEMBER Type=\"STRING\" Name=\"name\"/>\n"
            "      <DATAMEMBER Type=\"STRING\" Name=\"age\"/>\n"
            "    </CLASS>\n"
            "    <PACKAGES_USED>\n"
            "      <![CDATA[]]>\n"
            "    </PACKAGES_USED>\n"
            "  </SCHEMA>\n"
            "  <DATA>\n" +
                comment +
                "    <OBJECT Class=\"Emp\" Id=\"1\">\n"
                "      <![CDATA[Ann|31]]>\n"
                "    </OBJECT>\n"
                "  </DATA>\n"
                "</DATASET>\n");
  std::string treeLayout = once.out;
  treeLayout.erase(treeLayout.find(comment), comment.size());
  EXPECT_EQ(runTool({"fmt", "--tree", "-"}, dataset.out).out, treeLayout);
  EXPECT_EQ(runTool({"fmt", "-"}, once.out).out, once.out);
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
  const char kBad[] = "<a>\n<b>\n</a>\n";
  const std::string bad = writeTempFile("bad.xml", kBad);
  const std::string usage =
      "usage: ztxml fmt [--compact] [--tree] [--as-written] [-o FILE | --in-place] [FILE...|-]\n";
  const std::string missing = writeTempFile("exists.xml", "") + ".not";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"fmt", bad}, "", 1, xmlError(bad, kBad)},
      {{"fmt"}, "<a>", 1, xmlError("-", "<a>")},
      {{"fmt", "-"}, "", 1, xmlError("-", "")},
      {{"fmt", "--tree", bad}, "", 1, xmlError(bad, kBad)},
      {{"fmt", "--tree", "--as-written", bad}, "", 1, xmlError(bad, kBad)},
      {{"fmt", "--as-written", bad}, "", 2, "ztxml fmt: --as-written needs --tree\n" + usage},
      {{"fmt", missing},
       "",
       1,
       "ztxml fmt: cannot read '" + missing + "': No such file or directory\n"},
      {{"fmt", "/"}, "", 1, "ztxml fmt: cannot read '/': Is a directory\n"},
      {{"fmt", "--indent", bad}, "", 2, "ztxml fmt: unknown option '--indent'\n" + usage},
      {{"fmt", "-o", bad + ".out", bad, bad},
       "",
       2,
       "ztxml fmt: --output takes one FILE\n" + usage},
      {{"fmt", "-o", bad + ".out", "--in-place", bad},
       "",
       2,
       "ztxml fmt: --output and --in-place exclude each other\n" + usage},
      {{"fmt", "--in-place"},
       "",
       2,
       "ztxml fmt: --in-place takes files, not standard input\n" + usage},
      {{"fmt", "--in-place", bad, "-"},
       "",
       2,
       "ztxml fmt: --in-place takes files, not standard input\n" + usage},
      {{"fmt", "-o"}, "", 2, "ztxml fmt: -o needs a value\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ToolResult r = runTool(c.args, c.input);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

mode_t modeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The new files that a replacement of path left beside it.
std::vector<std::string> leftovers(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string prefix = "." + path.substr(slash + 1) + ".ztxml-";
  std::vector<std::string> found;
  if (DIR* folder = opendir(path.substr(0, slash).c_str())) {
    while (const dirent* entry = readdir(folder)) {
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) found.push_back(entry->d_name);
    }
    closedir(folder);
  }
  return found;
}

// Several files go to standard output in turn; one that cannot be read or
// does not read is reported, the others are still written, and the status is 1.
TEST(ToolFmt, FormatsSeveralFilesInTurn) {
  const std::string a = writeTempFile("several-a.xml", "<a><b/></a>");
  const std::string bad = writeTempFile("several-bad.xml", "<a>\n<b>\n</a>\n");
  const std::string c = writeTempFile("several-c.xml", "<c/>");
  const std::string missing = a + ".not";
  const ToolResult all = runTool({"fmt", "--compact", a, c, "-"}, "<d> </d>");
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, "<a><b/></a><c/><d> </d>");
  const ToolResult some = runTool({"fmt", a, missing, bad, c});
  EXPECT_EQ(some.status, 1);
  EXPECT_EQ(some.out, "<a>\n  <b/>\n</a>\n<c/>\n");
  EXPECT_EQ(some.err, "ztxml fmt: cannot read '" + missing + "': No such file or directory\n" +
                          xmlError(bad, contents(bad)));
}

// -o writes one document into a file, whole or not at all.
TEST(ToolFmt, WritesOneDocumentIntoAFile) {
  const std::string in = writeTempFile("output-in.xml", "<a><b/></a>");
  const std::string bad = writeTempFile("output-bad.xml", "<a><b/>");
  const std::string out = writeTempFile("output-out.xml", "old");
  chmod(out.c_str(), 0640);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"fmt", "-o", out, in},
        std::vector<std::string>{"fmt", in, "--output=" + out}}) {
    const ToolResult r = runTool(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contents(out), "<a>\n  <b/>\n</a>\n");
    EXPECT_EQ(modeOf(out), mode_t{0640});
  }
  const std::string written = contents(out);
  const ToolResult refused = runTool({"fmt", "-o", out, bad});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, xmlError(bad, "<a><b/>"));
  EXPECT_EQ(contents(out), written);
  const std::string folder = out.substr(0, out.rfind('/'));
  const ToolResult unwritable = runTool({"fmt", "-o", folder, in});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "ztxml fmt: cannot write '" + folder + "': Is a directory\n");
  const std::string fresh = out + ".new";
  EXPECT_EQ(runTool({"fmt", "--compact", "-o", fresh, "-"}, "<a> <b/> </a>").status, 0);
  EXPECT_EQ(contents(fresh), "<a><b/></a>");
  EXPECT_TRUE(leftovers(out).empty());
  EXPECT_TRUE(leftovers(fresh).empty());
}

// --in-place writes each file back whole, keeping its permissions; one that
// does not read stays as it was, and the others are still written.
TEST(ToolFmt, WritesFilesBackInPlace) {
  const std::string a = writeTempFile("in-place-a.xml", "<a><b/></a>");
  const std::string bad = writeTempFile("in-place-bad.xml", "<a><b/>");
  const std::string c = writeTempFile("in-place-c.xml", "<c>\n\n<d/></c>");
  const std::string missing = a + ".not";
  chmod(c.c_str(), 0604);
  const ToolResult r = runTool({"fmt", "--in-place", a, missing, bad, c});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ztxml fmt: cannot read '" + missing + "': No such file or directory\n" +
                       xmlError(bad, "<a><b/>"));
  EXPECT_EQ(contents(a), "<a>\n  <b/>\n</a>\n");
  EXPECT_EQ(contents(bad), "<a><b/>");
  EXPECT_EQ(contents(c), "<c>\n  <d/>\n</c>\n");
  EXPECT_EQ(modeOf(c), mode_t{0604});
  for (const std::string& path : {a, bad, c}) EXPECT_TRUE(leftovers(path).empty()) << path;
  const ToolResult again = runTool({"fmt", "--in-place", "--compact", a});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(contents(a), "<a><b/></a>");
}

// --tree and --tree --as-written go through several files, -o and
// --in-place as the default does, each in its own layout.
TEST(ToolFmt, TheTreesTakeSeveralFilesAndWriteThemWhole) {
  const char kText[] = "<a><!--c--><b> x </b></a>";
  const std::string a = writeTempFile("trees-a.xml", kText);
  const std::string c = writeTempFile("trees-c.xml", "<c/>");
  const std::string bad = writeTempFile("trees-bad.xml", "<a><b/>");
  struct Case {
    std::vector<std::string> options;
    std::string a;  // a written again
  };
  const Case cases[] = {
      {{"--tree"}, "<a>\n  <b>\n    x\n  </b>\n</a>\n"},
      {{"--tree", "--as-written"}, "<a>\n  <!--c-->\n  <b> x </b>\n</a>\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options.size());
    std::vector<std::string> args{"fmt"};
    args.insert(args.end(), k.options.begin(), k.options.end());
    std::vector<std::string> several = args;
    several.insert(several.end(), {a, bad, c});
    const ToolResult r = runTool(several);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, k.a + "<c/>\n");
    EXPECT_EQ(r.err, xmlError(bad, "<a><b/>"));

    const std::string out = a + ".out";
    std::vector<std::string> into = args;
    into.insert(into.end(), {"-o", out, a});
    const ToolResult written = runTool(into);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(contents(out), k.a);

    const std::string copy = writeTempFile("trees-copy.xml", kText);
    std::vector<std::string> inPlace = args;
    inPlace.insert(inPlace.end(), {"--in-place", copy, bad});
    const ToolResult replaced = runTool(inPlace);
    EXPECT_EQ(replaced.status, 1);
    EXPECT_EQ(contents(copy), k.a);
    EXPECT_EQ(contents(bad), "<a><b/>");
    for (const std::string& path : {out, copy, bad}) EXPECT_TRUE(leftovers(path).empty()) << path;
  }
}

// A reference to an entity that nothing declares is an error where expat
// knows all declarations, and is kept as written in text where it cannot
// (see the table above); in an attribute value, where expat would drop it,
// the document is refused at the element: it never vanishes from a
// successful run.
TEST(ToolFmt, RefusesAnUndeclaredEntity) {
  for (const char* input : {"<r>a &u; b</r>", "<!DOCTYPE r [<!ENTITY e 'x'>]><r>&e;&u;</r>"}) {
    SCOPED_TRACE(input);
    const ToolResult r = runTool({"fmt"}, input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, xmlError("-", input));
    EXPECT_EQ(r.out, "");
  }
  const std::string dropped = ": reference to an undeclared entity in an attribute value\n";
  struct Case {
    const char* input;
    const char* where;
  };
  const Case cases[] = {
      {"<!DOCTYPE r SYSTEM 'r.dtd'>\n<r>\n  <a b='x&e;y'>t&e;</a>\n</r>", "-:3:3"},
      {"<!DOCTYPE r [<!ENTITY % p SYSTEM 'p.dtd'> %p;]><r b='&e;'/>", "-:1:48"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const ToolResult r = runTool({"fmt", "--compact"}, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.where + dropped);
    EXPECT_EQ(r.out, "");
  }
}

// A forced encoding's translation may give more bytes than the character it
// translates (a transliteration): text, attribute values and comments still
// come out whole, each character as it comes out alone.
TEST(ToolFmt, TranslationsLongerThanTheirCharacterComeOutWhole) {
  setenv("ZT_XML_ENCODING", "ZT-WINDOWS", 1);
  const ToolResult one = runTool({"fmt", "--compact"}, "<r>\x99</r>");
  const std::string many(300, '\x99');
  const ToolResult all =
      runTool({"fmt", "--compact"}, "<r a='" + many + "'><!--" + many + "-->" + many + "</r>");
  unsetenv("ZT_XML_ENCODING");
  ASSERT_EQ(one.status, 0) << one.err;
  // Both begin with the declaration of the forced encoding.
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS\"?>";
  ASSERT_EQ(one.out.substr(0, declaration.size() + 3), declaration + "<r>");
  const std::size_t from = declaration.size() + 3;
  const std::string alone = one.out.substr(from, one.out.find("</r>") - from);
  std::string translated;
  for (std::size_t i = 0; i < many.size(); ++i) translated += alone;
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, declaration + "<r a=\"" + translated + "\"><!--" + translated + "-->" +
                         translated + "</r>");
}

// A comment of 64 MiB, as read and under a forced encoding that converts it,
// and an internal subset of as many small comments, converted, through a pipe: expat holds a
// construct whole while it reads it, fmt holds one copy more, never two.
// Left out where a sanitizer would shadow every byte of it.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(ToolFmt, HoldsALargeCommentOrSubsetAboutTwice) {
  const std::size_t size = std::size_t{64} << 20;
  const auto blockOf = [](const std::string& unit) {
    std::string block;
    while (block.size() < (std::size_t{1} << 20)) block += unit;
    return block;
  };
  struct Case {
    const char* forced;  // ZT_XML_ENCODING, or null
    const char* head;
    std::string block;  // repeated to the size
    const char* tail;
  };
  const std::string comments = blockOf("<!-- " + std::string(58, 'c') + " -->\n");
  const Case cases[] = {
      {nullptr, "<r><!--", blockOf("c"), "--></r>\n"},
      {"ISO-8859-1", "<r><!--", blockOf("c"), "--></r>\n"},
      {"ZT-WINDOWS-0", "<!DOCTYPE r [", comments, "]><r/>\n"},
      {"ISO-8859-1", "<!DOCTYPE r [", comments, "]><r/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.head) + (c.forced != nullptr ? c.forced : ""));
    if (c.forced != nullptr) setenv("ZT_XML_ENCODING", c.forced, 1);
    long peak = 0;
    std::size_t fed = 0;
    const ToolResult r = runToolFed(
        {"fmt", "-"},
        [&](int fd) {
          if (!writeAll(fd, c.head)) return;
          for (; fed < size; fed += c.block.size()) {
            if (!writeAll(fd, c.block)) return;
          }
          writeAll(fd, c.tail);
        },
        &peak);
    unsetenv("ZT_XML_ENCODING");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GE(r.out.size(), fed);
    EXPECT_LT(peak, static_cast<long>(fed / 1024 * 5 / 2)) << "kilobytes";
  }
}
#endif

}  // namespace

// While ZT_XML_ENCODING forces an encoding, the parser hands on ISO-8859-1:
// markup that it cannot hold (ZT-WINDOWS 0x8A is U+0160) would come out with
// "?" in it, which no reader takes, so the document is refused.
TEST(ToolFmt, RefusesMarkupThatAForcedEncodingCannotHandOn) {
  const char* const inputs[] = {
      "<?xm\x8A d?><r/>",
      "<!DOCTYPE r\x8A><r\x8A/>",
      "<!DOCTYPE r SYSTEM 'r.dtd'><r>&e\x8A;</r>",
  };
  setenv("ZT_XML_ENCODING", "ZT-WINDOWS", 1);
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const ToolResult r = runTool({"fmt"}, input);
    EXPECT_EQ(r.status, 1);
    const std::string tail = ": name not representable in ISO-8859-1\n";
    EXPECT_EQ(r.err.rfind("-:1:", 0), 0u) << r.err;
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  unsetenv("ZT_XML_ENCODING");
  // Declared rather than forced, the encoding hands on UTF-8, which holds it.
  const ToolResult declared =
      runTool({"fmt"}, "<?xml version='1.0' encoding='ZT-WINDOWS'?><r\x8A/>");
  EXPECT_EQ(declared.status, 0) << declared.err;
  EXPECT_EQ(declared.out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r\xC5\xA0/>\n");
}

// Under every forcible encoding the output is written in it and declares it
// (UTF-8 and US-ASCII need no declaration), so that it reads again under the
// same setting, and formatting it again changes nothing.
TEST(ToolFmt, WritesWhatAForcedEncodingReadsBack) {
  struct Case {
    const char* forced;
    std::string input;
    const char* declaration;  // what the output begins with
  };
  const std::string refs = "<r a=\"&#233;&#128;x\">t&#233;&#128;<![CDATA[c]]><!--c--></r>";
  const Case cases[] = {
      {"ISO-8859-1", "<?xml version='1.0' encoding='Shift_JIS'?><r a='\x82\xA0'>\x82\xA0</r>",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r a=\"\x82\xA0\">"},
      {"ISO-8859-1", refs, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r a=\"\xE9\x80x\">"},
      {"US-ASCII", refs, "<r a=\"&#233;&#128;x\">"},
      {"UTF-8", "<?xml version='1.0'?>\n<r b='\xC3\xA9'/>",
       "<?xml version=\"1.0\"?>\n<r b=\"\xC3\xA9\"/>"},
      {"UTF-8", refs, "<r a=\"\xC3\xA9\xC2\x80x\">"},
      {"ZT-RAW8", refs, "<?xml version=\"1.0\" encoding=\"ZT-RAW8\"?>\n<r a=\"\xE9&#128;x\">"},
      {"ZT-WINDOWS", refs,
       "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS\"?>\n<r a=\"\xE9&#128;x\">"},
      {"ZT-WINDOWS-0", "<r a='\xE9\x93'/>",
       "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS-0\"?>\n<r a=\"\xE9&quot;\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forced) + " " + c.input);
    setenv("ZT_XML_ENCODING", c.forced, 1);
    const ToolResult once = runTool({"fmt"}, c.input);
    const ToolResult check = runTool({"check", "-"}, once.out);
    const ToolResult twice = runTool({"fmt"}, once.out);
    unsetenv("ZT_XML_ENCODING");
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out.rfind(c.declaration, 0), 0u) << once.out;
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(twice.out, once.out);
  }
}

// ZT-WINDOWS-0 folds its stand-in 0x93 to '"': a system identifier that
// comes to hold it is written in single quotes; one that comes to hold both
// quotes, and an internal subset where it would end a literal, cannot be
// written, and the document is refused.
TEST(ToolFmt, DoctypesAFoldChangesKeepTheirMarkup) {
  setenv("ZT_XML_ENCODING", "ZT-WINDOWS-0", 1);
  const ToolResult single = runTool({"fmt"},
                                    "<!DOCTYPE r SYSTEM \"a\x93"
                                    "b\"><r/>");
  // expat hands a long literal of a document it converts over in pieces.
  const std::string longId(3000, 'b');
  const ToolResult longLiteral =
      runTool({"fmt", "--compact"}, "<!DOCTYPE r SYSTEM \"a\x93" + longId + "\"><r/>");
  // The root named as a keyword changes nothing.
  const ToolResult keyword = runTool({"fmt"},
                                     "<!DOCTYPE PUBLIC SYSTEM \"a\x93"
                                     "b\"><PUBLIC/>");
  const ToolResult both = runTool({"fmt"},
                                  "<!DOCTYPE r SYSTEM \"a'\x93"
                                  "b\"><r/>");
  const ToolResult subset = runTool({"fmt"},
                                    "<!DOCTYPE r [<!ENTITY e \"x\x93"
                                    "y\">]><r/>");
  unsetenv("ZT_XML_ENCODING");
  EXPECT_EQ(single.status, 0) << single.err;
  EXPECT_EQ(
      single.out,
      "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS-0\"?>\n<!DOCTYPE r SYSTEM 'a\"b'>\n<r/>\n");
  EXPECT_EQ(longLiteral.out,
            "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS-0\"?><!DOCTYPE r SYSTEM 'a\"" + longId +
                "'><r/>");
  EXPECT_EQ(keyword.out,
            "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS-0\"?>\n<!DOCTYPE PUBLIC SYSTEM 'a\"b'>\n"
            "<PUBLIC/>\n");
  const std::string tail = ": name not representable in ISO-8859-1\n";
  for (const ToolResult* refused : {&both, &subset}) {
    EXPECT_EQ(refused->status, 1);
    ASSERT_GE(refused->err.size(), tail.size());
    EXPECT_EQ(refused->err.substr(refused->err.size() - tail.size()), tail);
  }
}

// Folding (ZT-WINDOWS-0, declared or forced) and translation (any forced
// encoding) may change a non-ASCII character of the internal subset only into
// other non-ASCII bytes: an ASCII character that the document does not spell
// could end a comment, an instruction or a literal, so such a subset is
// refused, whatever the character would have been, and what is kept reads back.
TEST(ToolFmt, AnInternalSubsetKeepsItsAsciiCharacters) {
  struct Case {
    const char* what;
    const char* forced;  // ZT_XML_ENCODING, or null
    std::string input;
    const char* out;  // null: refused
  };
  const std::string windows0 = "<?xml version='1.0' encoding='ZT-WINDOWS-0'?>";
  const Case cases[] = {
      {"0x96 0x96 in a comment, forced", "ZT-WINDOWS-0",
       "<!DOCTYPE r [<!-- a\x96\x96"
       "b -->]><r/>",
       nullptr},
      {"0x96 0x96 in a comment, declared", nullptr,
       windows0 + "<!DOCTYPE r [<!-- a\x96\x96"
                  "b -->]><r/>",
       nullptr},
      {"0x97 before a comment's end", "ZT-WINDOWS-0", "<!DOCTYPE r [<!-- a\x97-->]><r/>", nullptr},
      {"0x96 after a comment's '-', declared", nullptr,
       windows0 + "<!DOCTYPE r [<!-- a-\x96 -->]><r/>", nullptr},
      {"a stand-in where it would do no harm", "ZT-WINDOWS-0",
       "<!DOCTYPE r [<!ENTITY e \"a\x95"
       "b\">]><r/>",
       nullptr},
      {"0x8A, outside ISO-8859-1, in an instruction", "ZT-WINDOWS",
       "<!DOCTYPE r [<?p a\x8A>?>]><r/>", nullptr},
      {"a character that stays non-ASCII, declared", nullptr,
       windows0 + "<!DOCTYPE r [<!-- a\x80"
                  "b -->]><r/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE r [<!-- a\xE2\x82\xAC"
       "b -->]>\n<r/>\n"},
      {"ISO-8859-1 characters, forced", "ZT-WINDOWS",
       "<!DOCTYPE r [<!-- a\xE9\xE9"
       "b -->]><r/>",
       "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS\"?>\n<!DOCTYPE r [<!-- a\xE9\xE9"
       "b -->]>\n<r/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.forced != nullptr) setenv("ZT_XML_ENCODING", c.forced, 1);
    const ToolResult r = runTool({"fmt"}, c.input);
    unsetenv("ZT_XML_ENCODING");
    if (c.out == nullptr) {
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_EQ(r.out, "");
      const std::string tail = ": name not representable in ISO-8859-1\n";
      ASSERT_GE(r.err.size(), tail.size()) << r.err;
      EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, c.out);
    }
  }
}

// A forced encoding's translation can put "--" or a final '-' into a comment
// (ZT-WINDOWS 0x97, a dash, comes out as dashes), "?>" into an instruction
// (0x8A as '?') and "]]>" into a CDATA section (0x9B as '>'): a blank goes
// between the first two, the section is cut, so the output still reads and
// formatting it again gives the same bytes.
TEST(ToolFmt, MarkupThatAForcedEncodingChangesStillReads) {
  setenv("ZT_XML_ENCODING", "ZT-WINDOWS", 1);
  const ToolResult once = runTool({"fmt"},
                                  "<r><!--a\x97--><!--b\x97\x97"
                                  "c--><?p a\x8A>?><s><![CDATA[]]\x9B]]></s></r>");
  const ToolResult twice = runTool({"fmt"}, once.out);
  unsetenv("ZT_XML_ENCODING");
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(once.out,
            "<?xml version=\"1.0\" encoding=\"ZT-WINDOWS\"?>\n"
            "<r>\n  <!--a- - -->\n  <!--b- - - -c-->\n  <?p a? >?>\n"
            "  <s>\n    <![CDATA[]]]]>\n    <![CDATA[>]]>\n  </s>\n</r>\n");
  EXPECT_EQ(xmlError("-", once.out), "not malformed");
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(twice.out, once.out);
}
