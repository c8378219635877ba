/*
 * Checks how a configuration stores named text, formats it on request and passes changes on to
 * bound integer variables. Setting a name again replaces its value, and an unknown name reads as
 * empty text. Watchers follow the configuration that GlobalCurrentConfig points at, so the fixture
 * sets that global before the test body and clears it afterwards. The watchers live in an inner
 * block and end before the configuration does.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/IntParameterNotify.h"
#include "foundation/ZTConfiguration.h"
#include "foundation/ZtException.h"

namespace {

TEST(ZTConfiguration, ValuesAndFormats) {
  ZTConfiguration config;
  config.setParameter("DB.Host", "db1");
  config.setParameter("DB.Host", "db2");
  struct Case {
    const char* name;
    const char* format;
    const char* want;
  };
  const Case cases[] = {
      {"DB.Host", nullptr, "db2"},         {"Unknown", nullptr, ""},
      {"DB.Host", "host=%s", "host=db2"},  {"DB.Host", "%s", "db2"},
      {"DB.Host", "100%% %s", "100% db2"}, {"Unknown", "[%s]", "[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.format ? c.format : "(null)"));
    EXPECT_EQ(config.parameterValueAsString(c.name, c.format).std(), c.want);
  }
}

TEST(ZTConfiguration, RefusesEveryFormatButOnePercentS) {
  ZTConfiguration config;
  config.setParameter("P", "v");
  // Near misses are refused too: a width as in %10s, another conversion before a valid %s, or a
  // lone % after it.
  for (const char* format : {"%d", "%s %s", "no conversion", "%n", "%x%s", "%10s", "%", "%s%"}) {
    SCOPED_TRACE(format);
    try {
      config.parameterValueAsString("P", format);
      ADD_FAILURE() << "format accepted";
    } catch (const ZtException& e) {
      EXPECT_EQ(std::string(e.why()),
                std::string("ZTConfiguration::parameterValueAsString - format \"") + format +
                    "\" must hold exactly one %s and no other conversion");
    }
  }
}

// Keeps GlobalCurrentConfig pointing at a configuration of the test's own.
class GlobalConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalCurrentConfig = &config_; }
  void TearDown() override { GlobalCurrentConfig = nullptr; }
  ZTConfiguration config_;
};

struct RecordingUser : ParameterUser {
  void parameterChanged(const char* parameter) override { seen += std::string(parameter) + ";"; }
  std::string seen;
};

TEST_F(GlobalConfigTest, BoundVariableFollowsTheGlobalConfiguration) {
  config_.setParameter("Trace.Level", "3");
  int level = -1;
  int unset = -1;
  int defaulted = -1;
  RecordingUser user;
  {
    const IntParameterNotify watch(level, "Trace.Level", nullptr, nullptr, &user);
    const IntParameterNotify none(unset, "Trace.Missing", nullptr, nullptr, nullptr);
    // Two watchers may share a name. The default "7" reaches only the variable bound with it,
    // while unset keeps its -1.
    const IntParameterNotify withDefault(defaulted, "Trace.Missing", "7", "a test switch", nullptr);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(unset, -1);  // nothing to take
    EXPECT_EQ(defaulted, 7);

    config_.setParameter("Trace.Level", "0");
    EXPECT_EQ(level, 0);
    // Leading digits are taken and the rest is dropped, so "12abc" gives 12; text without leading
    // digits gives 0.
    config_.setParameter("Trace.Level", "12abc");
    EXPECT_EQ(level, 12);
    config_.setParameter("Trace.Level", "not a number");
    EXPECT_EQ(level, 0);
    config_.setParameter("Trace.Missing", "5");
    EXPECT_EQ(unset, 5);
    EXPECT_EQ(defaulted, 5);

    ZTConfiguration other;  // not the global one: no effect
    other.setParameter("Trace.Level", "9");
    EXPECT_EQ(level, 0);
  }
  config_.setParameter("Trace.Level", "4");  // the watchers are gone
  EXPECT_EQ(level, 0);
  // Binding accounts for the first call and the three later changes of Trace.Level for the others.
  // Changes to Trace.Missing, to the other configuration and after the block add none.
  EXPECT_EQ(user.seen, "Trace.Level;Trace.Level;Trace.Level;Trace.Level;");
}

}  // namespace
