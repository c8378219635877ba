// What the library's own readers use of ZtXMLParser beyond its public
// interface: the loop that feeds it a stream, with the way a piece is read
// left to the reader.
#ifndef ZTXML_IO_ZTXMLPARSER_P_H
#define ZTXML_IO_ZTXMLPARSER_P_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <string_view>

#include "../foundation/ZtEnvironment.h"

class ZtXMLParser;

namespace ztxml {

// Reads the next piece of a stream into piece, at most room bytes; answers
// how many, 0 or less at the stream's end. When the stream's buffer fails, it
// leaves the stream bad, and lets out the buffer's exception if there is one.
using ReadPiece = std::function<std::streamsize(char* piece, std::size_t room)>;

// The switch "ZT_TRACE_XML_PARSE" (read at load), which the parser and the
// readers over it trace by; read only after start-up.
extern const ZtEnvironment kParseTrace;
inline int parseTraceLevel() { return kParseTrace.level(); }

// in.read() of at most room bytes into piece; answers how many. Lets out
// what in's buffer throws (in then bad), whatever in.exceptions() asks.
std::streamsize readStreamPiece(std::istream& in, char* piece, std::size_t room);

// Why a stream could not be read after bytesRead bytes: "read error after
// byte N: " and the cause, thrown's (what its buffer threw) or the stream's.
std::string readErrorMessage(std::uint64_t bytesRead, const std::exception* thrown);

// Stops parser for good: its stream could not be read, as message says
// (readFailed() then true).
void failReading(ZtXMLParser& parser, const std::string& message);

// Reads in as ZtXMLParser::parse(in, pieceBytes) reads it: a buffer's
// exception is kept as the cause of the read error. Refers to in.
ReadPiece streamPieces(std::istream& in);

// Feeds a parser one piece of a stream at a time, for readers that pull:
// each next() reads a piece into a buffer of pieceBytes and parses it, or at
// the stream's end parses the final piece. Refers to in, which must outlive it.
class StreamFeed {
 public:
  // Feeds the parser a piece (isFinal 1 for the last); its parse() result.
  using Parse = std::function<int(std::string_view piece, int isFinal)>;
  // Stops the parser for good: the stream could not be read, and message
  // ("read error after byte N: " and the cause) says why.
  using Fail = std::function<void(const std::string& message)>;
  StreamFeed(Parse parse, Fail fail, std::istream& in, std::size_t pieceBytes, ReadPiece readPiece);
  // Feeding parser, which must outlive the feed (its readFailed() then tells
  // a read error).
  StreamFeed(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes, ReadPiece readPiece);
  // The result of the parse, 0 when in went bad (after fail). What readPiece
  // or the parser throws propagates.
  int next();
  // False once the final piece was parsed or a piece failed.
  bool more() const { return more_; }

 private:
  int failed(const std::exception* thrown);

  const Parse parse_;
  const Fail fail_;
  std::istream& in_;
  const std::size_t pieceBytes_;
  const ReadPiece readPiece_;
  const std::unique_ptr<char[]> piece_;
  std::uint64_t bytesRead_ = 0;
  bool more_ = true;
};

// Feeds parser the pieces that readPiece reads from in into a buffer of
// pieceBytes, then the final piece; the result of the last parse() call. When
// keepReading (if given) answers false before a piece, stops there with 1
// and no final piece. When in goes bad, stops with 0 and the parser's
// readFailed() true. What else readPiece or the parser throws propagates.
int parsePieces(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                const ReadPiece& readPiece, const std::function<bool()>& keepReading = nullptr);

// ZtXMLParser::parse(in, pieceBytes), with keepReading (if given) asked as
// above: the formatter stops reading once its output fails.
int parseStream(ZtXMLParser& parser, std::istream& in, std::size_t pieceBytes,
                const std::function<bool()>& keepReading);

// During a callback: the bytes of the markup being reported as the input
// spells them (empty where expat keeps no context of its input), and the
// offset just past them, counted from the first byte the parser was fed.
// Readers of a document in pieces find with these where a piece may start.
std::string_view currentMarkup(const ZtXMLParser& parser);
std::uint64_t currentMarkupEnd(const ZtXMLParser& parser);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPARSER_P_H
