/*
 * Runs the static functions of XMLCU over small elements: references in text are split off into
 * PARAMETER children, the children are joined into one string, and parameter names are collected.
 * Trees are compared through picture(), strings directly. Two things outlast a single call and
 * have to be put back by the tests that change them: the global configuration pointer and the
 * limit on FILE contents. Files for the FILE tests are written to one temporary directory that the
 * whole run shares.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/XMLCU.h"
#include "foundation/RWCollectableString.h"
#include "foundation/RWOrdered.h"
#include "foundation/ZTConfiguration.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"
#include "tests/support/capture.h"
#include "tests/support/tree_picture.h"

namespace {

// A failed parse is reported with the input and the parser's message, but the test goes on and the
// caller gets null, so callers that dereference the result need well-formed input.
std::unique_ptr<ZtXMLElement> parse(const char* xml) {
  RWEString error;
  std::unique_ptr<ZtXMLElement> element(ZtXMLio::elementFromString(xml, &error));
  EXPECT_NE(element, nullptr) << xml << ": " << error;
  return element;
}

// The static is set on the first call, so later calls return the same directory and a file name
// used twice overwrites the earlier file. mkdtemp replaces the six X in place, hence the writable
// string; if it fails, /tmp itself is used.
std::string tempDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ztxml-cu-XXXXXX";
    return std::string(mkdtemp(&pattern[0]) != nullptr ? pattern.c_str() : "/tmp");
  }();
  return dir;
}

// The stream is a temporary that is destroyed at the end of its statement, so the content is
// flushed and the file closed before the path is returned. Binary mode keeps line ends and NUL
// bytes as given.
std::string writeFile(const std::string& name, const std::string& content) {
  const std::string path = tempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// The cast is unchecked: the collection may hold nothing but RWCollectableString objects. The
// texts are copied, so the caller can destroy the collection afterwards.
std::vector<std::string> strings(const RWOrdered& names) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < names.entries(); ++i) {
    result.push_back(static_cast<const RWCollectableString*>(names[i])->std());
  }
  return result;
}

// A and A:x have different values, so a result of vax shows that the suffix took part in the
// lookup. B is set without any suffixed entry.
class WithConfiguration : public testing::Test {
 protected:
  WithConfiguration() {
    config.setParameter("A", "va");
    config.setParameter("A:x", "vax");
    config.setParameter("B", "vb");
  }
  ZTConfiguration config;
};

}  // namespace

// A non-empty attribute wins; otherwise the first text or CDATA child of the element itself is
// used. In the sixth case that is cd: the text inside X is passed over and the t behind the
// section is not appended. A null name goes straight to the text, and a null element gives an
// empty string.
TEST(XMLCU, AttributeOrCDATA) {
  struct Case {
    const char* xml;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"<E a='x'>text</E>", "a", "x"},
      {"<E a=''>text</E>", "a", "text"},  // an empty attribute gives way to the text
      {"<E>text</E>", "a", "text"},
      {"<E/>", "a", ""},
      {"<E a=''/>", "a", ""},
      {"<E><X>no</X><![CDATA[cd]]>t</E>", "a", "cd"},
      {"<E a='x'/>", nullptr, ""},
      {"<E>t</E>", nullptr, "t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<ZtXMLElement> e = parse(c.xml);
    EXPECT_EQ(XMLCU::attributeOrCDATA(e.get(), c.name).std(), c.want);
  }
  EXPECT_EQ(XMLCU::attributeOrCDATA(nullptr, "a").std(), "");
}

// In the pictures T is a text node and C a CDATA section. Text before a reference stays in the old
// node and the rest goes into a new CDATA section; with nothing before it, the PARAMETER is put in
// front and the old node keeps the rest. So "x $A$B" first leaves "x ", then A, then a section
// "$B", which in turn gets B in front and ends up empty. Only direct text and the text of direct
// STRING children is split, and parameters from a STRING become its siblings.
TEST(XMLCU, ExpandParametersSplitsTextAroundEachReference) {
  struct Case {
    const char* xml;
    const char* want;
  };
  const Case cases[] = {
      {"<V>$A</V>", "V[PARAMETER(Name=A) T'']"},
      {"<V>t1 $A t2</V>", "V[T't1 ' PARAMETER(Name=A) C' t2']"},
      {"<V>a $A b $B c</V>", "V[T'a ' PARAMETER(Name=A) C' b ' PARAMETER(Name=B) C' c']"},
      {"<V>t1 $A</V>", "V[T't1 ' PARAMETER(Name=A)]"},
      {"<V>t1 \\$A t2</V>", "V[T't1 \\$A t2']"},
      {"<V>\\$ab$c</V>", "V[T'\\$ab' PARAMETER(Name=c)]"},
      {"<V>\\$a:x$b</V>", "V[T'\\$a:x$b']"},  // the escaped match swallows "$b"
      {"<V><STRING>t1 $A</STRING></V>", "V[STRING[T't1 '] PARAMETER(Name=A)]"},
      {"<V><STRING>$A t2</STRING></V>", "V[PARAMETER(Name=A) STRING[T' t2']]"},
      {"<V><STRING>a $A b</STRING></V>", "V[STRING[T'a '] PARAMETER(Name=A) C' b']"},
      {"<V>$A$B</V>", "V[PARAMETER(Name=A) PARAMETER(Name=B) T'']"},
      {"<V>x $A$B</V>", "V[T'x ' PARAMETER(Name=A) PARAMETER(Name=B) C'']"},
      {"<V><![CDATA[$A:fmt rest]]></V>", "V[PARAMETER(Name=A:fmt) C' rest']"},
      {"<V>$A<X/>b $B</V>", "V[PARAMETER(Name=A) T'' X T'b ' PARAMETER(Name=B)]"},
      {"<V><X>$A</X><STRING/><STRING Value='$A'/></V>", "V[X[T'$A'] STRING STRING(Value=$A)]"},
      {"<V a='$A'/>", "V(a=$A)"},
      {"<V/>", "V"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<ZtXMLElement> e = parse(c.xml);
    XMLCU::expandParameters(*e);
    EXPECT_EQ(picture(*e), c.want);
  }
}

// With evaluate 1 a parameter gives its configured value put through its format; with 0 it gives $
// and the name, and the format is ignored. A non-empty Format attribute beats a FORMAT child,
// while an empty one yields to it: value va with child format <%s> gives <va>. Enclosing quotes
// are dropped and backslash escapes resolved in both modes. Attributes of V and elements such as X
// and Y add nothing.
TEST_F(WithConfiguration, ConstructStringJoinsThePieces) {
  struct Case {
    const char* xml;
    int evaluate;
    const char* want;
  };
  const Case cases[] = {
      {"<V><![CDATA[pre ]]><PARAMETER Name='A'/><![CDATA[ post]]></V>", 1, "pre va post"},
      {"<V><![CDATA[pre ]]><PARAMETER Name='A'/><![CDATA[ post]]></V>", 0, "pre $A post"},
      {"<V><PARAMETER Name='A:x'/></V>", 1, "vax"},
      {"<V><PARAMETER Name='A:x'/></V>", 0, "$A:x"},
      {"<V>\"q \\\"x\\\"\"</V>", 1, "q \"x\""},
      {"<V>\"q \\\"x\\\"\"</V>", 0, "q \"x\""},
      {"<V><STRING Value='&quot;v&quot;'/><STRING>s\\$t</STRING></V>", 1, "vs$t"},
      {"<V><PARAMETER Name='A' Format='[%s]'><FORMAT Value='&lt;%s&gt;'/></PARAMETER></V>", 1,
       "[va]"},
      {"<V><PARAMETER Name='A' Format=''><FORMAT Value='&lt;%s&gt;'/></PARAMETER></V>", 1, "<va>"},
      {"<V><PARAMETER Name='A'><FORMAT>(%s)</FORMAT></PARAMETER></V>", 1, "(va)"},
      {"<V><PARAMETER Name='A' Format='[%s]'/></V>", 0, "$A"},
      {"<V><PARAMETER>B</PARAMETER></V>", 1, "vb"},
      {"<V><PARAMETER Name='nope'/></V>", 1, ""},
      {"<V><PARAMETER/></V>", 0, "$"},
      {"<V><PARAMETER/></V>", 1, ""},
      {"<V a='ignored'><X>no</X>text<Y Value='no'/></V>", 1, "text"},
      {"<V/>", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.xml << " evaluate " << c.evaluate);
    std::unique_ptr<ZtXMLElement> e = parse(c.xml);
    EXPECT_EQ(XMLCU::constructString(*e, &config, c.evaluate).std(), c.want);
  }
}

// Splitting and then joining without evaluation must give back the text unchanged, suffix
// included. With evaluation the port is empty although B is set, so B:%d does not fall back to the
// value of B.
TEST_F(WithConfiguration, ExpandedValueWithoutEvaluationGivesItsSource) {
  std::unique_ptr<ZtXMLElement> e = parse("<V>host=$A port=$B:%d end</V>");
  XMLCU::expandParameters(*e);
  EXPECT_EQ(XMLCU::constructString(*e, &config, 0).std(), "host=$A port=$B:%d end");
  EXPECT_EQ(XMLCU::constructString(*e, &config, 1).std(), "host=va port= end");
}

// The value va cannot be formatted with %d. The exception has to reach the caller, unlike an
// unreadable file, which is turned into a marker in the result.
TEST_F(WithConfiguration, ConfigurationErrorsPassThrough) {
  std::unique_ptr<ZtXMLElement> e = parse("<V><PARAMETER Name='A' Format='%d'/></V>");
  EXPECT_THROW(XMLCU::constructString(*e, &config, 1), ZtException);
}

// A null argument selects GlobalCurrentConfig. If that is null too, a parameter gives nothing even
// with evaluation off, where $A would otherwise appear. A configuration passed in takes precedence
// over the global one.
TEST_F(WithConfiguration, ConstructStringFallsBackToTheGlobalConfiguration) {
  std::unique_ptr<ZtXMLElement> e = parse("<V>a<PARAMETER Name='A'/>b</V>");
  // Other tests in the program share this pointer. The checks below are EXPECTs, which carry on
  // after a failure, so the line that puts it back is still reached.
  ZTConfiguration* const saved = GlobalCurrentConfig;
  GlobalCurrentConfig = nullptr;
  EXPECT_EQ(XMLCU::constructString(*e, nullptr, 1).std(), "ab");
  EXPECT_EQ(XMLCU::constructString(*e, nullptr, 0).std(), "ab");
  GlobalCurrentConfig = &config;
  EXPECT_EQ(XMLCU::constructString(*e, nullptr, 1).std(), "avab");
  ZTConfiguration other;
  other.setParameter("A", "other");
  EXPECT_EQ(XMLCU::constructString(*e, &other, 1).std(), "aotherb");
  GlobalCurrentConfig = saved;
}

// The path may come from the Name attribute or from the text, but the marker quotes the attribute
// alone, so a missing file named by text shows up as an empty name. Directories, FIFOs and files
// whose reading fails give the same marker as missing ones, and the text around them is kept.
TEST(XMLCU, FileElementsGiveTheFileOrTheMarker) {
  // The explicit length of 15 keeps the NUL byte and what follows it; without it the string would
  // end after line2.
  const std::string binary("line1\nline2\0x\r\n", 15);
  std::string big;
  // Counting upwards makes each stretch of the content different, so a block that is lost,
  // repeated or swapped while reading shows in the comparison.
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + ",";
  const std::string data = writeFile("data.bin", binary);
  const std::string bigFile = writeFile("big.txt", big);
  const std::string empty = writeFile("empty.txt", "");
  const std::string fifo = tempDir() + "/fifo";
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
  // blocking open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string xml;
    std::string want;
  };
  const Case cases[] = {
      {"<V>a<FILE Name='" + data + "'/>b</V>", "a" + binary + "b"},
      {"<V><FILE>" + data + "</FILE></V>", binary},
      {"<V><FILE Name='" + bigFile + "'/></V>", big},
      {"<V>a<FILE Name='" + empty + "'/>b</V>", "ab"},
      {"<V><FILE Name='/no/such/file'/></V>", "XXX File \"/no/such/file\" not found XXX"},
      {"<V><FILE>/no/such/file</FILE></V>", "XXX File \"\" not found XXX"},
      {"<V><FILE Name='" + tempDir() + "'/></V>", "XXX File \"" + tempDir() + "\" not found XXX"},
      {"<V><FILE Name='" + fifo + "'/></V>", "XXX File \"" + fifo + "\" not found XXX"},
      {"<V><FILE/></V>", "XXX File \"\" not found XXX"},
      // A regular file whose reading fails (address 0 is never mapped).
      {"<V>a<FILE Name='/proc/self/mem'/>b</V>", "aXXX File \"/proc/self/mem\" not found XXXb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<ZtXMLElement> e = parse(c.xml.c_str());
    EXPECT_EQ(XMLCU::constructString(*e, nullptr, 1).std(), c.want);
  }
  // mkfifo fails on an existing path, and a repeated run in the same process uses the same
  // directory, so the FIFO must not stay behind.
  unlink(fifo.c_str());
}

// The limit is static in XMLCU. Restoring it in the destructor works even when an ASSERT ends the
// test early; a small limit left behind would turn later file contents into markers.
class FileLimit : public testing::Test {
 protected:
  ~FileLimit() override { XMLCU::setFileSizeLimit(XMLCU::kDefaultFileSizeLimit); }

  // The text quotes the limit in force at the time of the call, so call this only after setting
  // the limit under test.
  static std::string tooLarge(const std::string& path) {
    return "XMLCU::constructString(): Error: file \"" + path +
           "\" would take the FILE contents of the value past " +
           std::to_string(XMLCU::fileSizeLimit()) + " bytes\n";
  }
  static std::string marker(const std::string& path) {
    return "XXX File \"" + path + "\" not found XXX";
  }
};

// The limit applies to the sum of the file contents in one value, and reaching it exactly is
// allowed. With 16, files of 10 and 6 fit. In 10 + 10 + 6 the second file would make 20, so it
// gives a marker and is not counted, and the 6 still fits behind it. Markers and surrounding text
// do not use up the limit.
TEST_F(FileLimit, FileContentsOfOneValueStopAtTheLimit) {
  // 64 shifted left by 20 is 67108864 bytes. The check also fails if an earlier test left another
  // limit behind.
  EXPECT_EQ(XMLCU::fileSizeLimit(), std::size_t{64} << 20);
  XMLCU::setFileSizeLimit(16);
  EXPECT_EQ(XMLCU::fileSizeLimit(), 16u);
  const std::string f16 = writeFile("sixteen", std::string(16, 's'));
  const std::string f17 = writeFile("seventeen", std::string(17, 'v'));
  const std::string f10 = writeFile("ten", std::string(10, 't'));
  const std::string f6 = writeFile("six", std::string(6, 'x'));
  const std::string empty = writeFile("none", "");
  auto file = [](const std::string& path) { return "<FILE Name='" + path + "'/>"; };
  struct Case {
    std::string xml;
    std::string want;
    std::string reports;
  };
  const Case cases[] = {
      {file(f16), std::string(16, 's'), ""},
      {"a" + file(f17) + "b", "a" + marker(f17) + "b", tooLarge(f17)},
      {file(f10) + file(f6), std::string(10, 't') + std::string(6, 'x'), ""},
      {file(f10) + file(f10) + file(f6), std::string(10, 't') + marker(f10) + std::string(6, 'x'),
       tooLarge(f10)},
      {file(f16) + file(empty), std::string(16, 's'), ""},
      {file(f17) + file(f16), marker(f17) + std::string(16, 's'), tooLarge(f17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<ZtXMLElement> e = parse(("<V>" + c.xml + "</V>").c_str());
    // Capturing starts after the parse, so the text holds just what constructString reports. The
    // cases with an empty report thereby also check that it stays silent.
    CerrCapture cerr;
    EXPECT_EQ(XMLCU::constructString(*e, nullptr, 1).std(), c.want);
    EXPECT_EQ(cerr.text(), c.reports);
  }
}

// A sparse file states a size it never stores; a file of /proc states none
// and never ends. Neither is read beyond the limit.
TEST_F(FileLimit, HugeAndEndlessFilesGiveTheMarker) {
  const std::string sparse = writeFile("sparse", "");
  // This gives a stated size of 8589934592 bytes without storing them. The shift is done in off_t
  // because the result does not fit in a 32-bit int.
  ASSERT_EQ(truncate(sparse.c_str(), off_t{8} << 30), 0);
  std::vector<std::string> paths{sparse};
  const char* const endless = "/proc/self/pagemap";
  struct stat info;
  // Where this file is missing or may not be read, the test runs with the sparse file alone
  // instead of failing.
  if (stat(endless, &info) == 0 && access(endless, R_OK) == 0) paths.push_back(endless);
  for (std::size_t limit : {XMLCU::kDefaultFileSizeLimit, std::size_t{4096}}) {
    XMLCU::setFileSizeLimit(limit);
    for (const std::string& path : paths) {
      SCOPED_TRACE(testing::Message() << path << " limit " << limit);
      std::unique_ptr<ZtXMLElement> e = parse(("<V>a<FILE Name='" + path + "'/>b</V>").c_str());
      CerrCapture cerr;
      EXPECT_EQ(XMLCU::constructString(*e, nullptr, 1).std(), "a" + marker(path) + "b");
      EXPECT_EQ(cerr.text(), tooLarge(path));
    }
  }
  unlink(sparse.c_str());
}

// Nodes that existed before must survive, so that pointers to them stay valid. Five direct
// children are added, which moves the STRING from index 1 to 3, X from 2 to 5 and the last text
// node, now empty, from 3 to 7.
TEST(XMLCU, ExpandParametersKeepsTheNodesItSplits) {
  std::unique_ptr<ZtXMLElement> e = parse("<V>a $A b<STRING>c $B</STRING><X/>$C</V>");
  const ZtXMLNode* const before[] = {e->getChildNode(0), e->getChildNode(1), e->getChildNode(2),
                                     e->getChildNode(3)};
  const ZtXMLNode* const stringText = e->getNamedElement("STRING")->getChildNode(0);
  XMLCU::expandParameters(*e);
  EXPECT_EQ(picture(*e),
            "V[T'a ' PARAMETER(Name=A) C' b' STRING[T'c '] PARAMETER(Name=B) X "
            "PARAMETER(Name=C) T'']");
  // An ASSERT, because the fixed indexes below are meaningful only with eight children.
  ASSERT_EQ(e->getChildNodeCount(), 8);
  EXPECT_EQ(e->getChildNode(0), before[0]);
  EXPECT_EQ(e->getChildNode(3), before[1]);
  EXPECT_EQ(e->getChildNode(5), before[2]);
  EXPECT_EQ(e->getChildNode(7), before[3]);
  EXPECT_EQ(e->getNamedElement("STRING")->getChildNode(0), stringText);
  // This includes the inserted nodes: the parameter taken out of the STRING must have V as its
  // parent, not the STRING.
  for (int i = 0; i < e->getChildNodeCount(); ++i) {
    EXPECT_EQ(e->getChildNode(i)->getParentNode(), e.get());
  }
}

// A name is listed without its format suffix and only if the list does not hold it yet; the return
// value counts the additions. With a already present, a:z adds nothing and b makes the result 1.
// The search goes down through X and Y but not into STRING or PARAMETER, leaves out the element it
// starts from, and does not look for $A in text. A missing Name is replaced by the element's text,
// while a name that ends up empty is skipped.
TEST(XMLCU, ParametersInEntryListsEachNameOnce) {
  struct Case {
    const char* xml;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"<V><PARAMETER Name='a:x'/><PARAMETER Name='a'/><PARAMETER Name='b.c:y'/></V>",
       {},
       {"a", "b.c"}},
      {"<V><PARAMETER Name='a:b.c'/><PARAMETER Name='a:'/><PARAMETER Name='a:x.y:z'/></V>",
       {},
       {"a:b.c", "a:", "a:x.y"}},
      {"<V><PARAMETER Name='n1'/><STRING><PARAMETER Name='n2'/></STRING>"
       "<X><Y><PARAMETER Name='n3'/></Y></X></V>",
       {},
       {"n1", "n3"}},
      {"<V><PARAMETER Name=''/><PARAMETER>t</PARAMETER></V>", {}, {"t"}},
      {"<V><PARAMETER Name='a'><PARAMETER Name='inner'/></PARAMETER></V>", {}, {"a"}},
      {"<V><PARAMETER Name='a:z'/><PARAMETER Name='b'/></V>", {"a"}, {"a", "b"}},
      {"<PARAMETER Name='self'/>", {}, {}},
      {"<V>$A</V>", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    std::unique_ptr<ZtXMLElement> e = parse(c.xml);
    RWOrdered names;
    // Allocated one by one because clearAndDestroy below deletes these together with the entries
    // the call adds.
    for (const std::string& s : c.before) names.insert(new RWCollectableString(s.c_str()));
    const int added = XMLCU::parametersInEntry(names, *e, nullptr);
    EXPECT_EQ(added, static_cast<int>(c.after.size() - c.before.size()));
    EXPECT_EQ(strings(names), c.after);
    names.clearAndDestroy();
  }
}

// The suffix is the first ':' after the last '.' that has a byte after it.
TEST(XMLCU, ParametersInEntrySuffixOfLongNames) {
  const std::string colons(5000, ':');
  struct Case {
    std::string name;
    std::string listed;
  };
  // In ".b::" the first colon has another behind it, so the name is cut there; in ".b:" the colon
  // is the last byte and nothing is cut. The name ":x" is reduced to an empty string, which is
  // still listed and counted.
  const Case cases[] = {
      {colons + ".", colons + "."},
      {"a" + colons, "a"},
      {"a.b" + colons + "x", "a.b"},
      {"a:" + colons + ".b:", "a:" + colons + ".b:"},
      {"a:" + colons + ".b::", "a:" + colons + ".b"},
      {":x", ""},
      {".:x:y", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    ZtXMLElement value(nullptr, "V");
    value.appendElement("PARAMETER")->setAttribute("Name", c.name, 0);
    RWOrdered names;
    EXPECT_EQ(XMLCU::parametersInEntry(names, value, nullptr), 1);
    EXPECT_EQ(strings(names), std::vector<std::string>{c.listed});
    names.clearAndDestroy();
  }
}

// At 200000 levels a search that called itself once per level could run out of stack, so the depth
// of the tree must not turn into call depth.
TEST(XMLCU, ParametersInEntryAtAnyDepth) {
  ZtXMLElement root(nullptr, "V");
  ZtXMLElement* bottom = &root;
  for (int i = 0; i < 200000; ++i) bottom = bottom->appendElement("X");
  bottom->appendElement("PARAMETER")->setAttribute("Name", "deep:x", 0);
  RWOrdered names;
  EXPECT_EQ(XMLCU::parametersInEntry(names, root, nullptr), 1);
  EXPECT_EQ(strings(names), std::vector<std::string>{"deep"});
  names.clearAndDestroy();
}
