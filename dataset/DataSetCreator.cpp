#include "DataSetCreator.h"

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../foundation/DataBuffer.h"
#include "../foundation/IntParameterNotify.h"
#include "../foundation/ParameterUser.h"
#include "../foundation/ZtException.h"
#include "../foundation/ZtTraceStatic.h"
#include "../io/ZtXMLio.h"
#include "DataSetFormat.h"

namespace format = ztxml::dataset;

namespace {

// The "Trace.All" switch. Creators in any thread read it while setParameter
// may change it in another, so they read an atomic copy; the binding writes
// the plain variable, and tells the copier, under its own lock.
std::atomic<int> traceAll{0};
int traceAllBound = 0;

class TraceAllCopier : public ParameterUser {
 public:
  void parameterChanged(const char*) override { traceAll.store(traceAllBound); }
};

TraceAllCopier traceAllCopier;
const IntParameterNotify traceAllWatcher(traceAllBound, "Trace.All", nullptr, nullptr,
                                         &traceAllCopier);

const std::size_t kDocumentCapacity = 4096;

// The first count rows of one class in the data section.
struct Block {
  const DataSetClass* rows;
  int count;
};

// About the bytes a block takes: the rows' strings and the markup around them.
std::size_t blockSize(const Block& block) {
  const std::size_t name = block.rows->className().length();
  std::size_t size = 64 + name;
  for (int i = 0; i < block.count && i < block.rows->rowCount(); ++i) {
    const DataSetObject& r = block.rows->row(i);
    size += 96 + name + r.id.length() + r.parent.length() + r.data.length();
  }
  return size;
}

void traceAddress(const char* function, const char* format, const void* address) {
  char message[64];
  std::snprintf(message, sizeof message, format, reinterpret_cast<std::uintptr_t>(address));
  ZtTraceStatic::output(function, message);
}

// separator, unless reading a document changes or refuses it: XML carries no
// control byte but tab and line feed, and reading turns a carriage return
// into a line feed, so the rows it separates would read back merged.
char readableSeparator(char separator, const char* operation) {
  const unsigned char byte = static_cast<unsigned char>(separator);
  if (byte >= 0x20 || byte == '\t' || byte == '\n') return separator;
  char complaint[96];
  std::snprintf(complaint, sizeof complaint,
                "DataSetCreator::%s - separator 0x%02X does not read back", operation, byte);
  throw ZtException(RWCString(complaint));
}

}  // namespace

DataSetCreator::DataSetCreator(char separator, DataContent::Content content, bool specialMembers)
    : defaultClassName_("Table"),
      separator_(readableSeparator(separator, "DataSetCreator")),
      content_(content),
      completion_(mutex()),
      specialMembers_(specialMembers) {}

DataSetCreator::~DataSetCreator() { clearAndDestroy(); }

void DataSetCreator::setSeparator(char separator) {
  separator_ = readableSeparator(separator, "setSeparator");
}

void DataSetCreator::setContent(DataContent::Content content) { content_ = content; }

DataContent::Content DataSetCreator::getContent() const { return content_; }

void DataSetCreator::setSpecialMembers(bool specialMembers) { specialMembers_ = specialMembers; }

bool DataSetCreator::getSpecialMembers() const { return specialMembers_; }

void DataSetCreator::setDefaultClassName(const RWEString& name) {
  defaultClassName_ = name;
  takenNumbers_.clear();  // they were taken under the old name
}

const RWTime& DataSetCreator::validTime() const { return validTime_; }

void DataSetCreator::setValidTime(RWTime time) { validTime_ = time; }

DataSetClass* DataSetCreator::newClass(RWEString name) {
  if (name.isNull()) {
    name = defaultClassName_;
    if (classCount() > 0) {
      // The count alone can repeat a name already given ("Table1" then an
      // unnamed class), and readers would merge the two classes.
      name.appendFormat(RWEString::formatInt, firstFreeNumber(classCount()));
    }
  }
  return adopt(std::unique_ptr<DataSetClass>(new DataSetClass(name, separator_)));
}

DataSetClass* DataSetCreator::newClass(const DataSetClass& model) {
  return adopt(std::unique_ptr<DataSetClass>(new DataSetClass(model)));
}

DataSetClass* DataSetCreator::adopt(std::unique_ptr<DataSetClass> created) {
  classes_.append(created.get());
  firstByName_.emplace(created->className().std(), created.get());  // keeps an earlier one
  return created.release();
}

// The first number from from on whose default name no class has. Numbers
// found taken remember where the search went on, so default names given one
// after the other cost no walk over all the taken ones again (16,000 classes
// named Table16000 to Table32000 and then 16,000 unnamed ones would each
// walk 16,000 names).
int DataSetCreator::firstFreeNumber(int from) {
  std::vector<int> passed;
  int number = from;
  for (;;) {
    const auto known = takenNumbers_.find(number);
    if (known != takenNumbers_.end()) {
      passed.push_back(number);
      number = known->second;
      continue;
    }
    RWEString candidate = defaultClassName_;
    candidate.appendFormat(RWEString::formatInt, number);
    if (lookUp(candidate) == nullptr) break;
    passed.push_back(number++);
  }
  for (int taken : passed) takenNumbers_[taken] = number;
  return number;
}

const DataSetClass* DataSetCreator::lookUp(const RWEString& name) const {
  const auto found = firstByName_.find(name.std());
  return found != firstByName_.end() ? found->second : nullptr;
}

DataSetClass* DataSetCreator::findClass(RWEString name) {
  return const_cast<DataSetClass*>(lookUp(name));
}

DataSetClass* DataSetCreator::findOrCreateClass(RWEString name) {
  DataSetClass* found = findClass(name);
  return found != nullptr ? found : newClass(name);
}

int DataSetCreator::classCount() const { return static_cast<int>(classes_.entries()); }

DataSetClass* DataSetCreator::dataSetClass(int i) {
  return classes_.at(static_cast<std::size_t>(i));
}

const DataSetClass* DataSetCreator::dataSetClass(int i) const {
  return classes_.at(static_cast<std::size_t>(i));
}

int DataSetCreator::objectCount() const {
  int count = 0;
  for (std::size_t i = 0; i < classes_.entries(); ++i) count += classes_.at(i)->rowCount();
  return count;
}

bool DataSetCreator::isNull() const { return objectCount() == 0; }

void DataSetCreator::recordUsedPackage(const RWEString& package) {
  if (!packagesUsed_.isNull()) packagesUsed_ += separator_;
  packagesUsed_.append(format::storedField(package, separator_));
}

void DataSetCreator::clearAndDestroy() {
  packagesUsed_ = RWEString();
  classes_.clearAndDestroy();
  firstByName_.clear();
  takenNumbers_.clear();
}

void DataSetCreator::setCompleted() {
  if (traceAll != 0) {
    traceAddress("DataSetCreator::setCompleted()", "setting completed (0x%" PRIxPTR ")", this);
  }
  RWMutexLock::LockGuard lock(mutex());
  completed_ = 1;
  completion_.signalAll();
}

void DataSetCreator::awaitCompletion() const {
  RWMutexLock::LockGuard lock(mutex());
  if (completed_ != 0) return;
  while (completed_ == 0) {
    if (traceAll != 0) {
      traceAddress("DataSetCreator::awaitCompletion()", "not complete - waiting (0x%" PRIxPTR ")",
                   this);
    }
    completion_.wait();
  }
  if (traceAll != 0) ZtTraceStatic::output("DataSetCreator::awaitCompletion()", "complete");
}

void DataSetCreator::appendStart(DataBuffer& out, const DataSetClass* discarded) const {
  out.append("<DATASET Version=\"1.0\" Separator=\"");
  // The separator is escaped like any attribute value so that a '"', '&' or
  // '<' leaves the document readable.
  ZtXMLio::appendXMLAttributeString(out, RWEString(&separator_, 1));
  out.append("\">\n");
  if ((content_ & DataContent::SCHEMA) != 0) {
    out.append("<SCHEMA>\n");
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      out.append(ZtXMLio::writeToString(&classes_.at(i)->classObject()));
    }
    if (discarded != nullptr) out.append(ZtXMLio::writeToString(&discarded->classObject()));
    ZtXMLElement packages(nullptr, format::kPackagesUsed);
    packages.appendCharacterData(packagesUsed_);
    out.append(ZtXMLio::writeToString(&packages));
    out.append("</SCHEMA>\n");
  }
  if ((content_ & DataContent::DATA) != 0) out.append("<DATA>\n");
}

void DataSetCreator::appendEnd(DataBuffer& out) const {
  if ((content_ & DataContent::DATA) != 0) out.append(" </DATA>\n");
  out.append("</DATASET>\n");
}

RWEString DataSetCreator::generateDataStart() const {
  DataBuffer out(kDocumentCapacity);
  appendStart(out, nullptr);
  return out.release();
}

RWEString DataSetCreator::generateDataEnd() const {
  DataBuffer out(64);
  appendEnd(out);
  return out.release();
}

RWEString DataSetCreator::generateData(int maxObjects) const {
  const bool withData = (content_ & DataContent::DATA) != 0;
  const int objects = objectCount();
  std::unique_ptr<DataSetClass> discarded;
  if (withData && maxObjects > 0 && objects > maxObjects) {
    discarded.reset(new DataSetClass(format::kDiscardedClass, separator_));
    discarded->addAttributeDef(format::kDiscardedCountMember, DataSetClass::INT);
    discarded->startNewRow("1");
    discarded->addData(RWEString(objects - maxObjects, RWEString::formatInt));
  }

  // The OBJECT blocks of the data section: every row, or the truncation class
  // and then the classes' rows until the budget is spent.
  std::vector<Block> blocks;
  if (discarded) {
    blocks.push_back({discarded.get(), discarded->rowCount()});
    int budget = maxObjects;
    for (std::size_t i = 0; i < classes_.entries() && budget > 0; ++i) {
      const DataSetClass* c = classes_.at(i);
      const int n = c->rowCount() < budget ? c->rowCount() : budget;
      blocks.push_back({c, n});
      budget -= n;
    }
  } else if (withData) {
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      blocks.push_back({classes_.at(i), classes_.at(i)->rowCount()});
    }
  }

  // Sized once, so that a large data set is not copied each time the buffer grows.
  std::size_t capacity = kDocumentCapacity;
  for (const Block& block : blocks) capacity += blockSize(block);
  DataBuffer out(capacity);
  appendStart(out, discarded.get());
  for (const Block& block : blocks) {
    block.rows->generateRowStrings(out, specialMembers_ ? 1 : 0, block.count);
  }
  appendEnd(out);
  return out.release();
}

ZtXMLElement* DataSetCreator::generateElement() const {
  std::unique_ptr<ZtXMLElement> dataset(new ZtXMLElement(nullptr, format::kDataSet));
  dataset->setAttribute(format::kSeparatorAttr, RWEString(&separator_, 1), 0);
  if ((content_ & DataContent::SCHEMA) != 0) {
    ZtXMLElement* schema = dataset->appendElement(format::kSchema);
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      std::unique_ptr<ZtXMLElement> copy(classes_.at(i)->classObjectCopy());
      schema->appendChild(copy.get());
      copy.release();
    }
  }
  if ((content_ & DataContent::DATA) != 0) {
    ZtXMLElement* data = dataset->appendElement(format::kData);
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      classes_.at(i)->generateRowObjects(*data, specialMembers_ ? 1 : 0);
    }
  }
  return dataset.release();
}
