// The subcommands of the ztxml tool. Each takes the arguments after its own
// name and returns the process exit status: 0 success, 1 failure, 2 usage error.
#ifndef ZTXML_TOOLS_COMMANDS_H
#define ZTXML_TOOLS_COMMANDS_H

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* synopsis;  // its arguments, as they follow "ztxml NAME "
  const char* summary;   // what it does, in one line
  unsigned environment;  // the EnvironmentUse values that concern it
};

// The command called name, or null.
const Command* findCommand(const char* name);

int cmdFmt(int argc, char** argv);
int cmdCheck(int argc, char** argv);
int cmdTable(int argc, char** argv);
int cmdDataset(int argc, char** argv);
int cmdFfe(int argc, char** argv);

#endif  // ZTXML_TOOLS_COMMANDS_H
