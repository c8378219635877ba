#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "dom/ZtXMLElement.h"
#include "error/ExceptionError.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLParser.h"
#include "io/ZtXMLio.h"
#include "tests/support/small_stack.h"

namespace {

struct Fields {
  Fields(std::string m = "", std::string c = "", std::string o = "", std::string k = "",
         std::string v = "")
      : message(std::move(m)),
        context(std::move(c)),
        originator(std::move(o)),
        code(std::move(k)),
        vendorMessage(std::move(v)) {}
  std::string message, context, originator, code, vendorMessage;
};

bool operator==(const Fields& a, const Fields& b) {
  return a.message == b.message && a.context == b.context && a.originator == b.originator &&
         a.code == b.code && a.vendorMessage == b.vendorMessage;
}

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << "{message '" << f.message << "', context '" << f.context << "', originator '"
             << f.originator << "', code '" << f.code << "', vendor '" << f.vendorMessage << "'}";
}

ZtException exceptionWith(const Fields& f) {
  ZtException e{RWCString(f.message)};
  e.context(RWEString(f.context));
  e.originator(RWEString(f.originator));
  e.code(RWEString(f.code));
  e.vendorMessage(RWEString(f.vendorMessage));
  return e;
}

Fields fieldsOf(const ZtException& e) {
  return {e.message().std(), e.context().std(), e.originator().std(), e.code().std(),
          e.vendorMessage().std()};
}

// What call throws: the fields of a ZtException, or a marker message when it
// returns or throws something else.
template <class Call>
Fields thrownBy(Call&& call) {
  try {
    call();
  } catch (const ZtException& e) {
    return fieldsOf(e);
  } catch (...) {
    return {"<other exception>"};
  }
  return {"<returned>"};
}

std::string stripLineFeeds(const std::string& s) {
  const size_t first = s.find_first_not_of('\n');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of('\n') - first + 1);
}

TEST(ExceptionError, Generate) {
  struct Case {
    Fields fields;
    const char* want;
  };
  const Case cases[] = {
      {{"boom"}, "<ERROR Message=\"boom\"/>\n"},
      {{""}, "<ERROR Message=\"\"/>\n"},
      {{"m", "\n\nabc\n"}, "<ERROR Message=\"m\" Context=\"abc\"/>\n"},
      {{"m", "\n\n"}, "<ERROR Message=\"m\" Context=\"\"/>\n"},
      {{"\nm\n", "ctx", "orig", "E42", "ORA-00942: table or view does not exist"},
       "<ERROR Message=\"&#10;m&#10;\" Context=\"ctx\" Originator=\"orig\" Code=\"E42\" "
       "VendorMessage=\"ORA-00942: table or view does not exist\"/>\n"},
      {{"m", "", "", "", "\nvendor\n"}, "<ERROR Message=\"m\" VendorMessage=\"vendor\"/>\n"},
      {{"m", "", "\noriginator", "7\n"},
       "<ERROR Message=\"m\" Originator=\"originator\" Code=\"7\"/>\n"},
      // Only line feeds are stripped, and only at the ends.
      {{"m", " \tx\na\r"}, "<ERROR Message=\"m\" Context=\" &#9;x&#10;a&#13;\"/>\n"},
      {{"m", "\r\nabc\r\n"}, "<ERROR Message=\"m\" Context=\"&#13;&#10;abc&#13;\"/>\n"},
      {{"a<b & \"c\" 'd' >"},
       "<ERROR Message=\"a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ZtException e = exceptionWith(c.fields);
    EXPECT_EQ(ExceptionError::generateExceptionString(e).std(), c.want);
    std::unique_ptr<ZtXMLElement> error(ExceptionError::generateExceptionXML(e));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->getParentNode(), nullptr);
    EXPECT_EQ(error->getChildNodeCount(), 0);
    EXPECT_EQ(ZtXMLio::writeToString(error.get()).std(), c.want);
  }
}

// The written document reads back into an equal tree and throws the same fields
// (line feeds at the ends of the four optional ones are not written).
TEST(ExceptionError, TextRoundTripKeepsEveryField) {
  const std::string values[] = {
      "plain",
      "",
      "quotes ' and \"",
      "a & b &amp; &#65;",
      "<not a tag/> ]]> >",
      "two\nlines\n\nand more",
      "\n\nleading and trailing line feeds\n",
      "tab\tand\r\ncrlf",
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x98\x80",
  };
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    const Fields sent{v, v + " context", "orig " + v, v, "vendor " + v};
    ZtException e = exceptionWith(sent);
    const RWEString text = ExceptionError::generateExceptionString(e);
    const Fields want{v, stripLineFeeds(sent.context), stripLineFeeds(sent.originator),
                      stripLineFeeds(sent.code), stripLineFeeds(sent.vendorMessage)};
    EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(text); }), want) << text.std();
    std::unique_ptr<ZtXMLElement> tree(ZtXMLio::elementFromString(text, nullptr));
    ASSERT_NE(tree, nullptr);
    const std::unique_ptr<ZtXMLElement> written(ExceptionError::generateExceptionXML(e));
    EXPECT_EQ(tree->deepCompare(*written), 1);
    EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(tree.release()); }), want);
  }
}

// Where the ERROR element is looked for: the first ERROR child of the root,
// else the root itself; never deeper, and names are case-sensitive.
TEST(ExceptionError, FindsTheErrorElement) {
  struct Case {
    const char* xml;
    const char* message;  // null: no ERROR element where it is looked for
  };
  const Case cases[] = {
      {"<ERROR Message=\"root\"/>", "root"},
      {"<ANSWER><DATA/><ERROR Message=\"child\"/><ERROR Message=\"second\"/></ANSWER>", "child"},
      {"<ERROR Message=\"outer\"><ERROR Message=\"inner\"/></ERROR>", "inner"},
      {"<ERROR Message=\"outer\"><Error Message=\"inner\"/></ERROR>", "outer"},
      {"<ANSWER><WRAP><ERROR Message=\"deep\"/></WRAP></ANSWER>", nullptr},
      {"<error Message=\"lower\"/>", nullptr},
      {"<Error Message=\"mixed\"/>", nullptr},
      {"<ERRORS Message=\"longer\"/>", nullptr},
      {"<ANSWER>ERROR</ANSWER>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const RWEString xml(c.xml);
    ZtXMLElement* tree = ZtXMLio::elementFromString(xml, nullptr);
    ASSERT_NE(tree, nullptr);
    if (c.message != nullptr) {
      // Found: the tree is deleted (a leak or a double delete fails under ASan).
      EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(tree); }).message, c.message);
      EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(xml); }).message, c.message);
    } else {
      std::unique_ptr<ZtXMLElement> owned(tree);
      const ZtXMLElement pristine(*owned);
      EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(owned.get()); }).message,
                "<returned>");
      EXPECT_EQ(owned->deepCompare(pristine), 1);  // the caller's tree is untouched
      EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(xml); }), Fields{c.xml});
    }
  }
  EXPECT_EQ(thrownBy([] {
              ExceptionError::throwExceptionFromXML(static_cast<ZtXMLElement*>(nullptr));
            }).message,
            "<returned>");
}

TEST(ExceptionError, ReadsAttributesAsTheTreeHoldsThem) {
  struct Case {
    const char* xml;
    Fields want;
  };
  const Case cases[] = {
      {"<ERROR/>", {}},
      {"<ERROR Context=\"c\" Code=\"7\"/>", {"", "c", "", "7", ""}},
      {"<ERROR Message=\"m\" Context=\"&#10;c&#10;\" Originator=\"&#10;\"/>", {"m", "\nc\n", "\n"}},
      {"<ERROR VendorMessage=\"v\" Code=\"c\" Originator=\"o\" Context=\"x\" Message=\"m\" "
       "Other=\"?\"/>",
       {"m", "x", "o", "c", "v"}},
      // Raw line breaks and tabs in attribute values are blanks to every XML reader.
      {"<ERROR Message=\"a\nb\tc\"/>", {"a b c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(RWCString(c.xml)); }), c.want);
  }
}

// The element handed in may sit in a parent's child list: it leaves the list
// before it is deleted, so the parent stays sound.
TEST(ExceptionError, ElementInsideATreeIsDetachedBeforeItIsDeleted) {
  std::unique_ptr<ZtXMLElement> root(ZtXMLio::elementFromString(
      "<ANSWER><BEFORE/><REPLY><ERROR Message=\"nested\"/></REPLY><AFTER/></ANSWER>", nullptr));
  ASSERT_NE(root, nullptr);
  ZtXMLElement* reply = root->getNamedElement("REPLY");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(reply); }).message, "nested");
  EXPECT_EQ(ZtXMLio::writeToString(root.get(), ZtXMLio::COMPACT).std(),
            "<ANSWER><BEFORE/><AFTER/></ANSWER>");
}

// Whatever the text, the text form throws a ZtException: the carried exception
// for an ERROR document, else one whose message is the whole text.
TEST(ExceptionError, AnyTextThrowsAZtException) {
  std::string deep;
  for (std::size_t i = 0; i < kDeepLevels; ++i) deep += "<a>";
  std::string deepClosed = deep;
  for (std::size_t i = 0; i < kDeepLevels; ++i) deepClosed += "</a>";
  const std::string huge(4 << 20, 'x');
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);

  struct Case {
    const char* label;
    std::string text;
    std::string message;  // empty: the text itself
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"plain text", "connection refused", ""},
      {"truncated", "<ERROR Message=\"x\"", ""},
      {"truncated value", "<ERROR Message=\"x", ""},
      {"unclosed", "<ANSWER><ERROR Message=\"x\"/>", ""},
      {"junk after the element", "<ERROR Message=\"x\"/><ERROR/>", ""},
      {"markup noise", "<<<>>>&&;;", ""},
      {"NUL bytes", std::string("<ERROR Message=\"a\0b\"/>", 22), ""},
      {"every byte", binary, ""},
      {"invalid UTF-8 in a value", "<ERROR Message=\"\xFF\xFE\xC3\"/>", ""},
      {"binary value", "<ERROR Message=\"" + binary + "\"/>", ""},
      {"huge value", "<ERROR Message=\"" + huge + "\"/>", huge},
      {"huge non-XML text", huge, ""},
      {"deep unclosed levels", deep, ""},
      {"deep closed levels", deepClosed, ""},
      {"ERROR beside deep levels", "<R><ERROR Message=\"top\"/>" + deepClosed + "</R>", "top"},
      {"entity bomb",
       "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
       "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d "
       "\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
       "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f "
       "\"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
       "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h "
       "\"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>"
       "<ERROR Message=\"&h;\"/>",
       ""},
  };
  onSmallStack([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      const std::string want = c.message.empty() ? c.text : c.message;
      try {
        ExceptionError::throwExceptionFromXML(RWCString(c.text));
        ADD_FAILURE() << "returned";
      } catch (const ZtException& e) {
        EXPECT_TRUE(e.message().std() == want) << "message of " << e.message().length() << " bytes";
      } catch (...) {
        ADD_FAILURE() << "threw something other than ZtException";
      }
    }
  });
}

std::string field(const Fields& f, int i) {
  const std::string* all[] = {&f.message, &f.context, &f.originator, &f.code, &f.vendorMessage};
  return *all[i];
}

// Every byte value in every field: the document always reads back, every
// other field arrives unchanged, and the field itself comes back with the
// byte, or with '?' in its place where the reader cannot give the byte back.
// Without a forced encoding that is exactly the control bytes (tab, line feed
// and carriage return excepted) and every byte from 0x80 that is not part of
// a UTF-8 character; under a forced encoding the bytes below 0x7F still
// behave so. Run once per encoding that ZT_XML_ENCODING can force, too.
TEST(ExceptionErrorBytes, EveryByteInEveryFieldReadsBack) {
  const Fields plain{"message", "context", "originator", "code", "vendor"};
  for (int i = 0; i < 5; ++i) {
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE("field " + std::to_string(i) + ", byte " + std::to_string(byte));
      const std::string sent = std::string("a") + static_cast<char>(byte) + "z";
      Fields fields = plain;
      std::string* all[] = {&fields.message, &fields.context, &fields.originator, &fields.code,
                            &fields.vendorMessage};
      *all[i] = sent;
      ZtException e = exceptionWith(fields);
      const RWEString text = ExceptionError::generateExceptionString(e);
      const Fields back = thrownBy([&] { ExceptionError::throwExceptionFromXML(text); });
      for (int other = 0; other < 5; ++other) {
        if (other == i) continue;
        EXPECT_EQ(field(back, other), field(plain, other)) << text.std();
      }
      const bool control = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
      if (i == 0 && byte == 0) {  // the message is written as a C string: it ends at a NUL
        EXPECT_EQ(field(back, i), "a") << text.std();
      } else if (control || (ztxml::forcedEncoding() == nullptr && byte >= 0x80)) {
        EXPECT_EQ(field(back, i), "a?z") << text.std();
      } else if (byte < 0x7f || ztxml::forcedEncoding() == nullptr) {
        EXPECT_EQ(field(back, i), sent) << text.std();
      } else {
        EXPECT_TRUE(field(back, i) == sent || field(back, i) == "a?z") << text.std();
      }
    }
  }
}

// The smallest document that lost its fields (a terminal colour code in the
// message made the whole text the message), and UTF-8 characters beside bytes
// that are replaced stay whole.
TEST(ExceptionErrorBytes, ReplacedBytesLeaveTheRestOfTheFieldAlone) {
  struct Case {
    Fields sent;
    Fields want;
  };
  const Case cases[] = {
      {{"\x1b", "", "", "42"}, {"?", "", "", "42"}},
      {{"\x1b[31mfailed\x1b[0m", "select", "db", "942", "ORA-00942"},
       {"?[31mfailed?[0m", "select", "db", "942", "ORA-00942"}},
      {{"Gr\xC3\xBC\x01\xC3\x9F", "\xFF\xC3\xA9", "\xC3", "\xE2\x82", "\xED\xA0\x80"},
       {"Gr\xC3\xBC?\xC3\x9F", "?\xC3\xA9", "?", "??", "???"}},
  };
  if (ztxml::forcedEncoding() != nullptr) GTEST_SKIP() << "UTF-8 is read as it is only by default";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent.message);
    ZtException e = exceptionWith(c.sent);
    const RWEString text = ExceptionError::generateExceptionString(e);
    EXPECT_EQ(thrownBy([&] { ExceptionError::throwExceptionFromXML(text); }), c.want) << text.std();
    // A tree holds any byte: only the text is mended.
    const std::unique_ptr<ZtXMLElement> tree(ExceptionError::generateExceptionXML(e));
    EXPECT_EQ(tree->getAttribute("Message", 0).std(), c.sent.message);
  }
}

}  // namespace
