// The ztxml tool on inputs of n, 2n, 4n and 8n units, to show how its cost
// grows: time and the peak resident memory of the tool's process (from
// wait4), for inputs that once grew with the square of their size.
//   table_wide:  one row of n separators and n empty rows (rows keep their
//                own width; only the printing pads them), aligned and CSV;
//   ffe_names:   an entry of n subentries of distinct names, each checked as
//                an XML name before the translation is written.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string scratch(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/ztxml-bench-" + name;
}

// The file for (kind, n), written once per run of the benchmark.
const std::string& input(const std::string& kind, long n) {
  static std::map<std::pair<std::string, long>, std::string> made;
  std::string& path = made[{kind, n}];
  if (!path.empty()) return path;
  std::string text;
  if (kind == "table") {
    text = "<DATASET><DATA><OBJECT Class=\"W\"><![CDATA[" + std::string(n, '|') + "]]></OBJECT>";
    for (long i = 0; i < n; ++i) text += "<OBJECT Class=\"W\"><![CDATA[]]></OBJECT>";
    text += "</DATA></DATASET>";
  } else {
    text = "(root";
    for (long i = 0; i < n; ++i) text += " (name" + std::to_string(i) + " v)";
    text += ")";
  }
  path = scratch(kind + std::to_string(n));
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Runs the tool with args, its output thrown away; the peak RSS in KB.
long runTool(std::vector<std::string> args) {
  args.insert(args.begin(), ZTXML_TOOL_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawn(&pid, ZTXML_TOOL_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " ZTXML_TOOL_PATH);
  int status = 0;
  struct rusage usage;
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the tool failed");
  return usage.ru_maxrss;
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
  long peak = 0;
  for (auto _ : state) peak = runTool(args);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
}

void BM_TableWide(benchmark::State& state) {
  measure(state, {"table", input("table", state.range(0)), "--class", "W"});
}

void BM_TableWideCsv(benchmark::State& state) {
  measure(state, {"table", input("table", state.range(0)), "--class", "W", "--csv"});
}

void BM_FfeNames(benchmark::State& state) { measure(state, {"ffe", input("ffe", state.range(0))}); }

}  // namespace

BENCHMARK(BM_TableWide)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// CSV pads every record to the widest: its output, and so its time, is n^2.
BENCHMARK(BM_TableWideCsv)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfeNames)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
