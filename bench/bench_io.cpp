// XML text in and out: the reader (text to tree), the parser alone, the writer
// (both layouts) and freeing the tree, side by side with raw expat (do-nothing
// handlers), libxml2 (xmlReadMemory, xmlDocDumpMemory, xmlFreeDoc) and pugixml
// (load_buffer with its default options, which keep text untrimmed and drop
// whitespace-only text as ztxml does; deleting the document) on the same input,
// in one run.
//
// Inputs, generated: "rows" (a DATASET answer: OBJECT rows with a few
// attributes and a CDATA row each), "attributes" (shallow elements with many
// attributes), "text" (long text and CDATA), all about 30 MB, and "small"
// (a 2 KB document read many times). `bench_io FILE...` adds files of your own.
//
// All throughputs are input bytes per second. Memory is what the tree holds
// per input byte, from malloc's accounting (mallinfo2), allocator overhead
// included; pugixml's tree includes its copy of the text, which its strings
// point into. A summary table closes the run, with the median of the
// repetitions of each benchmark.
//
// `bench_io --first-read=expat|reader|pugixml` instead reads the "small"
// document once in a process that has not parsed before and prints what that
// read added to the process's resident memory and to malloc's bytes in use
// (raw expat keeps nothing; the reader keeps its tree, pugixml its document).
// Run each in a process of its own: a later read reuses what an earlier one
// made.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <iconv.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../foundation/DataBuffer.h"
#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"
#include "../io/ZtXMLio.h"

namespace {

constexpr std::size_t kBigDocument = 30u << 20;

// A deterministic stream of numbers, so every run reads the same text.
struct Numbers {
  unsigned state = 12345;
  unsigned next() {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFF;
  }
};

const char* const kWords[] = {"order",  "customer", "delivery", "invoice", "amount",  "status",
                              "region", "north",    "south",    "pending", "shipped", "returned",
                              "value",  "account",  "balance",  "payment"};

std::string words(Numbers& n, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ' ';
    out += kWords[n.next() % 16];
  }
  return out;
}

std::string rowsDocument(std::size_t size) {
  Numbers n;
  std::string doc =
      "<DATASET Version=\"1.0\" Separator=\"|\">\n<SCHEMA>\n<CLASS Name=\"Order\">\n"
      "  <DATAMEMBER Type=\"INT\" Name=\"number\"/>\n  <DATAMEMBER Type=\"STRING\" "
      "Name=\"customer\"/>\n"
      "  <DATAMEMBER Type=\"FLOAT\" Name=\"amount\"/>\n  <DATAMEMBER Type=\"DATE\" Name=\"due\"/>\n"
      "  <DATAMEMBER Type=\"STRING\" Name=\"note\"/>\n  <ID Type=\"INT\"/>\n  <PARENT "
      "Class=\"Account\"/>\n"
      "</CLASS>\n</SCHEMA>\n<DATA>\n";
  for (unsigned id = 1; doc.size() < size; ++id) {
    const unsigned v = n.next();
    doc += "  <OBJECT Class=\"Order\" Id=\"" + std::to_string(id) + "\" Parent=\"" +
           std::to_string(v % 5000) + "\"><![CDATA[" + std::to_string(v) + "|" + words(n, 2) + "|" +
           std::to_string(v % 1000) + "." + std::to_string(v % 100) + "|2024-0" +
           std::to_string(1 + v % 9) + "-1" + std::to_string(v % 10) + "|" + words(n, 4) +
           "]]></OBJECT>\n";
  }
  return doc + " </DATA>\n</DATASET>\n";
}

std::string attributesDocument(std::size_t size) {
  Numbers n;
  std::string doc = "<items>\n";
  while (doc.size() < size) {
    const unsigned v = n.next();
    doc += "<item id=\"" + std::to_string(v) + "\" name=\"" + words(n, 2) + "\" kind=\"" +
           kWords[v % 16] + "\" price=\"" + std::to_string(v % 977) + ".95\" stock=\"" +
           std::to_string(v % 300) + "\" region=\"" + kWords[(v >> 4) % 16] +
           "\" owner=\"R&amp;D &lt;" + std::to_string(v % 40) + "&gt;\" updated=\"2024-05-0" +
           std::to_string(1 + v % 9) + "T10:00:00\" flags=\"a b c\" rank=\"" +
           std::to_string(v % 10) + "\"/>\n";
  }
  return doc + "</items>\n";
}

std::string textDocument(std::size_t size) {
  Numbers n;
  std::string doc = "<document>\n";
  while (doc.size() < size) {
    doc += "<section title=\"" + words(n, 3) + "\">\n<para>" + words(n, 300) +
           "</para>\n<code><![CDATA[" + "if (a < b && c > d) { " + words(n, 250) +
           " }]]></code>\n</section>\n";
  }
  return doc + "</document>\n";
}

std::string smallDocument() {
  std::string doc = rowsDocument(900);
  doc.resize(doc.rfind("</OBJECT>") + 10);
  doc += " </DATA>\n</DATASET>\n";
  std::string attributes = attributesDocument(600);
  std::string text = textDocument(400);
  doc.insert(doc.rfind("</DATASET>"), attributes + text.substr(0, text.find("</para>")) +
                                          "</para>\n" + "</section>\n</document>\n");
  return doc;
}

struct Input {
  std::string name;
  std::string text;
};

std::vector<Input>& inputs() {
  static std::vector<Input> all;
  return all;
}

// -- raw expat ---------------------------------------------------------------

void XMLCALL noStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL noEnd(void*, const XML_Char*) {}
void XMLCALL noText(void*, const XML_Char*, int) {}
void XMLCALL noComment(void*, const XML_Char*) {}
void XMLCALL noCdata(void*) {}

void rawExpat(benchmark::State& state, const std::string* text) {
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_SetCharacterDataHandler(parser, noText);
    XML_SetCdataSectionHandler(parser, noCdata, noCdata);
    XML_SetCommentHandler(parser, noComment);
    if (XML_Parse(parser, text->data(), static_cast<int>(text->size()), 1) != XML_STATUS_OK) {
      state.SkipWithError("expat failed");
    }
    XML_ParserFree(parser);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// -- ztxml -------------------------------------------------------------------

class NullClient : public ZtXMLParserClient {
 public:
  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    benchmark::DoNotOptimize(&name);
    benchmark::DoNotOptimize(&attributes);
  }
  void endElement(const RWEString& name) override { benchmark::DoNotOptimize(&name); }
};

void parserAlone(benchmark::State& state, const std::string* text) {
  const RWEString input(*text);
  NullClient client;
  for (auto _ : state) {
    ZtXMLParser parser(client, 7);
    if (!parser.parse(input, 1)) state.SkipWithError("parser failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

std::unique_ptr<ZtXMLElement> readTree(const RWEString& input) {
  RWEString error;
  std::unique_ptr<ZtXMLElement> tree(ZtXMLio::elementFromString(input, &error));
  if (!tree) std::fprintf(stderr, "reader failed: %s\n", error.data());
  return tree;
}

// Trees read per timed iteration: enough input for the pauses that keep the
// freeing out of the reading time (and the reading out of the freeing) not to count.
std::size_t batch(const std::string& text) {
  return text.size() >= (1u << 20) ? 1 : (1u << 20) / text.size();
}

template <class Read, class Free>
void readThenFree(benchmark::State& state, const std::string& text, bool timeReading, Read read,
                  Free free) {
  const std::size_t n = batch(text);
  std::vector<decltype(read())> held(n);
  for (auto _ : state) {
    if (!timeReading) state.PauseTiming();
    for (auto& tree : held) {
      tree = read();
      if (!tree) state.SkipWithError("read failed");
    }
    if (timeReading)
      state.PauseTiming();
    else
      state.ResumeTiming();
    for (auto& tree : held) free(tree);
    if (timeReading) state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * text.size()));
}

void reader(benchmark::State& state, const std::string* text, bool timeReading) {
  const RWEString input(*text);
  readThenFree(
      state, *text, timeReading, [&] { return readTree(input).release(); },
      [](ZtXMLElement*& tree) {
        delete tree;
        tree = nullptr;
      });
}

void writer(benchmark::State& state, const std::string* text, ZtXMLio::_XMLOutputPolicy policy) {
  const std::unique_ptr<ZtXMLElement> tree = readTree(RWEString(*text));
  for (auto _ : state) {
    const RWEString out = ZtXMLio::writeToString(tree.get(), policy);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// Japanese text (names, attribute values, text) of about 8 MB declared and
// written in Shift_JIS, read through iconv's description of the encoding, in
// GB18030 and EUC-JISX0213, converted to UTF-8 beforehand, and the same
// document in UTF-8.
std::string japaneseDocument(const char* encoding) {
  std::string doc = std::string("<?xml version='1.0' encoding='") + encoding + "'?>\n<r>\n";
  while (doc.size() < (8u << 20)) {
    doc +=
        "<\xE8\xA1\x8C \xE5\x90\x8D='\xE6\x9D\xB1\xE4\xBA\xAC'>\xE6\x97\xA5\xE6\x9C\xAC"
        "\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 "
        "text \xEF\xBD\xB6\xEF\xBE\x85</\xE8\xA1\x8C>\n";
  }
  doc += "</r>\n";
  if (std::strcmp(encoding, "UTF-8") == 0) return doc;
  const iconv_t cd = iconv_open(encoding, "UTF-8");
  std::string out(doc.size(), '\0');
  char* in = &doc[0];
  char* to = &out[0];
  std::size_t inLeft = doc.size(), outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

void BM_ParseJapanese(benchmark::State& state, const char* encoding) {
  static const std::map<std::string, std::string> documents = {
      {"UTF-8", japaneseDocument("UTF-8")},
      {"Shift_JIS", japaneseDocument("Shift_JIS")},
      {"GB18030", japaneseDocument("GB18030")},
      {"EUC-JISX0213", japaneseDocument("EUC-JISX0213")}};
  parserAlone(state, &documents.at(encoding));
}
BENCHMARK_CAPTURE(BM_ParseJapanese, utf8, "UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseJapanese, shift_jis, "Shift_JIS")->Unit(benchmark::kMillisecond);
// Converted to UTF-8 by iconv before expat, as a stream.
BENCHMARK_CAPTURE(BM_ParseJapanese, gb18030, "GB18030")->Unit(benchmark::kMillisecond);
// The same, a character at a time: iconv makes two code points of some of its
// characters, and columns count characters.
BENCHMARK_CAPTURE(BM_ParseJapanese, euc_jisx0213, "EUC-JISX0213")->Unit(benchmark::kMillisecond);

// A tiny Shift_JIS document read after documents in 100 other encodings that
// iconv knows, as a service reading documents from many senders meets them.
void BM_ShiftJisAfterManyNames(benchmark::State& state) {
  static const bool othersRead = [] {
    std::vector<std::string> names;
    for (int i = 2; i <= 16; ++i) {
      if (i != 12) names.push_back("ISO-8859-" + std::to_string(i));
    }
    for (int i = 1; i <= 10; ++i) {
      names.push_back("ISO8859-" + std::to_string(i));
      names.push_back("LATIN" + std::to_string(i));
      if (i < 10) names.push_back("ISO_8859-" + std::to_string(i));
      if (i < 10) names.push_back("CP125" + std::to_string(i - 1));
      if (i < 10) names.push_back("WINDOWS-125" + std::to_string(i - 1));
    }
    for (const char* page :
         {"437", "850", "852", "855", "857", "860", "861", "862", "863", "865", "866", "869"}) {
      names.push_back(std::string("CP") + page);
      names.push_back(std::string("IBM") + page);
    }
    for (const char* name :
         {"CP737", "CP775", "CP864", "CP874", "KOI8-R", "KOI8-U", "KOI8-RU", "MACINTOSH", "MAC-UK",
          "HP-ROMAN8", "ARMSCII-8", "TIS-620", "VISCII", "PT154", "RK1048", "MIK"}) {
      names.push_back(name);
    }
    for (const std::string& name : names) {
      readTree(RWEString("<?xml version='1.0' encoding='" + name + "'?><r/>"));
    }
    return names.size() >= 100;
  }();
  if (!othersRead) state.SkipWithError("fewer than 100 other encodings");
  const RWEString doc("<?xml version='1.0' encoding='Shift_JIS'?><r>\x93\xfa\x96\x7b</r>");
  for (auto _ : state) benchmark::DoNotOptimize(readTree(doc));
}
BENCHMARK(BM_ShiftJisAfterManyNames)->Unit(benchmark::kMicrosecond);

// The escaping alone, on text that stays in the cache: 64 KB of words with a
// reference every few hundred bytes, escaped as element text, and the same
// cut into 4,000 attribute values of 16 bytes.
const std::string& escapeSample() {
  static const std::string sample = [] {
    Numbers n;
    std::string out;
    while (out.size() < (64u << 10)) out += words(n, 40) + " R&D <" + words(n, 1) + "> ";
    out.resize(64u << 10);
    return out;
  }();
  return sample;
}

void BM_EscapeText(benchmark::State& state) {
  const RWEString text(escapeSample());
  for (auto _ : state) benchmark::DoNotOptimize(ZtXMLio::makeXMLString(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.length()));
}
BENCHMARK(BM_EscapeText);

void BM_EscapeAttributeValues(benchmark::State& state) {
  std::vector<RWEString> values;
  for (std::size_t at = 0; at < escapeSample().size(); at += 16) {
    values.emplace_back(escapeSample().substr(at, 16));
  }
  DataBuffer out(escapeSample().size() * 2);
  for (auto _ : state) {
    out.clear();
    for (const RWEString& v : values) ZtXMLio::appendXMLAttributeString(out, v);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * escapeSample().size()));
}
BENCHMARK(BM_EscapeAttributeValues);

// -- libxml2 -----------------------------------------------------------------

xmlDocPtr libxml2Read(const std::string& text) {
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
}

void libxml2Reader(benchmark::State& state, const std::string* text, bool timeReading) {
  readThenFree(
      state, *text, timeReading, [&] { return libxml2Read(*text); },
      [](xmlDocPtr& doc) {
        xmlFreeDoc(doc);
        doc = nullptr;
      });
}

void libxml2Writer(benchmark::State& state, const std::string* text) {
  xmlDocPtr doc = libxml2Read(*text);
  for (auto _ : state) {
    xmlChar* out = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &out, &size);
    benchmark::DoNotOptimize(out);
    xmlFree(out);
  }
  xmlFreeDoc(doc);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// -- pugixml ----------------------------------------------------------------

std::unique_ptr<pugi::xml_document> pugixmlRead(const std::string& text) {
  auto doc = std::make_unique<pugi::xml_document>();
  if (!doc->load_buffer(text.data(), text.size())) doc.reset();
  return doc;
}

void pugixmlReader(benchmark::State& state, const std::string* text, bool timeReading) {
  readThenFree(
      state, *text, timeReading, [&] { return pugixmlRead(*text); },
      [](std::unique_ptr<pugi::xml_document>& doc) { doc.reset(); });
}

// -- memory ------------------------------------------------------------------

// Bytes in use in malloc's heap plus its mmapped blocks (large ones, such as
// a copy of a whole input, never come from the heap).
std::size_t heldByMalloc() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// One OBJECT row kept out of each of 2,000 documents of 100 KB read and
// freed, as a service that keeps an element from every request does: what
// malloc then holds per kept row, beside what as many rows hold in one tree.
void BM_KeptRows(benchmark::State& state) {
  constexpr int kDocuments = 2000;
  const RWEString doc(rowsDocument(100u << 10));
  for (auto _ : state) {
    std::size_t alone = 0;
    {
      const std::unique_ptr<ZtXMLElement> tree = readTree(doc);
      const ZtXMLElement* data = tree->getNamedElement("DATA");
      ZtXMLElement copies(nullptr, "copies");
      copies.setChildNodeCapacity(kDocuments);
      const std::size_t start = heldByMalloc();
      for (int d = 0; d < kDocuments; ++d) {
        copies.appendChild(
            static_cast<ZtXMLNode*>(data->getChildNode(d % data->getChildNodeCount())->copy()));
      }
      alone = heldByMalloc() - start;
    }
    std::vector<std::unique_ptr<ZtXMLNode>> kept;
    kept.reserve(kDocuments);
    const std::size_t start = heldByMalloc();
    for (int d = 0; d < kDocuments; ++d) {
      const std::unique_ptr<ZtXMLElement> tree = readTree(doc);
      ZtXMLElement* data = tree->getNamedElement("DATA");
      kept.emplace_back(data->removeChild(data->getChildNode(d % data->getChildNodeCount())));
    }
    state.counters["held_per_row"] = double(heldByMalloc() - start) / kDocuments;
    state.counters["alone_per_row"] = double(alone) / kDocuments;
  }
}
BENCHMARK(BM_KeptRows)->Unit(benchmark::kMillisecond)->Iterations(1);

// After a first reading, dropped: what a reader keeps for its next document
// (ztxml: the thread's reset expat parser and names) is not the tree's.
template <class Make, class Drop>
double heldPerInputByte(const std::string& text, Make make, Drop drop) {
  auto first = make();
  drop(first);
  malloc_trim(0);
  const std::size_t before = heldByMalloc();
  auto held = make();
  const std::size_t after = heldByMalloc();
  drop(held);
  return static_cast<double>(after - before) / static_cast<double>(text.size());
}

// The process's resident bytes, all and those not backed by a file (the
// rest is mostly code), from /proc/self/statm.
struct Resident {
  std::size_t all = 0;
  std::size_t anonymous = 0;
};

Resident resident() {
  unsigned long size = 0, pages = 0, shared = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu %lu %lu", &size, &pages, &shared) != 3) pages = shared = 0;
    std::fclose(f);
  }
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return {pages * page, (pages - shared) * page};
}

// One read of the small document, kept until after the second look.
int firstRead(std::string_view name) {
  const std::string text = smallDocument();
  const RWEString input(text);
  std::unique_ptr<ZtXMLElement> tree;
  std::unique_ptr<pugi::xml_document> document;
  const Resident residentBefore = resident();
  const std::size_t heldBefore = heldByMalloc();
  if (name == "expat") {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_SetCharacterDataHandler(parser, noText);
    XML_SetCdataSectionHandler(parser, noCdata, noCdata);
    XML_SetCommentHandler(parser, noComment);
    const bool parsed =
        XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!parsed) return 1;
  } else if (name == "reader") {
    tree = readTree(input);
    if (!tree) return 1;
  } else if (name == "pugixml") {
    document = pugixmlRead(text);
    if (!document) return 1;
  } else {
    std::fprintf(stderr, "bench_io: --first-read takes expat, reader or pugixml\n");
    return 2;
  }
  const Resident residentAfter = resident();
  const std::size_t heldAfter = heldByMalloc();
  std::printf(
      "first read of small (%zu bytes), %.*s: RSS +%zu KiB (anonymous +%zu KiB), malloc in use "
      "+%zu bytes\n",
      text.size(), static_cast<int>(name.size()), name.data(),
      (residentAfter.all - residentBefore.all) >> 10,
      (residentAfter.anonymous - residentBefore.anonymous) >> 10, heldAfter - heldBefore);
  return 0;
}

// -- summary -----------------------------------------------------------------

// Keeps every benchmark's throughput for the closing table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(OO_None) {}
  std::map<std::string, std::vector<double>> megabytesPerSecond;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions, the median run stands for the benchmark.
      const auto rate = run.counters.find("bytes_per_second");
      if (run.run_type != Run::RT_Iteration || run.error_occurred || rate == run.counters.end()) {
        continue;
      }
      megabytesPerSecond[run.run_name.str()].push_back(rate->second.value / 1e6);
    }
    // Repetitions are summed up by their aggregates.
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate) shown.push_back(run);
    }
    ConsoleReporter::ReportRuns(shown.empty() ? runs : shown);
  }
};

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printSummary(const SummaryReporter& reporter) {
  // The table stands on raw expat's figures: a run filtered without them
  // (one benchmark per process, say) ends without it.
  const bool expatRan = std::any_of(inputs().begin(), inputs().end(), [&](const Input& input) {
    return reporter.megabytesPerSecond.count("expat/" + input.name) != 0;
  });
  if (!expatRan) return;
  std::printf("\n%-10s %7s %7s %6s %6s %6s %6s %6s %6s %6s %7s %7s %7s %7s %7s %7s\n", "input",
              "expat", "reader", "rd/ex", "ps/ex", "lx/ex", "pg/ex", "tree", "lx", "pg", "wr-ind",
              "wr-cmp", "lx-wr", "free", "lx-free", "pg-free");
  for (const Input& input : inputs()) {
    auto rate = [&](const char* measure) {
      const auto it = reporter.megabytesPerSecond.find(std::string(measure) + "/" + input.name);
      return it != reporter.megabytesPerSecond.end() ? median(it->second) : 0.0;
    };
    // Time relative to raw expat's on the same input.
    auto relative = [&](const char* measure) {
      return rate(measure) > 0 ? rate("expat") / rate(measure) : 0.0;
    };
    const double tree = heldPerInputByte(
        input.text, [&] { return readTree(RWEString(input.text)); },
        [](std::unique_ptr<ZtXMLElement>& held) { held.reset(); });
    const double libxml2 = heldPerInputByte(
        input.text, [&] { return libxml2Read(input.text); },
        [](xmlDocPtr& doc) { xmlFreeDoc(doc); });
    const double pugixml = heldPerInputByte(
        input.text, [&] { return pugixmlRead(input.text); },
        [](std::unique_ptr<pugi::xml_document>& doc) { doc.reset(); });
    std::printf(
        "%-10s %7.0f %7.0f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f %7.0f %7.0f %7.0f %7.0f %7.0f "
        "%7.0f\n",
        input.name.c_str(), rate("expat"), rate("reader"), relative("reader"), relative("parser"),
        relative("libxml2-read"), relative("pugixml-read"), tree, libxml2, pugixml,
        rate("write-indented"), rate("write-compact"), rate("libxml2-write"), rate("free"),
        rate("libxml2-free"), rate("pugixml-free"));
  }
  std::printf(
      "\nMB/s of input (medians of the repetitions). rd/ex, ps/ex, lx/ex, pg/ex: time of the\n"
      "reader, of the parser with a do-nothing client, of libxml2's and of pugixml's reader\n"
      "relative to raw expat. tree, lx, pg: bytes held per input byte.\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view firstReadOption = "--first-read=";
  if (argc == 2 && std::string_view(argv[1]).substr(0, firstReadOption.size()) == firstReadOption) {
    return firstRead(std::string_view(argv[1]).substr(firstReadOption.size()));
  }
  benchmark::Initialize(&argc, argv);
  inputs().push_back({"rows", rowsDocument(kBigDocument)});
  inputs().push_back({"attributes", attributesDocument(kBigDocument)});
  inputs().push_back({"text", textDocument(kBigDocument)});
  inputs().push_back({"small", smallDocument()});
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "bench_io: cannot read '%s'\n", argv[i]);
      return 1;
    }
    inputs().push_back({argv[i], std::string(std::istreambuf_iterator<char>(in), {})});
  }
  for (const Input& input : inputs()) {
    const std::string* text = &input.text;
    const std::string& name = input.name;
    benchmark::RegisterBenchmark(("expat/" + name).c_str(), rawExpat, text);
    benchmark::RegisterBenchmark(("parser/" + name).c_str(), parserAlone, text);
    benchmark::RegisterBenchmark(("reader/" + name).c_str(), reader, text, true);
    benchmark::RegisterBenchmark(("free/" + name).c_str(), reader, text, false);
    benchmark::RegisterBenchmark(("write-indented/" + name).c_str(), writer, text,
                                 ZtXMLio::INDENTED);
    benchmark::RegisterBenchmark(("write-compact/" + name).c_str(), writer, text, ZtXMLio::COMPACT);
    benchmark::RegisterBenchmark(("libxml2-read/" + name).c_str(), libxml2Reader, text, true);
    benchmark::RegisterBenchmark(("libxml2-write/" + name).c_str(), libxml2Writer, text);
    benchmark::RegisterBenchmark(("libxml2-free/" + name).c_str(), libxml2Reader, text, false);
    benchmark::RegisterBenchmark(("pugixml-read/" + name).c_str(), pugixmlReader, text, true);
    benchmark::RegisterBenchmark(("pugixml-free/" + name).c_str(), pugixmlReader, text, false);
  }
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
