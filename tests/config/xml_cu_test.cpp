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
#include "tests/support/tree_picture.h"

namespace {

std::unique_ptr<ZtXMLElement> parse(const char* xml) {
  RWEString error;
  std::unique_ptr<ZtXMLElement> element(ZtXMLio::elementFromString(xml, &error));
  EXPECT_NE(element, nullptr) << xml << ": " << error;
  return element;
}

std::string tempDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TEST_TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ztxml-cu-XXXXXX";
    return std::string(mkdtemp(&pattern[0]) != nullptr ? pattern.c_str() : "/tmp");
  }();
  return dir;
}

std::string writeFile(const std::string& name, const std::string& content) {
  const std::string path = tempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::vector<std::string> strings(const RWOrdered& names) {
  std::vector<std::string> result;
  for (std::size_t i = 0; i < names.entries(); ++i) {
    result.push_back(static_cast<const RWCollectableString*>(names[i])->std());
  }
  return result;
}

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

TEST_F(WithConfiguration, ExpandedValueWithoutEvaluationGivesItsSource) {
  std::unique_ptr<ZtXMLElement> e = parse("<V>host=$A port=$B:%d end</V>");
  XMLCU::expandParameters(*e);
  EXPECT_EQ(XMLCU::constructString(*e, &config, 0).std(), "host=$A port=$B:%d end");
  EXPECT_EQ(XMLCU::constructString(*e, &config, 1).std(), "host=va port= end");
}

TEST_F(WithConfiguration, ConfigurationErrorsPassThrough) {
  std::unique_ptr<ZtXMLElement> e = parse("<V><PARAMETER Name='A' Format='%d'/></V>");
  EXPECT_THROW(XMLCU::constructString(*e, &config, 1), ZtException);
}

TEST_F(WithConfiguration, ConstructStringFallsBackToTheGlobalConfiguration) {
  std::unique_ptr<ZtXMLElement> e = parse("<V>a<PARAMETER Name='A'/>b</V>");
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

TEST(XMLCU, FileElementsGiveTheFileOrTheMarker) {
  const std::string binary("line1\nline2\0x\r\n", 15);
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + ",";
  const std::string data = writeFile("data.bin", binary);
  const std::string bigFile = writeFile("big.txt", big);
  const std::string empty = writeFile("empty.txt", "");
  const std::string fifo = tempDir() + "/fifo";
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
  unlink(fifo.c_str());
}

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
    for (const std::string& s : c.before) names.insert(new RWCollectableString(s.c_str()));
    const int added = XMLCU::parametersInEntry(names, *e, nullptr);
    EXPECT_EQ(added, static_cast<int>(c.after.size() - c.before.size()));
    EXPECT_EQ(strings(names), c.after);
    names.clearAndDestroy();
  }
}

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
