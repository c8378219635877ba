// What a document's first bytes tell of how to read it: as expat reads it
// (UTF-8, UTF-16, the encodings its unknown-encoding handler carries), or
// converted to UTF-8 beforehand (UTF-32, EBCDIC, the encodings whose
// characters that handler cannot carry all of). The byte layout comes from a
// byte order mark or the bytes of "<?" in each of the layouts; the encoding
// from the XML declaration, read in that layout. Both readers that drive
// expat hold the first bytes here until they tell.
#ifndef ZTXML_IO_ZTXMLDOCUMENTSTART_P_H
#define ZTXML_IO_ZTXMLDOCUMENTSTART_P_H

#include <cstddef>
#include <string>
#include <string_view>

#include "ZtXMLIconvEncoding_p.h"
#include "ZtXMLTextRuns_p.h"

namespace ztxml {

struct DocumentStart {
  enum Verdict {
    UNDECIDED,  // more bytes may change the verdict
    NATIVE,     // as expat reads it
    CONVERT,    // converted to UTF-8 from source
    REFUSED     // no way to read it: refusal tells why
  };
  Verdict verdict;
  std::string source;   // CONVERT: iconv's name for the document's encoding
  std::string refusal;  // REFUSED: why, naming the encoding
  // NATIVE: how iconv reads the encoding declared, for expat's handler.
  IconvReading declared;
  bool splits = false;  // CONVERT: as IconvReading::splits
};

// Never more bytes than this are needed for a verdict: a declaration that
// does not end within them leaves the document to expat.
const std::size_t kDocumentStartBytes = 1024;

// Judges data[0, length), the document's first bytes so far, the whole
// document when isFinal; never UNDECIDED then or from kDocumentStartBytes on.
// Throws std::bad_alloc.
DocumentStart judgeDocumentStart(const char* data, std::size_t length, bool isFinal);

// What the XML declaration at the start of text (UTF-8, a byte order mark
// skipped) says of the document's encoding. A declaration is "<?xml" and
// white space: "<?xml:" or "<?xml-x" begins an instruction.
struct Declaration {
  enum State {
    NONE,     // text starts with no declaration
    UNENDED,  // text is or may become the start of one whose "?>" it lacks
    ENDED     // a whole declaration
  };
  State state;
  std::string encoding;  // ENDED: the name as spelled; empty when it names none
};
// Throws std::bad_alloc.
Declaration readDeclaration(std::string_view text);

// Holds a document's first bytes until judgeDocumentStart can tell how to
// read it, and one that expat reads as it is until there are two bytes:
// expat tells the encoding by the first two, from one alone it would take
// UTF-8. What it holds never grows past what the judge looks at.
class DocumentStartHold {
 public:
  // Whether the document's pieces still go to take().
  bool holding() const { return stage_ != PASSED; }
  // The encoding is forced: the bytes are not judged, only expat's two held.
  void skipJudging() { stage_ = HEAD; }
  // How the first two bytes spell ASCII (BYTES with fewer), once released.
  MarkupUnits units() const;

  // Takes the document's next piece, data[0, length), and answers 1 while it
  // holds it. Once the start is judged calls decide(const DocumentStart&)
  // (its 0 stops the parse, held bytes dropped, and is answered); once the
  // bytes are released calls feed(data, length, isFinal) on what was held,
  // then on the rest of the piece while feed does not answer 0, and answers
  // feed's last answer. Throws what decide and feed throw, std::bad_alloc.
  template <class Decide, class Feed>
  int take(const char* data, std::size_t length, bool isFinal, Decide&& decide, Feed&& feed) {
    const Step step = hold(data, length, isFinal);
    if (step.judged && !decide(start_)) {
      held_.clear();
      stage_ = PASSED;
      return 0;
    }
    if (!step.released) return 1;
    std::string held;
    held.swap(held_);
    if (held.empty()) return feed(data, length, isFinal);
    const int fed = feed(held.data(), held.size(), step.heldFinal);
    if (!fed || step.taken == length) return fed;
    return feed(data + step.taken, length - step.taken, isFinal);
  }

 private:
  enum Stage { JUDGING, HEAD, PASSED };
  struct Step {
    bool judged;        // the start was judged on this piece
    bool released;      // the bytes go on now
    std::size_t taken;  // of the piece, into what was held
    bool heldFinal;     // what was held ends the document
  };
  Step hold(const char* data, std::size_t length, bool isFinal);

  Stage stage_ = JUDGING;
  DocumentStart start_{DocumentStart::UNDECIDED, {}, {}, {}};
  std::string held_;
  unsigned char head_[2] = {0, 0};
  std::size_t headSize_ = 0;
};

}  // namespace ztxml

#endif  // ZTXML_IO_ZTXMLDOCUMENTSTART_P_H
