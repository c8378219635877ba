#include "DataSetPieces_p.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../foundation/OrderedWork_p.h"
#include "../io/ZtXMLDocumentStart_p.h"
#include "../io/ZtXMLParser.h"
#include "../io/ZtXMLParser_p.h"
#include "../io/ZtXMLPositions_p.h"
#include "DataSetBatch_p.h"
#include "DataSetCore_p.h"
#include "DataSetCuts_p.h"
#include "DataSetRowsToSink_p.h"

namespace ztxml {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool allSpace(std::string_view text) {
  for (const char c : text) {
    if (!isXmlSpace(c)) return false;
  }
  return true;
}

// Whether the bytes before at, back to a '>' or to text's start, are white
// space. Objects only follow markup so; and a part of expat's input that
// ends so ends where no token can be worded otherwise by what follows (after
// other bytes, junk after the root is "junk" when a part ends there, an
// invalid token when it goes on).
bool followsMarkup(std::string_view text, std::size_t at) {
  while (at > 0 && isXmlSpace(text[at - 1])) --at;
  return at == 0 || text[at - 1] == '>';
}

// How many of the n bytes from start on a read on one thread feeds expat
// before it ends a part: up to the last multiple of kTextPiece among them.
std::size_t partsEnd(std::size_t start, std::size_t n) {
  const std::size_t end = (start + n) / kTextPiece * kTextPiece;
  return end > start ? end - start : 0;
}

// The value of the encoding that the XML declaration at text's start names,
// as spelled; "" without one, "?" for a declaration that does not end.
std::string declaredEncoding(std::string_view text) {
  Declaration declaration = readDeclaration(text);
  if (declaration.state == Declaration::UNENDED) return "?";
  return std::move(declaration.encoding);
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
  // What expat takes for UTF-16, or for UTF-8 whatever it was told, unless
  // told an encoding of the family's.
  const bool utf16 = (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE) ||
                     first == 0 || second == 0;
  const bool utf8Mark = text.substr(0, 3) == "\xEF\xBB\xBF";
  if (const char* forced = forcedEncoding()) {
    if (std::strncmp(forced, "ZT-", 3) == 0) return {true, false};
    // A piece carries no mark: one that makes expat read otherwise than it
    // was told leaves the document to one thread.
    const bool utf8 = std::strcmp(forced, "UTF-8") == 0;
    return {!utf16 && (utf8 || !utf8Mark), utf8 || utf8Mark};
  }
  if (utf16) return {false, false};
  std::string name = declaredEncoding(text);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.empty() || name == "UTF-8" || utf8Mark) return {true, true};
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

struct Piece {
  std::size_t start = 0, end = 0;
  std::string_view bytes;                      // in the text, or in storage
  std::shared_ptr<const std::string> storage;  // a stream's bytes, which its rows hold
};

// The bytes of the document from start() on that a read holds: the rest of a
// text, or what a stream gave that the read has not passed on yet. Offsets
// are the document's.
class Window {
 public:
  Window(std::string_view text, const PassedText& passed) : text_(text), passed_(passed) {}
  explicit Window(std::istream& in) : in_(&in) {}

  std::size_t start() const { return start_; }
  std::string_view held() const {
    return in_ != nullptr ? std::string_view(buffer_).substr(skip_) : text_.substr(start_);
  }
  // Takes the stream's next bytes; false at its end, or when reading it
  // failed or threw (kept for thrown() and failed()).
  bool more();
  // Forgets the bytes before offset.
  void drop(std::size_t offset) {
    skip_ += offset - start_;
    start_ = offset;
  }
  // Holds again, before what it holds, the bytes from offset on that were
  // taken into pieces as ahead.
  void putBack(std::size_t offset, const std::string& ahead) {
    if (in_ != nullptr) {
      buffer_ = ahead + std::string(held());
      skip_ = 0;
    }
    start_ = offset;
  }
  // A piece's bytes from here to end: in place where they stay put, else
  // copied into storage that the piece's rows hold (a batch may be taken on
  // while the window reads on).
  void fill(Piece& piece, std::size_t end) const;
  // The read has handed over what the document holds before offset.
  void passed(std::size_t offset) const {
    if (passed_) passed_(offset);
  }

  // How the stream ended: the bytes it gave, whether its buffer failed, and
  // what it threw (that buffer's failure, or an exception in.exceptions()
  // asks for).
  std::uint64_t bytesRead() const { return bytesRead_; }
  bool failed() const { return failed_; }
  const std::exception_ptr& thrown() const { return thrown_; }

 private:
  const std::string_view text_;
  const PassedText passed_;
  std::istream* const in_ = nullptr;
  std::string buffer_;    // a stream's bytes from start_ - skip_ on
  std::size_t skip_ = 0;  // of buffer_, passed on
  std::size_t start_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  std::exception_ptr thrown_;
  std::uint64_t bytesRead_ = 0;
};

bool Window::more() {
  if (in_ == nullptr || ended_) return false;
  buffer_.erase(0, skip_);
  skip_ = 0;
  const std::size_t held = buffer_.size();
  buffer_.resize(held + kStreamPiece);
  std::streamsize n = 0;
  try {
    n = readStreamPiece(*in_, &buffer_[held], kStreamPiece);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    thrown_ = std::current_exception();
  }
  failed_ = in_->bad();
  if (thrown_ || failed_ || n <= 0) {
    buffer_.resize(held);
    ended_ = true;
    return false;
  }
  buffer_.resize(held + static_cast<std::size_t>(n));
  bytesRead_ += static_cast<std::uint64_t>(n);
  return true;
}

void Window::fill(Piece& piece, std::size_t end) const {
  piece.start = start_;
  piece.end = end;
  const std::string_view bytes = held().substr(0, end - start_);
  if (in_ == nullptr) {
    piece.bytes = bytes;
  } else {
    piece.storage = std::make_shared<const std::string>(bytes);
    piece.bytes = *piece.storage;
  }
}

// The answer core reading the document on the calling thread from base on,
// after a primer: none at the document's start, else the document's bytes
// before its root and the start tags open at base. Rows go to the sink.
class InContext {
 public:
  InContext(ClassSelection selection, DataSetBatchSink& sink, DataSetColumnsByClass& columns)
      : rows_(sink), core_(selection, columns, &rows_) {
    core_.followPlaces();
  }
  InContext(std::string primer, std::size_t base, TextPosition baseAt, bool utf8,
            ClassSelection selection, DataSetBatchSink& sink, DataSetColumnsByClass& columns)
      : primer_(std::move(primer)),
        base_(base),
        rows_(sink),
        core_(selection, columns, &rows_, primer_, positionAfter(primer_, utf8), baseAt) {}

  // Feeds bytes, which lie from offset on in the document, in parts that
  // end where a read on one thread ends its parts too.
  bool feed(std::string_view bytes, std::size_t offset);
  // Feeds the last bytes, from offset on, then ends as the window's stream
  // ended; lets out what the stream threw that was not its buffer's failure.
  DataSetReadEnd finish(std::string_view last, std::size_t offset, const Window& window);
  DataSetReadEnd end() const { return core_.end(); }

  // Where in the text the innermost open DATA element's start tag or last
  // child ended, while that DATA is the innermost open element; else npos.
  std::size_t objectsEnd() const {
    const std::uint64_t end = core_.objectsEnd();
    if (end == DataSetCore::kNowhere) return npos;
    return end <= primer_.size() ? base_ : base_ + static_cast<std::size_t>(end - primer_.size());
  }
  // What primes a parser at a place where objectsEnd() is known: the bytes
  // before the root and the open start tags; "" where those cannot be told
  // (expat keeps no context, start does not reach the root) or may change
  // how the rest reads (a DOCTYPE). start: the document's first bytes.
  std::string primerHere(std::string_view start) const;
  const std::vector<std::string>& openTags() const { return core_.openTags(); }
  std::string separator() const { return std::string(core_.separator()); }

 private:
  const std::string primer_;
  const std::size_t base_ = 0;
  DataSetBatchSink& rows_;
  DataSetCore core_;
  DataSetBatch batch_;
};

bool InContext::feed(std::string_view bytes, std::size_t offset) {
  bool parsed;
  do {
    const std::size_t n = std::min(bytes.size(), kTextPiece - offset % kTextPiece);
    parsed = core_.read(bytes.substr(0, n), false, batch_);
    rows_.batch(batch_);
    bytes.remove_prefix(n);
    offset += n;
  } while (parsed && !bytes.empty());
  return parsed;
}

DataSetReadEnd InContext::finish(std::string_view last, std::size_t offset, const Window& window) {
  // A read on one thread gives expat its last part with the end of input.
  const std::size_t stop = offset + last.size();
  const std::size_t finalPart = window.failed() || window.thrown() ? stop
                                : stop == 0
                                    ? 0
                                    : std::max(offset, (stop - 1) / kTextPiece * kTextPiece);
  if (!feed(last.substr(0, finalPart - offset), offset)) return end();
  if (window.failed()) {
    try {
      if (window.thrown()) std::rethrow_exception(window.thrown());
      core_.failReading(readErrorMessage(window.bytesRead(), nullptr));
    } catch (const std::exception& thrown) {
      core_.failReading(readErrorMessage(window.bytesRead(), &thrown));
    }
    return end();
  }
  if (window.thrown()) std::rethrow_exception(window.thrown());
  core_.read(last.substr(finalPart - offset), true, batch_);
  rows_.batch(batch_);
  return end();
}

std::string InContext::primerHere(std::string_view start) const {
  const std::size_t rootStart = static_cast<std::size_t>(core_.rootStart());
  const std::string_view head = primer_.empty() ? start : std::string_view(primer_);
  if (rootStart > head.size()) return "";
  if (head.substr(0, rootStart).find("<!DOCTYPE") != npos) return "";
  std::string primer(head.substr(0, rootStart));
  for (const std::string& tag : core_.openTags()) {
    if (tag.empty()) return "";
    primer += tag;
  }
  return primer;
}

// What a worker makes of a piece: whether it read as whole content, its rows
// (split into fields) and how far it moves the place.
struct Batch {
  std::size_t start = 0, end = 0;
  bool whole = false;
  TextPosition moved;
  DataSetBatch rows;
};

// One run of pieces read at once, from a cut where a DATA element's objects
// follow, up to the first piece that does not read whole or the last piece.
class ObjectRun {
 public:
  ObjectRun(std::string encoding, std::string separator, bool utf8, ClassSelection selection,
            const DataSetColumnsByClass& columns)
      : encoding_(std::move(encoding)),
        separator_(std::move(separator)),
        utf8_(utf8),
        selection_(selection),
        columns_(columns) {}

  // Hands rows the rows of the pieces from place on that read whole, moving
  // place past them; columns gains the classes their rows met; window holds
  // the rest from place on. Answers where the next cut is to be looked for:
  // past the piece that did not read whole, else (the rest, with no cut past
  // a piece's size, is left to read in context) nowhere.
  std::size_t read(Window& window, Place& place, unsigned threads, std::size_t pieceBytes,
                   DataSetBatchSink& rows, DataSetColumnsByClass& columns);

 private:
  void readPiece(const Piece& piece, Batch& batch) const;

  const std::string encoding_;
  const std::string separator_;
  const bool utf8_;
  const ClassSelection selection_;
  const DataSetColumnsByClass& columns_;  // unchanged while the run lasts
};

void ObjectRun::readPiece(const Piece& piece, Batch& batch) const {
  batch.start = piece.start;
  batch.end = piece.end;
  batch.rows.clear();
  DataSetPieceStart start;
  start.encoding = encoding_;
  start.separator = separator_;
  DataSetCore core(selection_, columns_, start);
  if (piece.storage) batch.rows.hold(piece.storage);
  // A piece that leaves its DATA element may meet a schema, which a piece
  // does not read: it is read in context. Only one that expat read may.
  batch.whole = core.readPiece(piece.bytes, batch.rows) &&
                (core.pieceScanned() || piece.bytes.find("</DATA") == npos);
  if (batch.whole) batch.moved = positionAfter(piece.bytes, utf8_);
}

std::size_t ObjectRun::read(Window& window, Place& place, unsigned threads, std::size_t pieceBytes,
                            DataSetBatchSink& rows, DataSetColumnsByClass& columns) {
  std::size_t lookFrom = npos;
  std::set<std::string> metClasses;
  {
    // One thread reads each piece as soon as it is cut, on the calling thread.
    InOrder<Piece, Batch> pieces(
        threads, threads == 1 ? 1 : 2 * static_cast<std::size_t>(threads),
        [&](Piece& piece) {
          std::size_t end;
          while ((end = pieceEnd(window.held(), 0, pieceBytes)) == window.held().size()) {
            if (!window.more()) return false;  // the rest ends the document
          }
          window.fill(piece, window.start() + end);
          window.drop(piece.end);
          return true;
        },
        [this](const Piece& piece, Batch& batch) { readPiece(piece, batch); });
    while (Batch* batch = pieces.next()) {
      if (!batch->whole) {
        lookFrom = batch->end;
        std::string ahead;
        pieces.forEachLeft([&](const Piece& piece) {
          if (piece.storage) ahead.append(*piece.storage);
        });
        window.putBack(batch->start, ahead);
        break;
      }
      std::string_view lastClass;
      for (std::size_t i = 0; i < batch->rows.size(); ++i) {
        const std::string_view className = batch->rows.row(i).className;
        if (className == lastClass) continue;
        lastClass = className;
        if (columns_.find(RWEString(className)) == columns_.end()) {
          metClasses.emplace(className);
        }
      }
      rows.batch(batch->rows);
      place = {batch->end, after(place.at, batch->moved)};
      window.passed(place.offset);
    }
  }
  // A row of a class without a CLASS gave that class its (empty) columns.
  for (const std::string& met : metClasses) columns[RWEString(met)];
  return lookFrom;
}

// The read of what window holds and will hold, start being the document's
// first bytes.
DataSetReadEnd readInPieces(Window& window, std::string_view start, ClassSelection selection,
                            DataSetBatchSink& sink, DataSetColumnsByClass& columns,
                            unsigned threads, std::size_t pieceBytes) {
  const ByteReading bytes = byteReading(start);
  const std::string encoding = forcedEncoding() == nullptr ? declaredEncoding(start) : "";
  auto reader = std::make_unique<InContext>(selection, sink, columns);
  Place fed{0, TextPosition()};  // how far reader has been fed, and the place there
  std::size_t from = bytes.searchable ? 0 : npos;  // where the next cut is looked for
  for (;;) {
    const std::string_view held = window.held();
    const std::size_t lookAt = from == npos            ? held.size()
                               : from > window.start() ? from - window.start()
                                                       : 0;
    const std::size_t cut = lookAt >= held.size() ? held.size() : findObjectCut(held, lookAt);
    const bool confirmed = cut + kObjectCutBytes <= held.size();
    if (confirmed && !followsMarkup(held, cut)) {
      // No objects follow, nor may expat's input be cut here: the reader
      // goes on a piece before it looks again.
      from = window.start() + cut + pieceBytes;
      continue;
    }
    // What is held goes to reader up to the cut; short of one, up to where a
    // read on one thread ends a part, the rest waiting for more.
    const std::size_t until = confirmed ? cut : partsEnd(window.start(), cut);
    const std::string_view before = held.substr(0, until);
    fed = {window.start() + until, after(fed.at, positionAfter(before, bytes.utf8))};
    if (!reader->feed(before, window.start())) return reader->end();
    window.passed(fed.offset);
    if (!confirmed) {
      window.drop(fed.offset);
      if (window.more()) continue;
      return reader->finish(window.held(), fed.offset, window);
    }
    const std::size_t objectsEnd = reader->objectsEnd();
    const bool objectsFollow =
        objectsEnd != npos && objectsEnd >= window.start() &&
        allSpace(held.substr(objectsEnd - window.start(), fed.offset - objectsEnd));
    window.drop(fed.offset);
    // Where no objects follow, the reader goes on a piece before it looks again.
    from = fed.offset + pieceBytes;
    if (!objectsFollow) continue;
    std::string primer = reader->primerHere(start);
    if (primer.empty()) continue;
    Place place = fed;
    from = ObjectRun(encoding, reader->separator(), bytes.utf8, selection, columns)
               .read(window, place, threads, pieceBytes, sink, columns);
    // The rest goes on in context from the piece that did not read whole.
    reader = std::make_unique<InContext>(std::move(primer), place.offset, place.at, bytes.utf8,
                                         selection, sink, columns);
    fed = place;
  }
}

}  // namespace

DataSetReadEnd readBatchesInPieces(std::string_view text, ClassSelection selection,
                                   DataSetBatchSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes,
                                   const PassedText& passed) {
  Window window(text, passed);
  const DataSetReadEnd end =
      readInPieces(window, text, selection, sink, columns, threads, pieceBytes);
  if (end.parsed) return end;
  // The read fed expat other parts than a read on one thread does, and for a
  // few errors expat words the message and column by where its input is cut:
  // the text is judged again as one thread reads it, handing out nothing.
  class Nothing final : public DataSetSink {
    void classEnded(ZtXMLElement&) override {}
    void rows(const DataSetBatch&) override {}
  } nothing;
  DataSetColumnsByClass unused;
  const DataSetReadEnd judged = parseDataSetText(text, selection, nothing, unused);
  return judged.parsed ? end : judged;
}

DataSetReadEnd readBatchesInPieces(std::istream& in, ClassSelection selection,
                                   DataSetBatchSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes) {
  // What the document's start says (its encoding, what precedes its root) is
  // kept from the stream's first bytes.
  Window window(in);
  window.more();
  const std::string start(window.held());
  return readInPieces(window, start, selection, sink, columns, threads, pieceBytes);
}

DataSetReadEnd readDataSetInPieces(const DataSetSource& source, ClassSelection selection,
                                   DataSetSink& sink, DataSetColumnsByClass& columns,
                                   unsigned threads, std::size_t pieceBytes) {
  RowsToSink rows(sink);
  if (source.in != nullptr) {
    return readBatchesInPieces(*source.in, selection, rows, columns, threads, pieceBytes);
  }
  const std::string_view text(source.text->data(), source.text->length());
  if (text.size() <= pieceBytes || !byteReading(text).searchable) {
    return readDataSet(source, selection, sink, columns);
  }
  return readBatchesInPieces(text, selection, rows, columns, threads, pieceBytes);
}

}  // namespace ztxml
