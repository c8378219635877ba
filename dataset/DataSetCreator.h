// DataSetCreator: the producer side of a data set. It owns its classes (in
// creation order, the order of the document) and the settings that shape the
// DATASET document it writes as text (generateData) or as a tree
// (generateElement). It is also a monitor: one thread declares the creator
// complete with setCompleted(), any number of threads wait for that in
// awaitCompletion(). Only the completion flag is locked; the classes and the
// settings must not change while other threads read them.
#ifndef ZTXML_DATASET_DATASETCREATOR_H
#define ZTXML_DATASET_DATASETCREATOR_H

#include <memory>
#include <string>
#include <unordered_map>

#include "../foundation/DataContent.h"
#include "../foundation/RWCondition.h"
#include "../foundation/RWEString.h"
#include "../foundation/RWMutexLock.h"
#include "../foundation/RWTMonitor.h"
#include "../foundation/RWTPtrOrderedVector.h"
#include "../foundation/RWTime.h"
#include "../foundation/ZtxmlExport.h"
#include "DataSetClass.h"

class ZtXMLElement;

class ZTXML_EXPORT DataSetCreator : public RWTMonitor<RWMutexLock> {
 public:
  // separator joins the fields of every class created afterwards; content
  // selects the sections written; specialMembers writes objects with Id (and
  // Parent) attributes.
  DataSetCreator(char separator, DataContent::Content content, bool specialMembers);
  DataSetCreator(const DataSetCreator&) = delete;
  DataSetCreator& operator=(const DataSetCreator&) = delete;
  // Deletes every class.
  virtual ~DataSetCreator();

  // Changes the separator of the header, the packages list and classes created
  // afterwards; existing classes keep theirs.
  void setSeparator(char separator);
  void setContent(DataContent::Content content);
  DataContent::Content getContent() const;
  void setSpecialMembers(bool specialMembers);
  bool getSpecialMembers() const;
  // Base of the names given to classes created without a name ("Table").
  void setDefaultClassName(const RWEString& name);
  // Stored and returned only; the zero time until set.
  const RWTime& validTime() const;
  void setValidTime(RWTime time);

  // A new class with the name and the current separator; the creator owns it.
  // An empty name becomes the default class name, followed by the class count
  // when classes exist (raised until no class has that name).
  DataSetClass* newClass(RWEString name);
  // A new class copied from model (schema, name, parent flag and separator; no
  // rows); the creator owns it.
  DataSetClass* newClass(const DataSetClass& model);
  // The first class named name (byte for byte), or null; still owned here.
  DataSetClass* findClass(RWEString name);
  // The first class named name, or a new one made by newClass(name).
  DataSetClass* findOrCreateClass(RWEString name);
  int classCount() const;
  // The i-th class (0-based), still owned here; throws RWBoundsErr outside
  // 0..classCount()-1.
  DataSetClass* dataSetClass(int i);
  const DataSetClass* dataSetClass(int i) const;
  // The number of rows over all classes.
  int objectCount() const;
  // True when no class has a row.
  bool isNull() const;
  // Adds package to the packages list, joined by the separator; a separator
  // inside package is stored as the byte 0x7F. Duplicates are kept.
  void recordUsedPackage(const RWEString& package);
  // Deletes every class and empties the packages list; the completion flag and
  // the settings stay.
  void clearAndDestroy();

  // Declares the creator complete and wakes every waiter; it stays complete.
  void setCompleted();
  // Returns once the creator is complete (at once when it already is); there is
  // no time-out.
  void awaitCompletion() const;

  // The DATASET document as text. With maxObjects > 0 and more objects than
  // that, only maxObjects objects are written, preceded by a
  // "Discarded_DataSet_Objects" class counting the others.
  RWEString generateData(int maxObjects) const;
  // generateData(0) in parts, for a writer that hands out each class's
  // comment and rows itself (DataSetClass::generateRowComment,
  // generateObjectStrings) between them: everything before the first class's
  // comment, and everything after the last class's rows.
  RWEString generateDataStart() const;
  RWEString generateDataEnd() const;
  // The DATASET document as a new tree (no object limit); the caller owns it.
  ZtXMLElement* generateElement() const;

 private:
  void appendStart(DataBuffer& out, const DataSetClass* discarded) const;
  void appendEnd(DataBuffer& out) const;
  const DataSetClass* lookUp(const RWEString& name) const;
  DataSetClass* adopt(std::unique_ptr<DataSetClass> created);
  int firstFreeNumber(int from);

  RWTPtrOrderedVector<DataSetClass> classes_;  // owned
  // Beside the list, so that lookups and default names cost no scan: the
  // first class of each name, and for numbers known to give a default name
  // already taken, a number from which the search for a free one goes on.
  std::unordered_map<std::string, DataSetClass*> firstByName_;
  std::unordered_map<int, int> takenNumbers_;
  RWEString defaultClassName_;
  char separator_;
  DataContent::Content content_;
  RWEString packagesUsed_;
  int completed_ = 0;
  mutable RWCondition completion_;
  bool specialMembers_;
  RWTime validTime_;
};

#endif  // ZTXML_DATASET_DATASETCREATOR_H
