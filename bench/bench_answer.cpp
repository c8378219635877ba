// Reading one generated answer (bench/generated_answer.h: several classes,
// CDATA rows, escapes) on one thread: the cursor beside raw expat with
// do-nothing handlers, the row reader and the streamed table on the same
// bytes; and the cursor's peak RSS over an answer streamed or mapped from a
// file, which no copy of the answer in memory inflates.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <istream>
#include <memory>
#include <string>

#include "../foundation/RWEString.h"
#include "../result/DataSetCursor.h"
#include "../result/DataSetRowReader.h"
#include "../result/XMLQueryResult.h"
#include "generated_answer.h"

namespace {

const std::string& answer() {
  static const std::string text = bench::GeneratedAnswer::text(bench::answerBytes());
  return text;
}

std::size_t expectedRows() {
  static const std::size_t rows = [] {
    bench::GeneratedAnswer generated(bench::answerBytes());
    std::istream in(&generated);
    char sink[1 << 16];
    while (in.read(sink, sizeof sink) || in.gcount() > 0) {
    }
    // A Note row spans two CDATA sections that the readers join.
    return generated.rows();
  }();
  return rows;
}

void noStart(void*, const XML_Char*, const XML_Char**) {}
void noEnd(void*, const XML_Char*) {}
void noText(void*, const XML_Char*, int) {}
void noCdata(void*) {}

void BM_AnswerRawExpat(benchmark::State& state) {
  const std::string& text = answer();
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_SetCharacterDataHandler(parser, noText);
    XML_SetCdataSectionHandler(parser, noCdata, noCdata);
    const std::size_t piece = 1 << 24;
    bool ok = true;
    for (std::size_t at = 0; ok && at < text.size(); at += piece) {
      const std::size_t n = text.size() - at < piece ? text.size() - at : piece;
      ok = XML_Parse(parser, text.data() + at, static_cast<int>(n), at + n == text.size()) ==
           XML_STATUS_OK;
    }
    XML_ParserFree(parser);
    if (!ok) state.SkipWithError("expat failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(answer().size()) * state.iterations());
}

// Every row of every class, each field looked at, on the number of threads
// the argument gives.
void BM_AnswerCursor(benchmark::State& state) {
  const std::string& text = answer();
  const std::size_t expected = expectedRows();  // counted outside the time
  for (auto _ : state) {
    std::size_t rows = 0, bytes = 0;
    ztxml::DataSetCursor cursor =
        ztxml::DataSetCursor::fromText(text, "", static_cast<unsigned>(state.range(0)));
    for (const ztxml::CursorRow& row : cursor) {
      ++rows;
      for (std::size_t i = 0; i < row.fieldCount(); ++i) bytes += row.field(i).size();
    }
    benchmark::DoNotOptimize(bytes);
    if (rows != expected) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

// The row reader on the number of threads the argument gives (1 starts none).
void BM_AnswerRowReader(benchmark::State& state) {
  const RWEString text(answer());
  const std::size_t expected = expectedRows();
  for (auto _ : state) {
    std::size_t rows = 0;
    ztxml::DataSetRowReader reader("");
    reader.setThreads(static_cast<unsigned>(state.range(0)));
    reader.read(text, [&rows](const ztxml::DataSetRow&) { ++rows; });
    if (rows != expected) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

// The Order table (a third of the rows) read straight from the text, on the
// number of threads the argument gives.
void BM_AnswerStreamedTable(benchmark::State& state) {
  const RWEString text(answer());
  for (auto _ : state) {
    std::unique_ptr<XMLQueryResult> table =
        XMLQueryResult::fromString(text, "Order", '|', RWEStringCollection::NONE, nullptr,
                                   static_cast<unsigned>(state.range(0)));
    state.PauseTiming();
    if (!table || table->rowCount() == 0) state.SkipWithError("no table");
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.length()) * state.iterations());
}

double peakRssMB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

std::size_t countRows(ztxml::DataSetCursor& cursor) {
  std::size_t rows = 0;
  for (const ztxml::CursorRow& row : cursor) rows += row.fieldCount() != 0;
  return rows;
}

// The cursor over the answer as it is generated: the process's peak RSS.
void BM_AnswerCursorStreamPeak(benchmark::State& state) {
  const double before = peakRssMB();
  for (auto _ : state) {
    bench::GeneratedAnswer generated(bench::answerBytes());
    std::istream in(&generated);
    ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromStream(in, "");
    if (countRows(cursor) != generated.rows()) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(bench::answerBytes()) * state.iterations());
  state.counters["peak_rss_MB_before"] = before;
  state.counters["peak_rss_MB_after"] = peakRssMB();
}

// The same from a mapped file, written first (outside the time).
void BM_AnswerCursorFilePeak(benchmark::State& state) {
  const std::string path = "/tmp/ztxml_bench_answer_" + std::to_string(getpid()) + ".xml";
  {
    bench::GeneratedAnswer generated(bench::answerBytes());
    std::istream in(&generated);
    std::ofstream out(path, std::ios::binary);
    out << in.rdbuf();
  }
  const std::size_t expected = expectedRows();
  const double before = peakRssMB();
  for (auto _ : state) {
    ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromFile(path, "");
    if (countRows(cursor) != expected) state.SkipWithError("wrong row count");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(bench::answerBytes()) * state.iterations());
  state.counters["peak_rss_MB_before"] = before;
  state.counters["peak_rss_MB_after"] = peakRssMB();
}

}  // namespace

BENCHMARK(BM_AnswerRawExpat)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Threads: 1, 2, 4, 8 and the cores the process may run on (0).
BENCHMARK(BM_AnswerCursor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_AnswerRowReader)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_AnswerStreamedTable)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_AnswerCursorStreamPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnswerCursorFilePeak)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
