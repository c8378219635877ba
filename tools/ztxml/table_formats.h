// How ztxml table writes one row in each of its layouts. A field comes as
// the producer gave it (the separator's stand-in restored).
#ifndef ZTXML_TOOLS_TABLE_FORMATS_H
#define ZTXML_TOOLS_TABLE_FORMATS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"

// The field with line breaks and tabs escaped (\n, \r, \t), which would
// break the alignment.
std::string visibleField(std::string_view value);

// cells padded to widths (one per column, at least as many as cells), two
// blanks between columns, no blanks at the line's end; then a line feed.
void writeAlignedLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                      PieceOutput& out);

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break.
void writeCsvField(std::string_view value, PieceOutput& out);

// A JSON string holding value. Bytes that start no UTF-8 character are
// taken as ISO-8859-1, as the library hands text on under ZT_XML_ENCODING.
void writeJsonString(std::string_view value, PieceOutput& out);

// Whether text is a number as JSON writes one (-12, 3.5, 1e-9).
bool isJsonNumber(std::string_view text);

#endif  // ZTXML_TOOLS_TABLE_FORMATS_H
