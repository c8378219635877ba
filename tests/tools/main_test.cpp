#include <gtest/gtest.h>

#include "tests/tools/tool_runner.h"

TEST(ToolMain, HelpAndVersionSucceed) {
  ToolResult help = runTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: ztxml COMMAND"), std::string::npos);
  ToolResult version = runTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "ztxml " ZTXML_VERSION_TEXT "\n");
}

TEST(ToolMain, UsageErrorsExitTwoWithOneLineHint) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{}, "ztxml: missing command; try 'ztxml --help'\n"},
      {{"frobnicate"}, "ztxml: unknown command 'frobnicate'; try 'ztxml --help'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    ToolResult r = runTool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}
