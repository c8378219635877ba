// Views and string_view lookups beside the forms they sit next to: walking a
// row's children and attributes by index and by range-for, finding the child
// elements with the cursor and with childElements(), and looking attributes
// up with a literal (which builds an RWEString for the RWEString form) and with
// a std::string_view. The tree: 100,000 rows of 9 fields, each field with two
// attributes and a text child.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "../dom/ZtXMLElement.h"

namespace {

constexpr int kRows = 100000;
constexpr int kFields = 9;

const ZtXMLElement& table() {
  static const std::unique_ptr<ZtXMLElement> root = [] {
    auto made = std::make_unique<ZtXMLElement>(nullptr, "DATA");
    for (int r = 0; r < kRows; ++r) {
      ZtXMLElement* row = made->appendElement("OBJECT");
      for (int f = 0; f < kFields; ++f) {
        ZtXMLElement* field = row->appendElement("FIELD");
        field->setAttribute("name", "12345", 0);
        field->setAttribute("a_longer_attribute_name", "12345", 0);
        field->appendText("value");
      }
    }
    return made;
  }();
  return *root;
}

void BM_ChildrenByIndex(benchmark::State& state) {
  const ZtXMLElement& root = table();
  for (auto _ : state) {
    long attributes = 0;
    for (int r = 0; r < root.getChildNodeCount(); ++r) {
      const auto* row = static_cast<const ZtXMLElement*>(root.getChildNode(r));
      for (int f = 0; f < row->getChildNodeCount(); ++f) {
        const auto* field = static_cast<const ZtXMLElement*>(row->getChildNode(f));
        for (int a = 0; a < field->getAttributeCount(); ++a)
          attributes += static_cast<long>(field->getAttributeNode(a)->value.length());
      }
    }
    benchmark::DoNotOptimize(attributes);
  }
}
BENCHMARK(BM_ChildrenByIndex)->Unit(benchmark::kMillisecond);

void BM_ChildrenByRange(benchmark::State& state) {
  const ZtXMLElement& root = table();
  for (auto _ : state) {
    long attributes = 0;
    for (const ZtXMLElement& row : root.childElements())
      for (const ZtXMLElement& field : row.childElements())
        for (const ZtXMLAttr& a : field.attributes())
          attributes += static_cast<long>(a.value.length());
    benchmark::DoNotOptimize(attributes);
  }
}
BENCHMARK(BM_ChildrenByRange)->Unit(benchmark::kMillisecond);

void BM_ElementsByCursor(benchmark::State& state) {
  const ZtXMLElement& root = table();
  for (auto _ : state) {
    long found = 0;
    int r = 0;
    while (const ZtXMLElement* row = root.getElement(r, nullptr)) {
      int f = 0;
      while (const ZtXMLElement* field = row->getElement(f, nullptr))
        found += static_cast<long>(field->getName().length());
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ElementsByCursor)->Unit(benchmark::kMillisecond);

void BM_ElementsByRange(benchmark::State& state) {
  const ZtXMLElement& root = table();
  for (auto _ : state) {
    long found = 0;
    for (const ZtXMLElement& row : root.childElements())
      for (const ZtXMLElement& field : row.childElements())
        found += static_cast<long>(field.getName().length());
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ElementsByRange)->Unit(benchmark::kMillisecond);

// The second attribute of every field, by a name longer than the strings'
// in-place capacity: an RWEString made from the literal at each lookup (what
// a literal argument cost before the view form) allocates every time.
template <class Get>
void lookUp(benchmark::State& state, Get get) {
  const ZtXMLElement& root = table();
  for (auto _ : state) {
    long length = 0;
    for (const ZtXMLElement& row : root.childElements())
      for (const ZtXMLElement& field : row.childElements())
        length += static_cast<long>(get(field).length());
    benchmark::DoNotOptimize(length);
  }
}

void BM_AttributeByRWEString(benchmark::State& state) {
  lookUp(state, [](const ZtXMLElement& field) -> const RWEString& {
    return field.getAttribute(RWEString("a_longer_attribute_name"), 0);
  });
}
BENCHMARK(BM_AttributeByRWEString)->Unit(benchmark::kMillisecond);

void BM_AttributeByView(benchmark::State& state) {
  lookUp(state, [](const ZtXMLElement& field) -> const RWEString& {
    return field.getAttribute("a_longer_attribute_name", 0);
  });
}
BENCHMARK(BM_AttributeByView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
