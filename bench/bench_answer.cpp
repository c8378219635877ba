// Reading one generated answer (bench/generated_answer.h: several classes,
// CDATA rows, escapes) on one thread: the cursor (over the text, a stream of
// it and a mapped file of it) beside raw expat with do-nothing handlers, the
// row reader (over the text and a stream) and the streamed table on the same
// bytes; and the cursor's peak RSS over an answer streamed or mapped from a
// file, which no copy of the answer in memory inflates.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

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

std::size_t countRows(ztxml::DataSetCursor& cursor) {
  std::size_t rows = 0;
  for (const ztxml::CursorRow& row : cursor) rows += row.fieldCount() != 0;
  return rows;
}

// The answer's bytes as a stream, handed out from memory as a file's would be.
class TextBuffer : public std::streambuf {
 public:
  explicit TextBuffer(const std::string& text) {
    char* bytes = const_cast<char*>(text.data());
    setg(bytes, bytes, bytes + text.size());
  }
};

// The cursor over that stream, on the number of threads the argument gives.
void BM_AnswerCursorStream(benchmark::State& state) {
  const std::string& text = answer();
  const std::size_t expected = expectedRows();
  for (auto _ : state) {
    TextBuffer buffer(text);
    std::istream in(&buffer);
    ztxml::DataSetCursor cursor =
        ztxml::DataSetCursor::fromStream(in, "", static_cast<unsigned>(state.range(0)));
    if (countRows(cursor) != expected) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
}

// The answer written to a file once (outside the time); removed at exit.
const std::string& answerFile() {
  static const struct File {
    File() : path("/tmp/ztxml_bench_answer_" + std::to_string(getpid()) + ".xml") {
      std::ofstream(path, std::ios::binary) << answer();
    }
    ~File() { std::remove(path.c_str()); }
    std::string path;
  } file;
  return file.path;
}

// The cursor over that file, mapped, on the number of threads the argument gives.
void BM_AnswerCursorFile(benchmark::State& state) {
  const std::string& path = answerFile();
  const std::size_t expected = expectedRows();
  for (auto _ : state) {
    ztxml::DataSetCursor cursor =
        ztxml::DataSetCursor::fromFile(path, "", static_cast<unsigned>(state.range(0)));
    if (countRows(cursor) != expected) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(answer().size()) * state.iterations());
}

// The floor of the readers on several threads: the answer's bytes copied
// once, each of N threads copying its share.
void BM_AnswerMemcpy(benchmark::State& state) {
  const std::string& text = answer();
  std::string copy(text.size(), '\0');
  const std::size_t threads = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<std::thread> copiers;
    const std::size_t share = text.size() / threads + 1;
    for (std::size_t at = 0; at < text.size(); at += share) {
      copiers.emplace_back(
          [&, at] { std::memcpy(&copy[at], text.data() + at, std::min(share, text.size() - at)); });
    }
    for (std::thread& copier : copiers) copier.join();
    benchmark::DoNotOptimize(copy.data());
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

// The row reader over the answer as a stream (TextBuffer).
void BM_AnswerRowReaderStream(benchmark::State& state) {
  const std::string& text = answer();
  const std::size_t expected = expectedRows();
  for (auto _ : state) {
    TextBuffer buffer(text);
    std::istream in(&buffer);
    std::size_t rows = 0;
    ztxml::DataSetRowReader reader("");
    reader.setThreads(static_cast<unsigned>(state.range(0)));
    reader.read(in, [&rows](const ztxml::DataSetRow&) { ++rows; });
    if (rows != expected) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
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

// Threads: 1, 2, 4, 8 and the cores the process may run on (0); timed by
// the clock, since the calling thread waits while workers read.
void onThreads(benchmark::internal::Benchmark* b) {
  for (const int threads : {1, 2, 4, 8, 0}) b->Arg(threads);
  b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}
BENCHMARK(BM_AnswerCursor)->Apply(onThreads);
BENCHMARK(BM_AnswerCursorStream)->Apply(onThreads);
BENCHMARK(BM_AnswerCursorFile)->Apply(onThreads);
BENCHMARK(BM_AnswerMemcpy)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_AnswerRowReader)->Apply(onThreads);
BENCHMARK(BM_AnswerRowReaderStream)->Apply(onThreads);
BENCHMARK(BM_AnswerStreamedTable)->Apply(onThreads);
BENCHMARK(BM_AnswerCursorStreamPeak)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnswerCursorFilePeak)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
