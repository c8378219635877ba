// The manual page against the tool's own help: the same commands, the same
// options with what their values stand for, the same environment variables,
// both ways; and man renders it without a warning.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/tools/tool_runner.h"

namespace {

using Names = std::set<std::string>;

// What a help text lists, by the shape of its lines: "  ztxml NAME ..." a
// command, "  --name VALUE  text" an option ("--help, -h" counts as one),
// "  NAME  text" in capitals an environment variable. The left column ends
// at two blanks; indented lines continue the one before.
struct Help {
  Names commands;
  Names options;
  Names variables;
};

Help readHelp(const std::string& text) {
  Help help;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    const std::string left = line.substr(2, line.find("  ", 2) - 2);
    if (left.compare(0, 6, "ztxml ") == 0) {
      const std::string name = left.substr(6, left.find(' ', 6) - 6);
      if (std::islower(static_cast<unsigned char>(name[0]))) help.commands.insert(name);
    } else if (left[0] == '-') {
      help.options.insert(left);
    } else if (left.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
               std::string::npos) {
      help.variables.insert(left);
    }
  }
  return help;
}

// A roff line as it prints: a macro's arguments (a quoted one keeps its
// blanks) joined by blanks, or by nothing for the macros that alternate two
// fonts (.BI, .BR, ...); the escapes for minus, fonts, quotes and the
// backslash resolved.
std::string roffText(const std::string& line) {
  std::string joined;
  if (line[0] == '.') {
    const std::string macro = line.substr(1, line.find(' ') - 1);
    const bool alternating = macro.size() == 2 && macro[0] != macro[1] &&
                             macro.find_first_not_of("BIR") == std::string::npos;
    bool first = true;
    for (std::size_t i = line.find(' '); i < line.size();) {
      if (line[i] == ' ') {
        ++i;
        continue;
      }
      if (!first && !alternating) joined += ' ';
      first = false;
      if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        joined += line.substr(i + 1, close - i - 1);
        i = close == std::string::npos ? line.size() : close + 1;
      } else {
        const std::size_t end = line.find(' ', i);
        joined += line.substr(i, end - i);
        i = end;
      }
    }
  } else {
    joined = line;
  }
  const std::map<std::string, std::string> escapes = {{"\\-", "-"}, {"\\fB", ""}, {"\\fI", ""},
                                                      {"\\fR", ""}, {"\\fP", ""}, {"\\(aq", "'"},
                                                      {"\\&", ""},  {"\\e", "\\"}};
  std::string text;
  for (std::size_t i = 0; i < joined.size();) {
    bool escaped = false;
    for (const auto& [escape, printed] : escapes) {
      if (joined.compare(i, escape.size(), escape) == 0) {
        text += printed;
        i += escape.size();
        escaped = true;
        break;
      }
    }
    if (!escaped) text += joined[i++];
  }
  return text;
}

// The tags of the page's .TP paragraphs where the help's counterparts are:
// ztxml's own options under OPTIONS; under COMMANDS the options of every
// command before the first .SS, then each command's own under its .SS; the
// variables under ENVIRONMENT.
struct Page {
  Names options;
  Names everyCommand;
  std::map<std::string, Names> commands;
  Names variables;
};

Page readPage(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Page page;
  std::string section, command;
  bool tag = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.compare(0, 4, ".SH ") == 0) {
      section = roffText(line);
      command.clear();
    } else if (line.compare(0, 4, ".SS ") == 0 && section == "COMMANDS") {
      const std::string heading = roffText(line);
      command = heading.substr(0, heading.find(' '));
      page.commands[command];
    } else if (line == ".TP") {
      tag = true;
    } else if (tag) {
      tag = false;
      const std::string text = roffText(line);
      if (section == "OPTIONS") page.options.insert(text);
      if (section == "COMMANDS") {
        (command.empty() ? page.everyCommand : page.commands[command]).insert(text);
      }
      if (section == "ENVIRONMENT") page.variables.insert(text);
    }
  }
  return page;
}

}  // namespace

TEST(ToolManPage, NamesWhatTheHelpNamesAndNothingElse) {
  const Page page = readPage(ZTXML_MAN_PAGE);
  const ToolResult all = runTool({"--help"});
  ASSERT_EQ(all.status, 0);
  const Help help = readHelp(all.out);
  ASSERT_FALSE(help.commands.empty()) << all.out;
  EXPECT_EQ(page.options, help.options);
  EXPECT_EQ(page.variables, help.variables);
  Names pageCommands;
  for (const auto& command : page.commands) pageCommands.insert(command.first);
  EXPECT_EQ(pageCommands, help.commands);
  for (const std::string& command : help.commands) {
    SCOPED_TRACE(command);
    const ToolResult own = runTool({command, "--help"});
    ASSERT_EQ(own.status, 0);
    Names documented = page.everyCommand;
    const auto found = page.commands.find(command);
    if (found != page.commands.end()) documented.insert(found->second.begin(), found->second.end());
    EXPECT_EQ(documented, readHelp(own.out).options);
  }
}

// As a user reads it, with groff's warnings on; a locale every Debian system
// has, so that man finds nothing to say about the locale.
TEST(ToolManPage, RendersWithoutWarnings) {
  const ToolResult r = runProgram(
      {"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-l", ZTXML_MAN_PAGE});
  if (r.status == 127) GTEST_SKIP() << "man is not installed";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("ZTXML(1)"), std::string::npos) << r.out;
}
