// ztxml::scanPlainDocument: a reader of the plain form of a document, the form
// the library's own writers produce: UTF-8 or US-ASCII, no DOCTYPE; elements,
// attributes, CDATA sections, text, comments and processing instructions;
// references to the five predefined entities and character references.
// It checks every well-formedness rule that expat checks on such input and
// hands over the events that ZtXMLParser reports under TREE_READING, with the
// same text, but reads the bytes in place. It never takes a document that
// expat refuses: on any error, and on anything beyond the plain form, it gives
// up and names the rule, so that the caller lets expat read the document and
// report what expat reports. It holds no state between calls and may run on
// any number of threads at once.
#ifndef ZTXML_IO_ZTXMLPLAINSCANNER_P_H
#define ZTXML_IO_ZTXMLPLAINSCANNER_P_H

#include <cstddef>
#include <string_view>

namespace ztxml {

// Why a scan stopped short of the document's end; READ when it did not.
enum class PlainRule : unsigned char {
  READ,
  // Beyond the plain form: expat may still take the document.
  ENCODING,         // a byte order mark or UTF-16, an encoding other than UTF-8 or US-ASCII,
                    // a byte beyond ASCII under US-ASCII, an XML declaration of
                    // another shape than version, encoding and standalone
  DOCTYPE,          // a DOCTYPE or another "<!" declaration
  WIDE_NAME,        // a name with a character beyond ASCII
  ENTITY,           // a reference to an entity other than the five predefined
  PIECE_END,        // in a piece, an end tag of an element open before it
  MANY_ATTRIBUTES,  // more than 64 attributes in one start tag
  // Well-formedness: expat refuses the document.
  CHAR,              // bytes that are not UTF-8, or a character outside Char
  NAME,              // a name missing, or a character that cannot start or continue it
  TAG,               // a start or end tag of another shape: spaces, '=', quotes, '>'
  UNIQUE_ATTRIBUTE,  // a second attribute of one name in a start tag
  VALUE_LT,          // '<' in an attribute value
  REFERENCE,         // a reference of another shape than "&name;", "&#n;", "&#xh;"
  CHAR_REFERENCE,    // a character reference to a character outside Char
  CDATA_END,         // "]]>" in text
  COMMENT,           // "--" inside a comment
  PI_TARGET,         // a processing instruction named "xml" in any case, or
                     // its target not followed by white space or "?>"
  TAG_MATCH,         // an end tag that does not close the open element
  ONE_ROOT,          // no element, a second one, or text other than white
                     // space outside it
  UNFINISHED,        // the input ends inside markup or inside the root
};

// The rule's name as the tests and traces show it ("UNIQUE_ATTRIBUTE").
const char* plainRuleName(PlainRule rule);

// One attribute of a start tag: its name, and its value as expat hands it
// over (references replaced, white space normalized).
struct PlainAttribute {
  std::string_view name;
  std::string_view value;
};

// What a scan hands over, in document order. Every view is valid during the
// call only; it lies in the document unless a reference, a line end to
// normalize or a joined run is inside it.
class PlainScanClient {
 public:
  virtual void startElement(std::string_view name, const PlainAttribute* attributes,
                            std::size_t count) = 0;
  virtual void endElement(std::string_view name) = 0;
  // A run of character data as the trimming parser reports it: one between
  // markup, references and line ends, or one reference's text, trimmed of
  // blanks; never empty.
  virtual void text(std::string_view text) = 0;
  // A CDATA section's content, line ends made "\n".
  virtual void cdata(std::string_view content) = 0;

 protected:
  ~PlainScanClient() = default;
};

// A client that takes nothing: a scan that only checks.
class PlainUnheard : public PlainScanClient {
 public:
  void startElement(std::string_view, const PlainAttribute*, std::size_t) override {}
  void endElement(std::string_view) override {}
  void text(std::string_view) override {}
  void cdata(std::string_view) override {}
};

// Scans document as a whole. READ when it is well-formed and in the plain
// form, with every event handed to client; otherwise the rule that stopped the
// scan, after the events of the part before it. An exception thrown by client
// stops the scan and propagates.
PlainRule scanPlainDocument(std::string_view document, PlainScanClient& client);

// Scans piece as a run of an element's content in a UTF-8 document (no
// declaration of another encoding; the element and those around it open
// before it): READ when it is content in the plain form that closes every
// element it opens, with every event handed to client; otherwise as above.
PlainRule scanPlainPiece(std::string_view piece, PlainScanClient& client);

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLPLAINSCANNER_P_H
