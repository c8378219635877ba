// Foundation hot paths: splitting rows, string and buffer appends, vector growth, regex scans.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../foundation/DataBuffer.h"
#include "../foundation/MultiplyingIncrementer.h"
#include "../foundation/RWCRegexp.h"
#include "../foundation/RWCString.h"
#include "../foundation/RWCollectable.h"
#include "../foundation/RWEOrdered.h"
#include "../foundation/RWEStringCollection.h"

namespace {

// One row of 8 fields, as a DATASET object carries it.
const RWEString kRow("12345;Alice Example;42;3.25;2024-01-31;12:00:00;relation-7;x");

void BM_SplitRow(benchmark::State& state) {
  RWEStringCollection fields;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fields.split(kRow, RWEStringCollection::NONE, ';'));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRow.length()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SplitRow);

// Many short appends to one string, against std::string: RWCString asks
// malloc_usable_size for its capacity where std::string keeps a field.
template <class String>
void BM_AppendPieces(benchmark::State& state) {
  for (auto _ : state) {
    String s;
    for (int i = 0; i < 10000; ++i) s.append("element", 7);
    benchmark::DoNotOptimize(s.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 70000));
}
BENCHMARK_TEMPLATE(BM_AppendPieces, RWCString);
BENCHMARK_TEMPLATE(BM_AppendPieces, std::string);

// Writer-like pattern: many short appends (tags, names, runs of spaces).
void BM_DataBufferAppends(benchmark::State& state) {
  DataBuffer buffer(4096);
  for (auto _ : state) {
    buffer.clear();
    for (int i = 0; i < 10000; ++i) {
      buffer.append("<OBJECT Class=\"", 15);
      buffer.append("Table1", 6);
      buffer.append("\">", 2);
      buffer.append(' ', 4);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.length()));
}
BENCHMARK(BM_DataBufferAppends);

// One million appends into one vector with the element growth policy.
void BM_OrderedAppendMillion(benchmark::State& state) {
  const MultiplyingIncrementer policy(2.0f, 4096, 4);
  RWCollectable item;
  for (auto _ : state) {
    RWEOrdered v(0, &policy);
    for (int i = 0; i < 1000000; ++i) v.append(&item);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000000));
}
BENCHMARK(BM_OrderedAppendMillion);

// A parameter reference searched for in a 50 KB value that holds none.
void BM_RegexScan50K(benchmark::State& state) {
  const RWCRegexp param("\\$[A-Za-z0-9_.]+(:[^. ]+)?");
  const RWCString subject(std::string(50 * 1024, 'a'));
  std::size_t length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(subject.index(param, &length, 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * subject.length()));
}
BENCHMARK(BM_RegexScan50K);

// Compiling the largest patterns the screen lets through, one per limit.
void BM_RegexCompileAtLimit(benchmark::State& state, const std::string& pattern) {
  for (auto _ : state) {
    const RWCRegexp re(pattern.c_str());
    if (re.status() != 0) state.SkipWithError("refused");
  }
}
std::string times(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}
BENCHMARK_CAPTURE(BM_RegexCompileAtLimit, size, std::string("a{2000}"));
BENCHMARK_CAPTURE(BM_RegexCompileAtLimit, anchors, times("(^|$)", 8));
BENCHMARK_CAPTURE(BM_RegexCompileAtLimit, depth, times("(", 100) + "a" + times(")", 100));

}  // namespace

BENCHMARK_MAIN();
