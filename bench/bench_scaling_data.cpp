// Scaling of building an elements-by-attribute index and of creating many
// data set classes, each at n, 2n, 4n and 8n: a cost that grows linearly (or
// as n log n) doubles (or a little more) from one size to the next; one that
// grows with the square quadruples.
// - ElementsByAttr/Descending: n elements whose values come in descending
//   order, the worst order for building value by value into a sorted vector.
// - NewClassUnnamed: n classes created without a name (default names).
// - NamedThenUnnamed: n classes named Table<n>..Table<2n-1>, then n unnamed
//   ones, whose default names first run into the named ones.
// - FindOrCreate: n distinct names through findOrCreateClass, twice each.
// - XMLBuilderDeep: a chain of n nested elements built with XMLBuilder, whose
//   calls check the open elements only once the tree was handed out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "../dataset/DataSetCreator.h"
#include "../dom/ZtXMLElement.h"
#include "../dom/ZtXMLElementsByAttr.h"
#include "../io/XMLBuilder.h"

namespace {

void ElementsByAttrDescending(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ZtXMLElement root(nullptr, "ROOT");
  char value[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(value, sizeof value, "%09d", n - i);
    root.appendElement("ITEM")->setAttribute("Key", value, 0);
  }
  for (auto _ : state) {
    ZtXMLElementsByAttr index(root, "ITEM", "Key");
    benchmark::DoNotOptimize(index.stringValueCount());
  }
  state.SetComplexityN(n);
}
BENCHMARK(ElementsByAttrDescending)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void classCounts(benchmark::internal::Benchmark* b) {
  for (int n : {2000, 4000, 8000, 16000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity();
}

// Times fill(creator, n) on a new creator per iteration.
template <class Fill>
void timeCreator(benchmark::State& state, Fill fill) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DataSetCreator creator(';', DataContent::SCHEMA_AND_DATA, false);
    fill(creator, n);
    benchmark::DoNotOptimize(creator.classCount());
  }
  state.SetComplexityN(n);
}

void NewClassUnnamed(benchmark::State& state) {
  timeCreator(state, [](DataSetCreator& creator, int n) {
    for (int i = 0; i < n; ++i) creator.newClass(RWEString());
  });
}
BENCHMARK(NewClassUnnamed)->Apply(classCounts);

void NamedThenUnnamed(benchmark::State& state) {
  timeCreator(state, [](DataSetCreator& creator, int n) {
    for (int i = 0; i < n; ++i) creator.newClass(RWEString(n + i, "Table%d"));
    for (int i = 0; i < n; ++i) creator.newClass(RWEString());
  });
}
BENCHMARK(NamedThenUnnamed)->Apply(classCounts);

void FindOrCreate(benchmark::State& state) {
  timeCreator(state, [](DataSetCreator& creator, int n) {
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < n; ++i) creator.findOrCreateClass(RWEString(i, "Class%d"));
    }
  });
}
BENCHMARK(FindOrCreate)->Apply(classCounts);

void XMLBuilderDeep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    XMLBuilder builder;
    for (int i = 0; i < n; ++i) builder.startElement("A").setAttribute("k", "v");
    for (int i = 0; i < n; ++i) builder.endElement();
    benchmark::DoNotOptimize(builder.top().get());
  }
  state.SetComplexityN(n);
}
BENCHMARK(XMLBuilderDeep)->Apply(classCounts);

}  // namespace

BENCHMARK_MAIN();
