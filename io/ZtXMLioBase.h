// ZtXMLioBase: base of the XML readers/writers. It holds the document to write
// (or the document last read) and the message of the last failed parse; the
// document is never owned through this pointer, so the destructor leaves it
// alone. The virtual operations are the targets of the nodes' output (double
// dispatch); the versions here are fallbacks that report an internal error on
// std::cerr under ZtOutputStreamLock::_ostream_lock. Used by one thread at a time.
#ifndef ZTXML_IO_ZTXMLIOBASE_H
#define ZTXML_IO_ZTXMLIOBASE_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"

class ZtXMLCharacterData;
class ZtXMLComment;
class ZtXMLDocument;
class ZtXMLElement;
class ZtXMLNode;
class ZtXMLProcessingInstruction;
class ZtXMLText;

class ZTXML_EXPORT ZtXMLioBase {
 public:
  // Holds document (may be null) without taking it; empty error message.
  explicit ZtXMLioBase(ZtXMLDocument* document);
  // Leaves the document alone.
  virtual ~ZtXMLioBase();
  ZtXMLioBase(const ZtXMLioBase&) = delete;
  ZtXMLioBase& operator=(const ZtXMLioBase&) = delete;

  // Fallback: the error message becomes "internal - No parse method defined"; 0.
  virtual int parse(const RWEString& text);
  // Fallback: reports the call and returns "<internal output error/>\n".
  virtual RWEString output();
  // Fallbacks: report the call with the node's class identifier; write nothing.
  virtual void outputNode(const ZtXMLNode* node, int depth);
  virtual void outputNode(const ZtXMLElement* element, int depth);
  virtual void outputNode(const ZtXMLCharacterData* data, int depth);
  virtual void outputNode(const ZtXMLText* text, int depth);
  virtual void outputNode(const ZtXMLComment* comment, int depth);
  virtual void outputNode(const ZtXMLProcessingInstruction* instruction, int depth);

  // The document pointer, or null; ownership does not change.
  ZtXMLDocument* document() const { return document_; }
  // Replaces the document pointer; the previous document is not destroyed.
  void document(ZtXMLDocument* document);
  // A copy of the message of the last failed parse (empty until one fails).
  RWEString errorMessage() const { return errorMessage_; }

 protected:
  // Points at a document that this object made itself and may destroy later.
  void holdOwnDocument(ZtXMLDocument* document);
  // True while the document pointer is one given to holdOwnDocument.
  bool holdsOwnDocument() const { return ownDocument_; }
  void setErrorMessage(const RWEString& message) { errorMessage_ = message; }

 private:
  ZtXMLDocument* document_;
  RWEString errorMessage_;
  bool ownDocument_;
};

#endif  // ZTXML_IO_ZTXMLIOBASE_H
