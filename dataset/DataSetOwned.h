// Owning forms of the data set operations that return a new tree as a raw
// pointer: the tree comes back in a std::unique_ptr. Same results and threading
// as the operations they call.
#ifndef ZTXML_DATASET_DATASETOWNED_H
#define ZTXML_DATASET_DATASETOWNED_H

#include <memory>

#include "../dom/ZtXMLElement.h"
#include "DataSetClass.h"
#include "DataSetCreator.h"

namespace ztxml {

// DataSetCreator::generateElement: the DATASET document as a new tree.
inline std::unique_ptr<ZtXMLElement> generateElement(const DataSetCreator& creator) {
  return std::unique_ptr<ZtXMLElement>(creator.generateElement());
}

// DataSetClass::classObjectCopy: a deep copy of the class's schema element.
inline std::unique_ptr<ZtXMLElement> classObjectCopy(const DataSetClass& dataSetClass) {
  return std::unique_ptr<ZtXMLElement>(dataSetClass.classObjectCopy());
}

}  // namespace ztxml

#endif  // ZTXML_DATASET_DATASETOWNED_H
