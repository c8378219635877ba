// Reads any input whole and in pieces, under every flag set that changes how
// text is cut or joined: the client must get the same verdict and, for a
// document that reads, the same events however the input was cut. For one
// that does not, neither the events before the error nor the error itself are
// compared: how much text expat reports ahead of a malformed token, and which
// error it names where (after the root, "junk after document element" for an
// input that ends inside the next token, "not well-formed" at a later column
// for the whole), depend on where its input ended. The pieces are 1 to 64
// bytes long, their lengths taken from the input's own bytes, and one byte each.
// A document's comments are also the same whether the parser takes them from
// expat's comment handler or, with PROLOG and TEXT, as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../foundation/ZtNamedValuePairs.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParserClient.h"

namespace {

// Every callback, written into one string.
class Recorder : public ZtXMLParserClient {
 public:
  std::string events;

  void startElement(const RWEString& name, const ZtNamedValuePairs& attributes) override {
    add('<', name);
    for (int i = 0; i < attributes.entries(); ++i) {
      add('=', attributes.name(i));
      add('"', attributes.value(i));
    }
  }
  void endElement(const RWEString& name) override { add('/', name); }
  void text(const RWEString& data) override { add('T', data); }
  void CData(const RWEString& data) override { add('C', data); }
  void comment(const RWEString& data) override { add('!', data); }
  void processingInstruction(const RWEString& target, const RWEString& data) override {
    add('?', target);
    add(' ', data);
  }
  void xmlDeclaration(const RWEString& version, const RWEString& encoding,
                      int standalone) override {
    add('X', version);
    add('E', encoding);
    events += std::to_string(standalone);
  }
  void doctype(const RWEString& declaration) override { add('D', declaration); }
  void entityReference(const RWEString& name) override { add('&', name); }
  void startCData() override { events += '['; }
  void endCData() override { events += ']'; }

 private:
  // A tag, the length and the bytes: no event can pass for two.
  void add(char tag, const RWEString& s) {
    events += tag;
    events += std::to_string(s.length());
    events += ':';
    events.append(s.data(), s.length());
  }
};

// Comments only, for comparing the two ways the parser takes them.
class CommentRecorder : public ZtXMLParserClient {
 public:
  std::string events;

  void startElement(const RWEString&, const ZtNamedValuePairs&) override {}
  void endElement(const RWEString&) override {}
  void comment(const RWEString& data) override {
    events += std::to_string(data.length());
    events += ':';
    events.append(data.data(), data.length());
  }
};

struct Outcome {
  int ok;
  std::string events;
  bool operator==(const Outcome& o) const { return ok == o.ok && (!ok || events == o.events); }
};

// Reads text in pieces whose lengths pieceLength(i) gives for the i-th piece
// (0: the whole text as the final piece), into a Client's events.
template <class Client = Recorder, class PieceLength>
Outcome read(std::string_view text, int flags, PieceLength pieceLength) {
  Client client;
  ZtXMLParser parser(client, flags);
  int ok = 1;
  std::size_t at = 0;
  for (std::size_t i = 0; ok && at < text.size(); ++i) {
    const std::size_t n = pieceLength(i);
    if (n == 0) break;
    const std::size_t take = n < text.size() - at ? n : text.size() - at;
    ok = parser.parse(text.substr(at, take), 0);
    at += take;
  }
  if (ok) ok = parser.parse(text.substr(at), 1);
  return Outcome{ok, std::move(client.events)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using P = ZtXMLParser;
  const int markup = P::INSTRUCTIONS | P::PROLOG | P::REFERENCES;
  const int flagSets[] = {
      P::ELEMENTS | P::TEXT,
      P::ELEMENTS | P::TEXT | P::UNTRIMMED,
      P::ELEMENTS | P::TEXT | P::CDATA_BOUNDS,
      P::TREE_READING,
      P::TREE_READING | P::UNTRIMMED | P::CDATA_BOUNDS,
      P::TEXT | P::COMMENTS | markup,
      P::ELEMENTS | P::TEXT | P::UNTRIMMED | P::COMMENTS | markup | P::CDATA_BOUNDS,
      P::ELEMENTS | P::CDATA | P::COMMENTS | markup,
  };
  const auto wholly = [](std::size_t) { return std::size_t{0}; };
  for (const int flags : flagSets) {
    const Outcome whole = read(text, flags, wholly);
    const Outcome cut = read(text, flags, [&](std::size_t i) {
      return size == 0 ? std::size_t{1} : 1 + static_cast<std::size_t>(data[i % size] % 64);
    });
    if (!(cut == whole)) std::abort();
    const Outcome bytes = read(text, flags, [](std::size_t) { return std::size_t{1}; });
    if (!(bytes == whole)) std::abort();
  }
  // Without TEXT through the comment handler, with it as written; with PROLOG
  // both keep the DOCTYPE's comments in its text.
  const int comments = P::ELEMENTS | P::COMMENTS | P::PROLOG;
  const Outcome handled = read<CommentRecorder>(text, comments, wholly);
  const Outcome written = read<CommentRecorder>(text, comments | P::TEXT, wholly);
  if (handled.ok && written.ok && handled.events != written.events) std::abort();
  return 0;
}
