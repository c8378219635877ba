// An element that counts its own destruction, for tests of ownership.
#ifndef ZTXML_TESTS_IO_DELETIONPROBE_H
#define ZTXML_TESTS_IO_DELETIONPROBE_H

#include "dom/ZtXMLElement.h"

class DeletionProbe : public ZtXMLElement {
 public:
  explicit DeletionProbe(int& deleted) : ZtXMLElement(nullptr, "probe"), deleted_(deleted) {}
  ~DeletionProbe() override { ++deleted_; }

 private:
  int& deleted_;
};

#endif  // ZTXML_TESTS_IO_DELETIONPROBE_H
