#include "DataSetPieces_p.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/OrderedWork_p.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLPositions_p.h"
#include "DataSetCuts_p.h"

namespace ztxml {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool allSpace(std::string_view text) {
  for (const char c : text) {
    if (!isXmlSpace(c)) return false;
  }
  return true;
}

// The value of the encoding that the XML declaration at text's start names,
// upper-cased; "" without one, "?" for a declaration that does not end.
std::string declaredEncoding(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.substr(0, 5) != "<?xml") return "";
  const std::size_t end = text.find("?>");
  if (end == npos) return "?";
  const std::string_view declaration = text.substr(0, end);
  std::size_t at = declaration.find("encoding");
  if (at == npos) return "";
  at += std::strlen("encoding");
  while (at < end && (isXmlSpace(declaration[at]) || declaration[at] == '=')) ++at;
  if (at == end) return "?";
  const std::size_t close = declaration.find(declaration[at], at + 1);
  if (close == npos) return "?";
  std::string name(declaration.substr(at + 1, close - at - 1));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// How a document's bytes are read: whether a byte search finds its markup,
// and whether its columns count UTF-8 characters rather than bytes.
struct ByteReading {
  bool searchable;
  bool utf8;
};

ByteReading byteReading(std::string_view text) {
  if (text.size() < 2) return {false, false};
  const auto first = static_cast<unsigned char>(text[0]);
  const auto second = static_cast<unsigned char>(text[1]);
  // What expat takes for UTF-16, unless told an encoding of the family's.
  const bool utf16 = (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE) ||
                     first == 0 || second == 0;
  if (const char* forced = forcedEncoding()) {
    if (std::strncmp(forced, "ZT-", 3) == 0) return {true, false};
    return {!utf16, std::strcmp(forced, "UTF-8") == 0};
  }
  if (utf16) return {false, false};
  const std::string name = declaredEncoding(text);
  if (name.empty() || name == "UTF-8") return {true, true};
  for (const char* bytes : {"US-ASCII", "ISO-8859-1", "ZT-RAW8", "ZT-WINDOWS", "ZT-WINDOWS-0"}) {
    if (name == bytes) return {true, false};
  }
  return {false, false};
}

TextPosition positionAfter(std::string_view text, bool utf8) {
  PositionCounter counter(utf8);
  counter.advance(text.data(), text.size());
  return counter.position();
}

// An offset of the text and the place there.
struct Place {
  std::size_t offset;
  TextPosition at;
};

// A parser reading the text from base on, on the calling thread, after a
// primer: none at the document's start, else the start tags open at base.
class InContext {
 public:
  InContext(std::string primer, std::size_t base, TextPosition baseAt, bool utf8,
            ClassSelection selection, DataSetSink& sink, DataSetColumnsByClass& columns)
      : primer_(std::move(primer)),
        base_(base),
        baseAt_(baseAt),
        primerEnd_(positionAfter(primer_, utf8)),
        events_(selection, sink, columns),
        parser_(events_, ZtXMLParser::TREE_READING) {
    events_.followPlaces(parser_);
    parsed_ = primer_.empty() || parser_.parse(std::string_view(primer_), 0) != 0;
  }

  bool feed(std::string_view bytes, int isFinal) {
    parsed_ = parsed_ && parser_.parse(bytes, isFinal) != 0;
    return parsed_;
  }

  // How the read ended, the error's place the whole text's.
  DataSetReadEnd end() const;

  // Where in the text the innermost open DATA element's start tag or last
  // child ended, while that DATA is the innermost open element; else npos.
  std::size_t objectsEnd() const {
    const std::uint64_t end = events_.objectsEnd();
    if (end == DataSetEvents::kNowhere) return npos;
    return end <= primer_.size() ? base_ : base_ + static_cast<std::size_t>(end - primer_.size());
  }

  // What primes a parser at a place where objectsEnd() is known: the bytes
  // before the root and the open start tags; "" where those cannot be told
  // (expat keeps no context) or may change how the rest reads (a DOCTYPE).
  std::string primerHere(std::string_view text) const;
  const std::vector<std::string>& openTags() const { return events_.openTags(); }

 private:
  const std::string primer_;
  const std::size_t base_;
  const TextPosition baseAt_;
  const TextPosition primerEnd_;
  DataSetEvents events_;
  ZtXMLParser parser_;
  bool parsed_;
};

DataSetReadEnd InContext::end() const {
  if (parsed_) return {true, RWEString(), 0, 0};
  RWEString message = parser_.errorMessage();
  std::uint64_t line = parser_.errorLine(), column = parser_.errorColumn();
  if (!primer_.empty() && line != 0 && line >= primerEnd_.line) {
    const TextPosition found{line, column - 1};
    if (line > primerEnd_.line || found.column >= primerEnd_.column) {
      const TextPosition at = after(baseAt_, since(primerEnd_, found));
      const std::string said = " at line " + std::to_string(line);
      const std::string_view text = message;
      if (text.size() >= said.size() && text.substr(text.size() - said.size()) == said) {
        message = RWEString(std::string(text.substr(0, text.size() - said.size())) + " at line " +
                            std::to_string(at.line));
      }
      line = at.line;
      column = at.column + 1;
    }
  }
  return {false, message, line, column};
}

std::string InContext::primerHere(std::string_view text) const {
  const std::size_t rootStart = static_cast<std::size_t>(events_.rootStart());
  const std::string_view head = primer_.empty() ? text.substr(0, rootStart)
                                                : std::string_view(primer_).substr(0, rootStart);
  if (head.find("<!DOCTYPE") != npos) return "";
  std::string primer(head);
  for (const std::string& tag : events_.openTags()) {
    if (tag.empty()) return "";
    primer += tag;
  }
  return primer;
}

// The end tags that close openTags, innermost first.
std::string closingTags(const std::vector<std::string>& openTags) {
  std::string closing;
  for (auto tag = openTags.rbegin(); tag != openTags.rend(); ++tag) {
    std::size_t end = 1;
    while (end < tag->size() && !endsTagName((*tag)[end])) ++end;
    closing += "</" + tag->substr(1, end - 1) + ">";
  }
  return closing;
}

// A row as a worker keeps it until the calling thread hands it out.
struct KeptRow {
  RWEString className, id, parent, modified, text;
  const std::vector<DataSetColumn>* columns;
  char separator;
};

// What a worker makes of a piece: whether it read as whole content after the
// primer, its rows and how far it moves the place.
struct Batch : DataSetSink {
  std::size_t start = 0, end = 0;
  bool whole = false;
  TextPosition moved;
  DataSetColumnsByClass columns;  // the run's, and the classes its rows met
  std::vector<KeptRow> rows;
  std::size_t rowCount = 0;

  // A CLASS ends only past a DATA element's end, where the piece is not whole.
  void classEnded(ZtXMLElement&) override {}
  void row(const DataSetRow& row) override {
    if (rowCount == rows.size()) rows.emplace_back();
    KeptRow& kept = rows[rowCount++];
    kept.className = row.className;
    kept.id = row.id;
    kept.parent = row.parent;
    kept.modified = row.modified;
    kept.text = row.text;
    kept.columns = &row.columns;
    kept.separator = row.separator;
  }
};

struct Piece {
  std::size_t start = 0, end = 0;
};

// One run of pieces read at once, from a cut where a DATA element's objects
// follow, up to the first piece that does not read whole or the last piece.
class ObjectRun {
 public:
  ObjectRun(std::string_view text, std::string primer, std::string closing, bool utf8,
            ClassSelection selection, const DataSetColumnsByClass& columns)
      : text_(text),
        primer_(std::move(primer)),
        closing_(std::move(closing)),
        utf8_(utf8),
        selection_(selection),
        columns_(columns) {}

  // Hands sink the rows of the pieces from place on that read whole, moving
  // place past them; columns gains the classes their rows met. Answers where
  // the next cut is to be looked for: past the piece that did not read whole,
  // or the text's end after the last piece, which is left to read in context.
  std::size_t read(Place& place, unsigned threads, std::size_t pieceBytes, DataSetSink& sink,
            DataSetColumnsByClass& columns);

 private:
  void readPiece(const Piece& piece, Batch& batch) const;

  const std::string_view text_;
  const std::string primer_;
  const std::string closing_;
  const bool utf8_;
  const ClassSelection selection_;
  const DataSetColumnsByClass& columns_;  // unchanged while the run lasts
};

void ObjectRun::readPiece(const Piece& piece, Batch& batch) const {
  batch.start = piece.start;
  batch.end = piece.end;
  batch.rowCount = 0;
  batch.columns = columns_;
  const std::string_view bytes = text_.substr(piece.start, piece.end - piece.start);
  DataSetEvents events(selection_, batch, batch.columns);
  ZtXMLParser parser(events, ZtXMLParser::TREE_READING);
  events.followPlaces(parser);
  batch.whole = parser.parse(std::string_view(primer_), 0) && parser.parse(bytes, 0) &&
                !events.leftParts() && parser.parse(std::string_view(closing_), 1);
  if (batch.whole) batch.moved = positionAfter(bytes, utf8_);
}

std::size_t ObjectRun::read(Place& place, unsigned threads, std::size_t pieceBytes, DataSetSink& sink,
                     DataSetColumnsByClass& columns) {
  std::size_t next = place.offset;
  std::size_t lookFrom = text_.size();
  std::set<RWEString> metClasses;
  {
    InOrder<Piece, Batch> pieces(
        threads, 2 * static_cast<std::size_t>(threads),
        [&](Piece& piece) {
          const std::size_t end = pieceEnd(text_, next, pieceBytes);
          if (end == text_.size()) return false;  // the rest ends the document
          piece = {next, end};
          next = end;
          return true;
        },
        [this](const Piece& piece, Batch& batch) { readPiece(piece, batch); });
    while (Batch* batch = pieces.next()) {
      if (!batch->whole) {
        lookFrom = batch->end;
        break;
      }
      for (std::size_t i = 0; i < batch->rowCount; ++i) {
        const KeptRow& row = batch->rows[i];
        sink.row(DataSetRow{row.className, *row.columns, row.id, row.parent, row.modified,
                            row.text, row.separator});
      }
      if (batch->columns.size() != columns_.size()) {
        for (const auto& met : batch->columns) metClasses.insert(met.first);
      }
      place = {batch->end, after(place.at, batch->moved)};
    }
  }
  // A row of a class without a CLASS gave that class its (empty) columns.
  for (const RWEString& met : metClasses) columns[met];
  return lookFrom;
}

}  // namespace

DataSetReadEnd readDataSetInPieces(const RWEString& whole, ClassSelection selection,
                                   DataSetSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes) {
  const std::string_view text = whole;
  const ByteReading bytes = byteReading(text);
  if (threads <= 1 || !bytes.searchable || text.size() <= pieceBytes) {
    return readDataSet(whole, selection, sink, columns);
  }
  auto reader =
      std::make_unique<InContext>("", 0, TextPosition(), bytes.utf8, selection, sink, columns);
  std::size_t fed = 0;  // of text, to reader
  std::size_t from = 0;  // where the next cut is looked for
  Place place{0, TextPosition()};
  for (;;) {
    const std::size_t cut = findObjectCut(text, from);
    if (cut + kObjectCutBytes > text.size()) {
      reader->feed(text.substr(fed), 1);
      return reader->end();
    }
    if (!reader->feed(text.substr(fed, cut - fed), 0)) return reader->end();
    fed = cut;
    // Where no objects follow, the reader goes on a piece before it looks again.
    from = cut + pieceBytes;
    const std::size_t objectsEnd = reader->objectsEnd();
    if (objectsEnd == npos || !allSpace(text.substr(objectsEnd, cut - objectsEnd))) continue;
    if (pieceEnd(text, cut, pieceBytes) == text.size()) continue;  // no piece before the rest
    std::string primer = reader->primerHere(text);
    if (primer.empty()) continue;
    place = {cut, after(place.at, positionAfter(text.substr(place.offset, cut - place.offset),
                                                bytes.utf8))};
    from = ObjectRun(text, primer, closingTags(reader->openTags()), bytes.utf8, selection, columns)
               .read(place, threads, pieceBytes, sink, columns);
    // The rest goes on in context from the piece that did not read whole.
    reader = std::make_unique<InContext>(std::move(primer), place.offset, place.at, bytes.utf8,
                                         selection, sink, columns);
    fed = place.offset;
  }
}

}  // namespace ztxml
