// Data sets: writing a DATASET document of 1,000,000 rows of 8 fields with
// generateData, and reading it back as a table (tree reader + XMLQueryResult,
// or the table read straight from the parser) and row by row, next to raw
// expat with do-nothing handlers on the same text. Memory comes from malloc's
// own accounting (mallinfo2), allocator overhead included; the row reader's
// run over a generated answer of any size reports the process's peak RSS.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "../dataset/DataSetCreator.h"
#include "../dom/ZtXMLElement.h"
#include "../io/SmartPtr.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLPlainScanner_p.h"
#include "../io/ZtXMLio.h"
#include "../result/DataSetCursor.h"
#include "../result/DataSetEvents_p.h"
#include "../result/DataSetRowReader.h"
#include "../result/DataSetRowsToSink_p.h"
#include "../result/XMLQueryResult.h"
#include "generated_answer.h"

namespace {

constexpr int kRows = 1000000;

// Orders: id, customer, city, date, amount, quantity, flag, note (often null).
const DataSetCreator& creator() {
  static const std::unique_ptr<DataSetCreator> made = [] {
    std::unique_ptr<DataSetCreator> c(new DataSetCreator('|', DataContent::SCHEMA_AND_DATA, true));
    DataSetClass* orders = c->newClass("Order");
    const char* const members[] = {"id",     "customer", "city", "date",
                                   "amount", "quantity", "flag", "note"};
    for (const char* m : members) orders->addAttributeDef(m, DataSetClass::STRING);
    const char* const cities[] = {"Berlin", "Lyon", "Porto", "Graz", "Oslo"};
    char buffer[32];
    for (int r = 0; r < kRows; ++r) {
      const RWEString id(r + 1, RWEString::formatInt);
      orders->startNewRow(id);
      orders->addData(id);
      std::snprintf(buffer, sizeof buffer, "Customer %d", r % 9973);
      orders->addData(buffer);
      orders->addData(cities[r % 5]);
      std::snprintf(buffer, sizeof buffer, "2024-%02d-%02d", r % 12 + 1, r % 28 + 1);
      orders->addData(buffer);
      std::snprintf(buffer, sizeof buffer, "%d.%02d", r % 100000, r % 100);
      orders->addData(buffer);
      orders->addData(RWEString(r % 50, RWEString::formatInt));
      orders->addData(r % 3 == 0 ? "Y" : "N");
      if (r % 4 == 0) {
        orders->addData("rush|gift");
      } else {
        orders->addNull();
      }
    }
    return c;
  }();
  return *made;
}

const RWEString& documentText() {
  static const RWEString text = creator().generateData(0);
  return text;
}

SmartPtr<ZtXMLElement> readAnswer(const RWEString& text) {
  ZtXMLElement* holder = new ZtXMLElement(nullptr, "ANSWER");
  SmartPtr<ZtXMLElement> answer(holder);
  holder->appendChild(ZtXMLio::elementFromString(text, nullptr));
  return answer;
}

void BM_GenerateData(benchmark::State& state) {
  const DataSetCreator& c = creator();
  size_t bytes = 0;
  for (auto _ : state) {
    RWEString text = c.generateData(0);
    bytes = text.length();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}

// Reading: the tree reader and the table; freeing both is left out of the time.
void BM_ReadTable(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    std::unique_ptr<XMLQueryResult> table(
        new XMLQueryResult(nullptr, readAnswer(text), "Order", '|', RWEStringCollection::NONE));
    state.PauseTiming();
    if (table->rowCount() != kRows) state.SkipWithError("wrong row count");
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The tree alone, to tell the reader's share of BM_ReadTable from the table's.
void BM_ReadTree(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    SmartPtr<ZtXMLElement> answer = readAnswer(text);
    state.PauseTiming();
    answer = SmartPtr<ZtXMLElement>();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The same table read from the parser's events, without the tree.
void BM_ReadStreamedTable(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    std::unique_ptr<XMLQueryResult> table =
        XMLQueryResult::fromString(text, "Order", '|', RWEStringCollection::NONE, nullptr);
    state.PauseTiming();
    if (!table || table->rowCount() != kRows) state.SkipWithError("wrong row count");
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// Every row handed over and dropped.
void BM_RowReader(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    std::size_t rows = 0;
    ztxml::DataSetRowReader reader("Order");
    reader.read(text, [&rows](const ztxml::DataSetRow&) { ++rows; });
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The cursor over the same text, every field of every row looked at.
void BM_Cursor(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    std::size_t rows = 0, fields = 0;
    ztxml::DataSetCursor cursor =
        ztxml::DataSetCursor::fromText(std::string_view(text.data(), text.length()), "Order");
    for (const ztxml::CursorRow& row : cursor) {
      ++rows;
      fields += row.fieldCount();
    }
    if (rows != kRows || fields != 8u * kRows) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The table's own share of BM_ReadStreamedTable: every row's text, gathered
// beforehand, split into its fields in a deque as the table stores its rows,
// with no parsing; the floor under any reader that builds this table.
void BM_SplitRowsAlone(benchmark::State& state) {
  const RWEString& text = documentText();
  std::vector<RWEString> rowTexts;
  ztxml::DataSetRowReader reader("Order");
  reader.read(text, [&rowTexts](const ztxml::DataSetRow& row) { rowTexts.push_back(row.text); });
  for (auto _ : state) {
    auto rows = std::make_unique<std::deque<RWEStringCollection>>();
    for (const RWEString& row : rowTexts)
      rows->emplace_back().split(row, RWEStringCollection::NONE, '|');
    state.PauseTiming();
    if (rows->size() != kRows) state.SkipWithError("wrong row count");
    rows.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

long peakRssKiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The row reader over a generated answer of state.range(0) MB: its peak RSS
// stays that of the process before it, whatever the size.
void BM_RowReaderGenerated(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  const long before = peakRssKiB();
  std::size_t rows = 0;
  for (auto _ : state) {
    bench::GeneratedAnswer answer(bytes);
    std::istream in(&answer);
    ztxml::DataSetRowReader reader("Order");
    rows = 0;
    if (!reader.read(in, [&rows](const ztxml::DataSetRow&) { ++rows; }) ||
        rows != answer.orderRows()) {
      state.SkipWithError("row reader failed");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["peak_rss_MB_before"] = static_cast<double>(before) / 1024;
  state.counters["peak_rss_MB_after"] = static_cast<double>(peakRssKiB()) / 1024;
}

void noStart(void*, const XML_Char*, const XML_Char**) {}
void noEnd(void*, const XML_Char*) {}
void noText(void*, const XML_Char*, int) {}
void noCdata(void*) {}

void BM_RawExpat(benchmark::State& state) {
  const RWEString& text = documentText();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_SetCharacterDataHandler(parser, noText);
    XML_SetCdataSectionHandler(parser, noCdata, noCdata);
    // expat takes an int length; feed the text in pieces.
    const size_t piece = 1 << 24;
    bool ok = true;
    for (size_t at = 0; ok && at < text.length(); at += piece) {
      const size_t n = text.length() - at < piece ? text.length() - at : piece;
      ok = XML_Parse(parser, text.data() + at, static_cast<int>(n), at + n == text.length()) ==
           XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    if (!ok) state.SkipWithError("expat failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The plain scanner over the same text with a client that does nothing: the
// checking alone, to set beside BM_RawExpat.
void BM_PlainScan(benchmark::State& state) {
  struct Nothing : ztxml::PlainScanClient {
    void startElement(std::string_view, const ztxml::PlainAttribute*, std::size_t) override {}
    void endElement(std::string_view) override {}
    void text(std::string_view) override {}
    void cdata(std::string_view) override {}
  };
  const RWEString& text = documentText();
  for (auto _ : state) {
    Nothing nothing;
    if (ztxml::scanPlainDocument(std::string_view(text.data(), text.length()), nothing) !=
        ztxml::PlainRule::READ) {
      state.SkipWithError("the scanner gave up");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// What ztxml check runs on the same text: the parser with nothing asked for.
void BM_CheckParse(benchmark::State& state) {
  struct Nothing : ZtXMLParserClient {
    void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
    void endElement(const RWEString&) override {}
  };
  const RWEString& text = documentText();
  for (auto _ : state) {
    Nothing nothing;
    ZtXMLParser parser(nothing, 0);
    if (!parser.parse(text, 1)) state.SkipWithError("the parser failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The rows of BM_RowReader read through expat alone, as before the plain
// scanner took the answers it can read.
void BM_RowReaderExpat(benchmark::State& state) {
  struct Count : ztxml::DataSetRowSink {
    std::size_t rows = 0;
    void classEnded(ZtXMLElement&) override {}
    void row(const ztxml::DataSetRow&) override { ++rows; }
  };
  const RWEString& text = documentText();
  const RWEString className("Order");
  for (auto _ : state) {
    Count count;
    ztxml::DataSetColumnsByClass columns;
    if (!ztxml::parseDataSet(text, ztxml::ClassSelection::named(className), count, columns)
             .parsed ||
        count.rows != kRows) {
      state.SkipWithError("wrong row count");
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// Bytes in use, the large blocks that malloc maps on their own included.
size_t inUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Memory of the tree the reader builds and of the table read from it, per byte
// of text.
void BM_TableMemory(benchmark::State& state) {
  const RWEString& text = documentText();
  double tree = 0, table = 0;
  for (auto _ : state) {
    const size_t start = inUse();
    SmartPtr<ZtXMLElement> answer = readAnswer(text);
    const size_t read = inUse();
    XMLQueryResult result(nullptr, answer, "Order", '|', RWEStringCollection::NONE);
    const size_t built = inUse();
    tree = static_cast<double>(read - start);
    table = static_cast<double>(built - read);
    benchmark::DoNotOptimize(result.rowCount());
  }
  state.counters["tree_bytes_per_text_byte"] = tree / static_cast<double>(text.length());
  state.counters["table_bytes_per_text_byte"] = table / static_cast<double>(text.length());
  state.counters["table_bytes_per_row"] = table / kRows;
}

// What reading the table straight from the text holds at its end (the table)
// and at its highest, per byte of text.
void BM_StreamedTableMemory(benchmark::State& state) {
  const RWEString& text = documentText();
  double held = 0;
  for (auto _ : state) {
    const size_t start = inUse();
    std::unique_ptr<XMLQueryResult> table =
        XMLQueryResult::fromString(text, "Order", '|', RWEStringCollection::NONE, nullptr);
    held = static_cast<double>(inUse() - start);
    benchmark::DoNotOptimize(table->rowCount());
  }
  state.counters["table_bytes_per_text_byte"] = held / static_cast<double>(text.length());
}

}  // namespace

BENCHMARK(BM_GenerateData)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadStreamedTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The cursor reads on a thread of its own: timed by the clock.
BENCHMARK(BM_Cursor)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_RowReader)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SplitRowsAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CheckParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RowReaderExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StreamedTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
// 1 GB by default; --benchmark_filter=Generated/10240 is the 10 GB answer.
BENCHMARK(BM_RowReaderGenerated)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(1024)
    ->Arg(10240);

BENCHMARK_MAIN();
