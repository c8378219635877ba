// ztxml::DataSetCore: the answer core that every reader of DATASET answers
// reads through (the cursor, the row reader, the streamed tables). It parses
// an answer by the rules of DataSetParts_p.h and puts its rows, in document
// order, into batches (DataSetBatch_p.h) that a reader takes on any thread
// while the core goes on. Rows read through expat hold copies of their bytes;
// rows the plain scanner reads (scanWhole, readPiece) refer to the input in
// place wherever their bytes lie there as they are.
// A core reads either a whole document from its start, or one piece of the
// content of a DATA element (cut before an OBJECT start tag) with the
// separator and the classes' columns known from before the piece: several
// such cores, one per piece, read one answer on several threads.
// A core is used by one thread at a time.
#ifndef ZTXML_RESULT_DATASETCORE_P_H
#define ZTXML_RESULT_DATASETCORE_P_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../foundation/ZtxmlExport.h"
#include "../io/ZtXMLPositions_p.h"
#include "DataSetBatch_p.h"
#include "DataSetEvents_p.h"
#include "DataSetParts_p.h"

class ZtXMLElement;

namespace ztxml {

// How many bytes of a stream a core reads at a time.
constexpr std::size_t kStreamPiece = 64 * 1024;

// What a reader hears of the schema while a whole document is read.
class DataSetSchemaSink {
 public:
  // A CLASS of a selected class has ended and its columns are about to be
  // added: rows holds the rows read before it that were not taken yet; take
  // them now (clear it) to see them with the columns they were read with.
  virtual void rowsBeforeSchema(DataSetBatch& rows) = 0;
  // Then the CLASS with its child elements (their attributes, none of their
  // content); the element is the core's and is gone after the call.
  virtual void classEnded(ZtXMLElement& classElement) = 0;

 protected:
  ~DataSetSchemaSink() = default;
};

// Where a piece starts: inside the content of a DATA element.
struct DataSetPieceStart {
  // The encoding the document declares, "" when it declares none. Only
  // encodings that spell ASCII as single bytes can be read in pieces.
  std::string encoding;
  // The Separator of the DATASET around the DATA, as a whole-document read
  // reports it (DataSetBatchRow::separator), "" when it announces none.
  std::string separator;
  // Where the piece's first byte lies in the document, from 1, as the
  // parser counts lines and columns (DataSetReadEnd).
  std::uint64_t line = 1;
  std::uint64_t column = 1;
};

class ZTXML_EXPORT DataSetCore {
 public:
  // Reads a whole document. The rows of the classes selection takes are
  // read; columns gains each such CLASS's columns as it ends; schema (when
  // given) hears of each. selection, columns and schema must outlive the core.
  DataSetCore(ClassSelection selection, DataSetColumnsByClass& columns,
              DataSetSchemaSink* schema = nullptr);
  // Reads one piece that starts as start says; columns holds the classes met
  // before the piece and is only read (several cores may share it). A CLASS
  // inside the piece is not a schema and adds nothing.
  DataSetCore(ClassSelection selection, const DataSetColumnsByClass& columns,
              const DataSetPieceStart& start);
  // Goes on with a document in context, as the whole-document form: primer
  // (the document's bytes before its root and the start tags open at a cut
  // between its objects) is read first, and what follows it lies from start
  // on, primer ending at primerEnd as the parser counts.
  DataSetCore(ClassSelection selection, DataSetColumnsByClass& columns, DataSetSchemaSink* schema,
              std::string_view primer, TextPosition primerEnd, TextPosition start);
  ~DataSetCore();
  DataSetCore(const DataSetCore&) = delete;
  DataSetCore& operator=(const DataSetCore&) = delete;

  // Parses the next bytes of the document (isFinal: the last ones; a piece
  // never has them, see endPiece) and adds to into the rows they complete.
  // False once the document fails (end() then says why); rows before the
  // failure are added first. An exception from a sink, or std::bad_alloc,
  // propagates and leaves the core taking no more input.
  bool read(std::string_view bytes, bool isFinal, DataSetBatch& into);
  // The same with the next piece (64 KiB) of in, or at in's end the final
  // piece. A stream that cannot be read fails as ZtXMLParser::readFailed()
  // says (line and column 0).
  bool read(std::istream& in, DataSetBatch& into);
  // True after the final bytes or a failure: the core takes no more input.
  bool done() const;
  // Stops the read for good: its stream could not be read, as message
  // (readErrorMessage() of ZtXMLParser_p.h) says; line and column 0.
  void failReading(const std::string& message);

  // Ends a piece after its bytes: true when it ended in the DATA content
  // with nothing left open (no element, comment, CDATA section, processing
  // instruction or tag), so that its rows are those a whole-document read
  // finds there. False when the piece failed (end() says how, with lines
  // and columns of the document) or ended elsewhere (end() then parsed,
  // and the piece must be read with the text around it). A piece's own
  // verdict is the document's only when the piece before it ended clean.
  bool endPiece(DataSetBatch& into);

  // Reads a whole document at once through the plain scanner, handing
  // takeRows the rows each time they fill a few thousand (into holds the
  // last): true when the scanner read it to its end, with the rows and
  // verdict that expat's read gives; false, with nothing read, when the
  // scanner gives it up, the core has been fed already, or it reads a piece.
  // The rows refer to document, which must outlive them.
  // An exception from takeRows or a sink propagates as from read().
  using TakeRows = std::function<void(DataSetBatch&)>;
  bool scanWhole(std::string_view document, DataSetBatch& into, const TakeRows& takeRows);
  // Reads the whole of a piece and ends it: endPiece's verdict, with the
  // rows into into. The plain scanner reads it where it can, expat elsewhere;
  // the rows refer to piece, which must outlive them (or into must hold it).
  bool readPiece(std::string_view piece, DataSetBatch& into);
  // Whether the plain scanner read the piece readPiece() read: its content
  // then closes every element it opens, the DATA element around it never.
  bool pieceScanned() const;

  // How the read ended so far: parsed while nothing failed.
  DataSetReadEnd end() const;

  // For reading in pieces, in a whole-document core: from now on the core
  // keeps where its objects may be cut.
  void followPlaces();
  // While the innermost open element is a DATA element: where in the core's
  // input (counted from its first byte, primer included) that element's start
  // tag or last child element ended; else kNowhere.
  static constexpr std::uint64_t kNowhere = ~std::uint64_t{0};
  std::uint64_t objectsEnd() const;
  // The start tags of the open root, DATASET and DATA elements as the input
  // spells them, outermost first, while every open element is one of those;
  // and where in the input the root's start tag begins.
  const std::vector<std::string>& openTags() const;
  std::uint64_t rootStart() const;
  // The Separator the innermost open DATASET announces, "" for none.
  std::string_view separator() const;

 private:
  class Events;
  std::unique_ptr<Events> events_;
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_DATASETCORE_P_H
