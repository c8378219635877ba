/*
 * Splits a command's arguments into options and operands, and answers misuse with the usage text
 * and exit status 2. The constructor sets up the options and the help texts; parse then fills
 * values_ and operands_ with pointers into argv, which must outlive them. Option values, the
 * thread count among them, can be read only after parse. parse and threads return kRun to go on,
 * or else the status to exit with.
 */
#include "command_line.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "commands.h"
#include "environment.h"

namespace {

const Option kHelp = {"help", nullptr, "print this help"};

}  // namespace

CommandLine::CommandLine(const char* command, std::vector<Option> options)
    : command_(command), summary_(""), environment_(0), options_(std::move(options)) {
  // Help must stay last, as parse knows it by its place; values_ runs parallel to options_ by
  // index.
  options_.push_back(kHelp);
  values_.assign(options_.size(), nullptr);
  usage_ = std::string("usage: ztxml ") + command;
  if (const Command* found = findCommand(command)) {
    usage_ = usage_ + " " + found->synopsis;
    summary_ = found->summary;
    environment_ = found->environment;
  }
}

const Option* CommandLine::find(const std::string& name) const {
  for (const Option& option : options_) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

const Option* CommandLine::findLetter(const std::string& arg) const {
  for (const Option& option : options_) {
    if (option.letter != 0 && arg.size() == 2 && arg[1] == option.letter) return &option;
  }
  return nullptr;
}

// Null for an option not given, an empty string for one given that takes no value.
const char* CommandLine::value(const char* name) const {
  const Option* option = find(name);
  return option == nullptr ? nullptr : values_[option - options_.data()];
}

int CommandLine::parse(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) {
      operands_.insert(operands_.end(), argv + i + 1, argv + argc);
      break;
    }
    if (arg[0] != '-' || arg[1] == '\0') {
      operands_.push_back(arg);
      continue;
    }
    const char* equals = std::strchr(arg, '=');
    const std::string name(arg, equals != nullptr ? equals : arg + std::strlen(arg));
    // "-o=x" gives the name "-o" and the value "x", but "-ox" is unknown, as a letter matches only
    // a two-character name.
    const Option* option = name.compare(0, 2, "--") == 0 ? find(name.substr(2)) : findLetter(name);
    if (option == nullptr) return usageError("unknown option '" + name + "'");
    const char* given = "";
    if (option->value == nullptr) {
      if (equals != nullptr) return usageError(name + " takes no value");
    } else if (equals != nullptr) {
      given = equals + 1;
    } else if (i + 1 < argc) {
      // Taken as it stands, even when it begins with a dash.
      given = argv[++i];
    } else {
      return usageError(name + " needs a value");
    }
    if (option == &options_.back()) {  // --help, always the last
      printHelp();
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An option given twice keeps its last value.
    values_[option - options_.data()] = given;
  }
  return kRun;
}

int CommandLine::usageError(const std::string& complaint) const {
  std::fprintf(stderr, "ztxml %s: %s\n%s\n", command_, complaint.c_str(), usage_.c_str());
  return 2;
}

int CommandLine::threads(unsigned& threads) const {
  threads = 1;
  const char* given = value("threads");
  if (given == nullptr) return kRun;
  char* end = nullptr;
  const unsigned long n = std::strtoul(given, &end, 10);
  // strtoul skips blanks and accepts a sign, so a digit must come first, which also refuses an
  // empty value. "12x" fails at the "x" left over, and an overflow returns ULONG_MAX, above the
  // limit.
  if (*given < '0' || *given > '9' || *end != '\0' || n > 1024) {
    return usageError("--threads takes a number from 0 to 1024");
  }
  threads = static_cast<unsigned>(n);
  return kRun;
}

void CommandLine::printHelp() const {
  std::printf("%s\n%s\n\noptions:\n", usage_.c_str(), summary_);
  for (const Option& option : options_) {
    std::string left = std::string("--") + option.name;
    if (option.value != nullptr) left = left + " " + option.value;
    if (option.letter != 0) left = left + ", -" + option.letter;
    std::printf("  %-18s  %s\n", left.c_str(), option.help);
  }
  printEnvironment(stdout, environment_);
}
