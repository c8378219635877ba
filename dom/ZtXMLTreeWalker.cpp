/*
 * Starts the walk before the root; the first next() enters it.
 */
#include "ZtXMLTreeWalker.h"

#include "ZtXMLElement.h"

ZtXMLTreeWalker::ZtXMLTreeWalker(const ZtXMLNode& root)
    : node_(&root),
      element_(nullptr),
      depth_(0),
      leaving_(false),
      descend_(false),
      started_(false) {}
