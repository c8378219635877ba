// ZtXMLProcessingInstruction: a processing instruction child, kept by the
// reader that keeps a document as written and written back as "<?" target,
// a blank and data "?>" (no blank when data is empty). Both strings are held
// as is; the writer keeps a "?>" in the data from ending the instruction. The
// parent link is not owning. Used by one thread at a time.
#ifndef ZTXML_DOM_ZTXMLPROCESSINGINSTRUCTION_H
#define ZTXML_DOM_ZTXMLPROCESSINGINSTRUCTION_H

#include "../foundation/RWEString.h"
#include "../foundation/ZtxmlExport.h"
#include "ZtXMLNode.h"

class ZTXML_EXPORT ZtXMLProcessingInstruction : public ZtXMLNode {
 public:
  // Parent link, target (name) and data (text) as given; the node is not put into parent's
  // child list (ZtXMLElement::appendChild does that).
  ZtXMLProcessingInstruction(ZtXMLNode* parent, const RWEString& name, const RWEString& text);
  ZtXMLProcessingInstruction();
  // Copies target and data; the copy's parent link is null.
  ZtXMLProcessingInstruction(const ZtXMLProcessingInstruction& other);
  // Takes other's target and data; this node keeps its own parent link and place.
  ZtXMLProcessingInstruction& operator=(const ZtXMLProcessingInstruction& other);
  ~ZtXMLProcessingInstruction() override;

  static RWClassID classIsA();
  RWClassID isA() const override;
  // A new empty instruction / a copy of this one; the caller owns it.
  RWCollectable* newSpecies() const override;
  RWCollectable* copy() const override;
  ZtXMLProcessingInstruction* self() override;
  const ZtXMLProcessingInstruction* self() const override;

  void output(ZtXMLioBase& io, int depth) override;
  NodeType getNodeType() const override;  // PROCESSING_INSTRUCTION_NODE
  // 1 when other is an instruction with the same target and data bytes.
  int deepCompare(const ZtXMLNode& other) const override;
  // Case-sensitive hash of target and data; an instruction whose target and
  // data trade places hashes differently.
  unsigned getHashValue() const override;

  static const RWClassID myAtom = 262;

  RWEString target;
  RWEString data;  // without the blanks after the target
};

// Registers ZtXMLProcessingInstruction (262, "ZtXMLProcessingInstruction") with
// the object factory for as long as it lives; one instance is built at load.
class ZTXML_EXPORT RWInitCtorZtXMLProcessingInstruction {
 public:
  RWInitCtorZtXMLProcessingInstruction();
  ~RWInitCtorZtXMLProcessingInstruction();
  RWInitCtorZtXMLProcessingInstruction(const RWInitCtorZtXMLProcessingInstruction&) = delete;
  RWInitCtorZtXMLProcessingInstruction& operator=(const RWInitCtorZtXMLProcessingInstruction&) =
      delete;
};

// Factory creation function: a new empty instruction; the caller owns it.
ZTXML_EXPORT RWCollectable* rwCreateZtXMLProcessingInstruction();
// Restore from an object stream: an instruction, or null for a null reference
// or an object of another class (which is deleted).
ZTXML_EXPORT RWvistream& operator>>(RWvistream& s, ZtXMLProcessingInstruction*& p);
ZTXML_EXPORT RWFile& operator>>(RWFile& f, ZtXMLProcessingInstruction*& p);

#endif  // ZTXML_DOM_ZTXMLPROCESSINGINSTRUCTION_H
