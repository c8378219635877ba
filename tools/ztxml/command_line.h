// The arguments of one command, read the same way for every command:
// "--name value" and "--name=value" for an option with a value, "--name" for
// a flag (an option may also have a letter: "-o value", "-o"), "--" ends the
// options, "-" is an operand (standard input), and
// "--help" writes the command's help. A command lists its options, calls
// parse() and then asks for what was given:
//
//   CommandLine line("fmt", {{"compact", nullptr, "no indentation"}});
//   if (const int status = line.parse(argc, argv); status != CommandLine::kRun) return status;
//   if (line.operands().size() > 1) return line.usageError("more than one FILE");
//   const bool compact = line.given("compact");
#ifndef ZTXML_TOOLS_COMMAND_LINE_H
#define ZTXML_TOOLS_COMMAND_LINE_H

#include <string>
#include <vector>

struct Option {
  const char* name;   // without the dashes: "class"
  const char* value;  // what its value stands for ("NAME"), or null for a flag
  const char* help;   // one line for --help
  char letter = 0;    // its one-letter form ("-o"), or 0
};

class CommandLine {
 public:
  // What parse() returns when the command should go on and run.
  static const int kRun = -1;

  // For the command called command (its synopsis and summary come from the
  // command table) taking options; "--help" is added to them.
  CommandLine(const char* command, std::vector<Option> options);

  // Reads args, the arguments after the command's name; they must outlive this
  // object. kRun, or the status to exit with: 0 after the help went to
  // standard output, 2 after a usage error went to standard error.
  int parse(int argc, char** argv);

  // Whether the option was given (a flag, or an option with a value).
  bool given(const char* name) const { return value(name) != nullptr; }
  // The value given last to the option ("" for a flag), or null.
  const char* value(const char* name) const;
  // The arguments that are not options, in order.
  const std::vector<const char*>& operands() const { return operands_; }

  // "ztxml COMMAND: complaint" and the usage line on standard error; returns 2.
  int usageError(const std::string& complaint) const;

  // The value of --threads in threads (1 when not given, 0 for every core);
  // kRun, or usageError's status for a value that is no count.
  int threads(unsigned& threads) const;

 private:
  const Option* find(const std::string& name) const;
  // The option whose letter arg ("-o") gives, or null.
  const Option* findLetter(const std::string& arg) const;
  void printHelp() const;

  const char* command_;
  std::string usage_;
  const char* summary_;
  unsigned environment_;  // the EnvironmentUse values its help lists
  std::vector<Option> options_;
  std::vector<const char*> values_;  // per option, the value given last
  std::vector<const char*> operands_;
};

#endif  // ZTXML_TOOLS_COMMAND_LINE_H
