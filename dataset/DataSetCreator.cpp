#include "DataSetCreator.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "../dom/ZtXMLElement.h"
#include "../foundation/DataBuffer.h"
#include "../foundation/IntParameterNotify.h"
#include "../foundation/ZtException.h"
#include "../foundation/ZtTraceStatic.h"
#include "../io/ZtXMLio.h"

namespace {

int traceAll = 0;
const IntParameterNotify traceAllWatcher(traceAll, "Trace.All", nullptr, nullptr, nullptr);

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

void DataSetCreator::setDefaultClassName(const RWEString& name) { defaultClassName_ = name; }

const RWTime& DataSetCreator::validTime() const { return validTime_; }

void DataSetCreator::setValidTime(RWTime time) { validTime_ = time; }

DataSetClass* DataSetCreator::newClass(RWEString name) {
  if (name.isNull()) {
    int number = classCount();
    name = defaultClassName_;
    if (number > 0) {
      // The count alone can repeat a name already given ("Table1" then an
      // unnamed class), and readers would merge the two classes.
      RWEString candidate;
      do {
        candidate = defaultClassName_;
        candidate.appendFormat(RWEString::formatInt, number++);
      } while (lookUp(candidate) != nullptr);
      name = candidate;
    }
  }
  std::unique_ptr<DataSetClass> created(new DataSetClass(name, separator_));
  classes_.append(created.get());
  return created.release();
}

DataSetClass* DataSetCreator::newClass(const DataSetClass& model) {
  std::unique_ptr<DataSetClass> created(new DataSetClass(model));
  classes_.append(created.get());
  return created.release();
}

const DataSetClass* DataSetCreator::lookUp(const RWEString& name) const {
  for (std::size_t i = 0; i < classes_.entries(); ++i) {
    if (classes_.at(i)->className() == name) return classes_.at(i);
  }
  return nullptr;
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
  packagesUsed_.append(package.transpose(separator_, '\x7f'));
}

void DataSetCreator::clearAndDestroy() {
  packagesUsed_ = RWEString();
  classes_.clearAndDestroy();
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

RWEString DataSetCreator::generateData(int maxObjects) const {
  const bool withData = (content_ & DataContent::DATA) != 0;
  const int objects = objectCount();
  std::unique_ptr<DataSetClass> discarded;
  if (withData && maxObjects > 0 && objects > maxObjects) {
    discarded.reset(new DataSetClass("Discarded_DataSet_Objects", separator_));
    discarded->addAttributeDef("Count", DataSetClass::INT);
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
    if (discarded) out.append(ZtXMLio::writeToString(&discarded->classObject()));
    ZtXMLElement packages(nullptr, "PACKAGES_USED");
    packages.appendCharacterData(packagesUsed_);
    out.append(ZtXMLio::writeToString(&packages));
    out.append("</SCHEMA>\n");
  }

  if (withData) {
    out.append("<DATA>\n");
    for (const Block& block : blocks) {
      block.rows->generateRowStrings(out, specialMembers_ ? 1 : 0, block.count);
    }
    out.append(" </DATA>\n");
  }
  out.append("</DATASET>\n");
  return out.release();
}

ZtXMLElement* DataSetCreator::generateElement() const {
  std::unique_ptr<ZtXMLElement> dataset(new ZtXMLElement(nullptr, "DATASET"));
  dataset->setAttribute("Separator", RWEString(&separator_, 1), 0);
  if ((content_ & DataContent::SCHEMA) != 0) {
    ZtXMLElement* schema = dataset->appendElement("SCHEMA");
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      std::unique_ptr<ZtXMLElement> copy(classes_.at(i)->classObjectCopy());
      schema->appendChild(copy.get());
      copy.release();
    }
  }
  if ((content_ & DataContent::DATA) != 0) {
    ZtXMLElement* data = dataset->appendElement("DATA");
    for (std::size_t i = 0; i < classes_.entries(); ++i) {
      classes_.at(i)->generateRowObjects(*data, specialMembers_ ? 1 : 0);
    }
  }
  return dataset.release();
}
