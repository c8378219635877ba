// An element that counts its own destruction, for tests of ownership.
#ifndef ZTXML_TESTS_IO_DELETION_PROBE_H
#define ZTXML_TESTS_IO_DELETION_PROBE_H

#include "dom/ZtXMLElement.h"

class DeletionProbe : public ZtXMLElement {
 public:
  explicit DeletionProbe(int& deleted) : ZtXMLElement(nullptr, "probe"), deleted_(deleted) {}
  ~DeletionProbe() override { ++deleted_; }

 private:
  int& deleted_;
};

#endif  // ZTXML_TESTS_IO_DELETION_PROBE_H
