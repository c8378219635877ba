// How the configuration utilities and the indented layouts scale with the
// input: each benchmark runs at n, 2n, 4n and 8n and fits the time to a
// complexity class, so a cost that grows with the square shows as N^2.
//
// Inputs, generated: an entry or a tree nested n deep (written with
// indentation), a value of n text children each holding a reference and a
// value of one text holding n references (expanded), a parameter name of n ':'
// before a '.' (listed), and a subentry name of n letters matched against
// "(a|b)*x" (translated).
//
// At 8n, Release build, before the costs were made linear and after:
//   entry nested 32,000 deep, written     2.8 s (1 GB)   37 ms (12.9 MB)
//   tree nested 32,000 deep, indented     1.3 s (2 GB)    8 ms (25.8 MB)
//   200,000 text children expanded        3.6 s          84 ms
//   one text of 200,000 references        41 ms          50 ms (linear before)
//   name of 40,000 ':' listed             5.8 s           2 us
//   name of 40,000 letters matched        2.4 s         0.5 ms
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../config/XMLCU.h"
#include "../config/ZtXMLFFETranslator.h"
#include "../dom/ZtXMLCharacterData.h"
#include "../dom/ZtXMLElement.h"
#include "../foundation/FormFileEntry.h"
#include "../foundation/RWOrdered.h"
#include "../io/ZtXMLio.h"

namespace {

// n, 2n, 4n and 8n, fitted to a complexity class.
template <int n>
void scaling(benchmark::internal::Benchmark* b) {
  b->Arg(n)->Arg(2 * n)->Arg(4 * n)->Arg(8 * n)->Unit(benchmark::kMillisecond)->Complexity();
}

void BM_FormFileEntryWriteNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  FormFileEntry root;
  root.name = "E";
  FormFileEntry* bottom = &root;
  for (int i = 0; i < depth; ++i) {
    bottom->subentries.push_back(std::make_unique<FormFileEntry>());
    bottom = bottom->subentries.back().get();
    bottom->name = "E";
  }
  std::size_t bytes = 0;
  for (auto _ : state) bytes = root.writeToString("  ").length();
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(depth);
}
BENCHMARK(BM_FormFileEntryWriteNested)->Apply(scaling<4000>);

void BM_WriteIndentedNested(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  ZtXMLElement root(nullptr, "E");
  ZtXMLElement* bottom = &root;
  for (int i = 0; i < depth; ++i) bottom = bottom->appendElement("E");
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ZtXMLio::writeToString(&root, ZtXMLio::INDENTED).length();
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(depth);
}
BENCHMARK(BM_WriteIndentedNested)->Apply(scaling<4000>);

// Every child splits into three nodes.
void BM_ExpandParametersTextChildren(benchmark::State& state) {
  const int children = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto value = std::make_unique<ZtXMLElement>(nullptr, "V");
    for (int i = 0; i < children; ++i) value->appendCharacterData("x $A y");
    state.ResumeTiming();
    XMLCU::expandParameters(*value);
    benchmark::DoNotOptimize(value->getChildNodeCount());
    state.PauseTiming();  // the tree dies untimed
    value.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(children);
}
BENCHMARK(BM_ExpandParametersTextChildren)->Apply(scaling<25000>);

// One text child holding n references.
void BM_ExpandParametersOneText(benchmark::State& state) {
  const int references = static_cast<int>(state.range(0));
  std::string text;
  for (int i = 0; i < references; ++i) text += "x $A ";
  for (auto _ : state) {
    state.PauseTiming();
    auto value = std::make_unique<ZtXMLElement>(nullptr, "V");
    value->appendCharacterData(text);
    state.ResumeTiming();
    XMLCU::expandParameters(*value);
    benchmark::DoNotOptimize(value->getChildNodeCount());
    state.PauseTiming();
    value.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(references);
}
BENCHMARK(BM_ExpandParametersOneText)->Apply(scaling<25000>);

void BM_ParametersInEntryColons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ZtXMLElement value(nullptr, "V");
  value.appendElement("PARAMETER")->setAttribute("Name", std::string(n, ':') + ".", 0);
  for (auto _ : state) {
    RWOrdered names;
    benchmark::DoNotOptimize(XMLCU::parametersInEntry(names, value, nullptr));
    names.clearAndDestroy();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ParametersInEntryColons)->Apply(scaling<5000>);

void BM_TranslateSubentryPattern(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FormFileEntry entry;
  entry.readFromString(("(E (" + std::string(n, 'a') + "))").c_str());
  FormFileEntry directive;
  directive.readFromString("(D (SUBENTRIES (ENTRY \"(a|b)*x\") (ENTRY .*)))");
  for (auto _ : state) {
    std::unique_ptr<ZtXMLElement> tree(ZtXMLFFETranslator::translate(entry, &directive));
    benchmark::DoNotOptimize(tree.get());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_TranslateSubentryPattern)->Apply(scaling<5000>);

}  // namespace

BENCHMARK_MAIN();
