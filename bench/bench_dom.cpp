// Object model: build, copy, compare, hash and destroy a tree of a million
// elements, and the memory an element and an attribute cost; libxml2's tree
// builds, copies and frees the same shape for comparison.
//
// Shapes: "wide" is a DATASET-like table (root, 100,000 rows of 9 fields, each
// field with 2 attributes and a text child); "deep" is one chain of 1,000,000
// nested elements. The memory figures come from malloc's own accounting
// (mallinfo2), so they include allocator overhead; allocations (malloc,
// calloc and realloc calls, operator new included) are counted by wrapping
// glibc's allocator in this program.
#include <benchmark/benchmark.h>
#include <libxml/tree.h>
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <memory>

#include "../dom/ZtXMLElement.h"

namespace {

// Constant-initialized, so it is ready before the first malloc call of start-up reaches the
// wrappers below; atomic because malloc may be called from several threads.
std::atomic<long> allocations{0};

constexpr int kRows = 100000;
constexpr int kFields = 9;  // with the rows and the root: 1,000,001 elements
constexpr int kChain = 1000000;

// attributesPerField may be at most 4, the number of names to index. The whole tree hangs from the
// returned root, so dropping that frees it.
std::unique_ptr<ZtXMLElement> wide(int attributesPerField, bool text) {
  static const RWEString names[] = {"a", "b", "c", "d"};
  auto root = std::make_unique<ZtXMLElement>(nullptr, "DATA");
  root->setChildNodeCapacity(kRows);
  for (int r = 0; r < kRows; ++r) {
    ZtXMLElement* row = root->appendElement("OBJECT");
    for (int f = 0; f < kFields; ++f) {
      ZtXMLElement* field = row->appendElement("FIELD");
      for (int a = 0; a < attributesPerField; ++a) field->setAttribute(names[a], "12345", 0);
      if (text) field->appendText("value");
    }
  }
  return root;
}

// The root is the first link, so the loop starts at 1 and adds 999,999 more; each new element
// becomes the parent of the next.
std::unique_ptr<ZtXMLElement> deep() {
  auto root = std::make_unique<ZtXMLElement>(nullptr, "n");
  ZtXMLElement* e = root.get();
  for (int i = 1; i < kChain; ++i) e = e->appendElement("n");
  return root;
}

// 1 root + 100,000 rows + 900,000 fields = 1,000,001; text children and attributes are not
// counted.
constexpr double kElements = 1.0 + kRows + double(kRows) * kFields;

// xmlFreeNode frees the node's children and attributes too, so owning the root is owning the tree;
// there is no xmlDoc to free.
struct XmlFree {
  void operator()(xmlNode* node) const { xmlFreeNode(node); }
};
using XmlTree = std::unique_ptr<xmlNode, XmlFree>;

const xmlChar* x(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// The same shape as wide(), with the same limit of 4 attributes. Null content makes xmlNewChild
// create no text child.
XmlTree wideLibxml2(int attributesPerField, bool text) {
  static const char* const names[] = {"a", "b", "c", "d"};
  XmlTree root(xmlNewNode(nullptr, x("DATA")));
  for (int r = 0; r < kRows; ++r) {
    xmlNode* row = xmlNewChild(root.get(), nullptr, x("OBJECT"), nullptr);
    for (int f = 0; f < kFields; ++f) {
      xmlNode* field = xmlNewChild(row, nullptr, x("FIELD"), text ? x("value") : nullptr);
      for (int a = 0; a < attributesPerField; ++a) xmlNewProp(field, x(names[a]), x("12345"));
    }
  }
  return root;
}

struct Footprint {
  double bytes;
  double allocations;
};

// Bytes are the net growth while the tree is still alive, so temporaries already freed drop out;
// allocations are calls made, so those temporaries do count. The tree is freed on return, before
// the next one is measured.
template <class Make>
Footprint footprint(Make make) {
  const size_t before = mallinfo2().uordblks;
  const long count = allocations.load();
  auto tree = make();
  Footprint f{double(mallinfo2().uordblks - before), double(allocations.load() - count)};
  benchmark::DoNotOptimize(tree.get());
  return f;
}

// Bytes and allocations per element, attribute and text child of the trees
// that make(attributesPerField, text) builds.
template <class Make>
void memory(benchmark::State& state, Make make) {
  // Each of the other two trees differs from the bare one in a single thing, so subtracting the
  // bare figures leaves the cost of the attributes or of the texts alone.
  Footprint bare{}, attributed{}, texted{};
  for (auto _ : state) {
    bare = footprint([&] { return make(0, false); });
    attributed = footprint([&] { return make(2, false); });
    texted = footprint([&] { return make(0, true); });
  }
  // 100,000 * 9 * 2 = 1,800,000 attributes and half as many texts; a difference of 180,000,000
  // bytes would thus read as 100 bytes per attribute.
  const double fieldAttributes = double(kRows) * kFields * 2;
  const double texts = double(kRows) * kFields;
  state.counters["bytes_per_element"] = bare.bytes / kElements;
  state.counters["allocs_per_element"] = bare.allocations / kElements;
  state.counters["bytes_per_attribute"] = (attributed.bytes - bare.bytes) / fieldAttributes;
  state.counters["allocs_per_attribute"] =
      (attributed.allocations - bare.allocations) / fieldAttributes;
  state.counters["bytes_per_text"] = (texted.bytes - bare.bytes) / texts;
  state.counters["allocs_per_text"] = (texted.allocations - bare.allocations) / texts;
}

void BM_Memory(benchmark::State& state) {
  memory(state, wide);
  // The object itself, to set beside bytes_per_element, which also includes its heap blocks and
  // malloc's overhead.
  state.counters["sizeof_element"] = sizeof(ZtXMLElement);
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Memory_libxml2(benchmark::State& state) { memory(state, wideLibxml2); }
BENCHMARK(BM_Memory_libxml2)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Build(benchmark::State& state) {
  for (auto _ : state) {
    auto tree = wide(2, true);
    benchmark::DoNotOptimize(tree.get());
    // Freed while the clock is stopped; left to the end of the scope, the destruction would count
    // as building.
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_Copy(benchmark::State& state) {
  auto tree = wide(2, true);
  for (auto _ : state) {
    auto copy = std::make_unique<ZtXMLElement>(*tree);
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);

void BM_Compare(benchmark::State& state) {
  auto tree = wide(2, true);
  // Comparing with an equal copy leaves no difference at which the comparison could end early.
  ZtXMLElement copy(*tree);
  for (auto _ : state) benchmark::DoNotOptimize(tree->deepCompare(copy));
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMillisecond);

void BM_Hash(benchmark::State& state) {
  auto tree = wide(2, true);
  for (auto _ : state) benchmark::DoNotOptimize(tree->getHashValue());
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Hash)->Unit(benchmark::kMillisecond);

void BM_Destroy(benchmark::State& state) {
  for (auto _ : state) {
    // The reverse of BM_Build: building is untimed and only the reset is measured.
    state.PauseTiming();
    auto tree = wide(2, true);
    state.ResumeTiming();
    tree.reset();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Destroy)->Unit(benchmark::kMillisecond);

void BM_Build_libxml2(benchmark::State& state) {
  for (auto _ : state) {
    XmlTree tree = wideLibxml2(2, true);
    benchmark::DoNotOptimize(tree.get());
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Build_libxml2)->Unit(benchmark::kMillisecond);

void BM_Copy_libxml2(benchmark::State& state) {
  XmlTree tree = wideLibxml2(2, true);
  for (auto _ : state) {
    // 1 asks for a recursive copy: attributes and all descendants, not the root alone.
    XmlTree copy(xmlCopyNode(tree.get(), 1));
    benchmark::DoNotOptimize(copy.get());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Copy_libxml2)->Unit(benchmark::kMillisecond);

void BM_Destroy_libxml2(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    XmlTree tree = wideLibxml2(2, true);
    state.ResumeTiming();
    tree.reset();
  }
  state.SetItemsProcessed(int64_t(state.iterations() * kElements));
}
BENCHMARK(BM_Destroy_libxml2)->Unit(benchmark::kMillisecond);

// Nothing is paused, so the time covers building, copying, comparing, hashing and freeing both
// chains. The depth is the point: recursion with a frame of just 16 bytes per level would need 16
// MB, twice the usual 8 MB stack.
void BM_DeepChain(benchmark::State& state) {
  for (auto _ : state) {
    auto chain = deep();
    ZtXMLElement copy(*chain);
    benchmark::DoNotOptimize(chain->deepCompare(copy));
    benchmark::DoNotOptimize(copy.getHashValue());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kChain);
}
BENCHMARK(BM_DeepChain)->Unit(benchmark::kMillisecond);

}  // namespace

extern "C" {
// glibc's own entry points, declared here by hand; calling malloc from within the wrapper would
// recurse without end. free is not replaced, since the blocks still come from glibc.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

// A definition in the program takes precedence over the shared libc's, so calls from operator new
// and a shared libxml2 are counted as well. Relaxed order is enough, as the counter guards no
// other data.
void* malloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
// Counts as one allocation even when the block grows in place.
void* realloc(void* p, std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}

BENCHMARK_MAIN();
