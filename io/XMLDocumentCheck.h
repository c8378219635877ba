// ztxml::checkDocument: whether a document held whole in memory is
// well-formed, with the verdict, message, line and column that
// ZtXMLParser(client, 0) gives for its text. The plain scanner (the form the
// library's writers produce) reads it first, about four times as fast as
// expat (150 MB of mixed markup: 0.19 s against 0.71 s; a 1 GB answer: 0.83 s
// against 3.95 s); where it gives up or finds a fault, expat reads the text
// again from its start and has the last word, the scan's time lost (a late
// give-up on those 150 MB: 0.88 s against 0.71 s). Keeps no state; any
// number of checks may run at once.
#ifndef ZTXML_IO_XMLDOCUMENTCHECK_H
#define ZTXML_IO_XMLDOCUMENTCHECK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

namespace ztxml {

// The outcome of a check: true when the document is well-formed.
struct DocumentCheck {
  bool wellFormed = true;
  RWEString errorMessage;         // ZtXMLParser::errorMessage()'s; empty when well-formed
  std::uint64_t errorLine = 0;    // from 1, as ZtXMLParser::errorLine(); 0 when well-formed
  std::uint64_t errorColumn = 0;  // from 1, as ZtXMLParser::errorColumn(); 0 when well-formed
  explicit operator bool() const { return wellFormed; }
};

// Told, every megabyte or so, the offset before which the check needs none of
// the document for now, and the document's size once it is through. When expat takes over from the
// scanner it reads from the start again, and passed(0) says so first; so a caller may give back
// only memory that comes back as it was when touched (pages of a file
// mapping, see MappedFile), never free it.
using CheckPassed = std::function<void(std::size_t offset)>;

// Checks document, which is the caller's and read in place (no copy of it is
// made). Under a forced "ZT_XML_ENCODING", and while "ZT_TRACE_XML_PARSE"
// traces every piece handed to the parser (level 2 and up), expat alone reads it. What passed
// throws stops the check and propagates; so does std::bad_alloc.
ZTXML_EXPORT DocumentCheck checkDocument(std::string_view document,
                                         const CheckPassed& passed = nullptr);

}  // namespace ztxml

#endif  // ZTXML_IO_XMLDOCUMENTCHECK_H
