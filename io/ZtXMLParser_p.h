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
#include <string_view>

class ZtXMLParser;

namespace ztxml {

// Reads the next piece of a stream into piece, at most room bytes; answers
// how many, 0 or less at the stream's end. When the stream's buffer fails, it
// leaves the stream bad, and lets out the buffer's exception if there is one.
using ReadPiece = std::function<std::streamsize(char* piece, std::size_t room)>;

// in.read() of at most room bytes into piece; answers how many. Lets out
// what in's buffer throws (in then bad), whatever in.exceptions() asks.
std::streamsize readStreamPiece(std::istream& in, char* piece, std::size_t room);

// Stops parser for good because in could not be read after bytesRead bytes,
// thrown being what its buffer threw (null when it threw nothing); 0.
int failReading(ZtXMLParser& parser, std::uint64_t bytesRead, const std::exception* thrown);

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
