/*
 * Exercises DataSetCreator: how classes are named, found and counted, which separators are
 * accepted, and how threads wait for completion. Most tests build a creator on the stack, add
 * classes and rows through the pointers newClass returns, and check names, counts or row text. The
 * completion tests add threads, and one of them catches the trace in a buffer that the main thread
 * can wait on. GlobalCurrentConfig and the buffer of std::cerr are shared by the whole process, so
 * tests that change them set the pointer to null and give the stream its old buffer before they
 * end.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dataset/DataSetCreator.h"
#include "dom/ZtXMLCharacterData.h"
#include "dom/ZtXMLElement.h"
#include "foundation/ZTConfiguration.h"
#include "foundation/ZtException.h"
#include "io/ZtXMLio.h"
#include "tests/support/index_errors.h"

namespace {

// Copies by length, so a NUL byte inside the string would not cut the copy short.
std::string text(const RWEString& s) { return std::string(s.data(), s.length()); }

// The names given to classes created with these names, in order.
std::vector<std::string> namesFor(const std::vector<const char*>& names,
                                  const char* defaultName = nullptr) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  // With a null defaultName the creator keeps its own default, which the cases below expect to be
  // "Table".
  if (defaultName != nullptr) creator.setDefaultClassName(defaultName);
  std::vector<std::string> given;
  for (const char* name : names) given.push_back(text(creator.newClass(name)->className()));
  return given;
}

// Collects what is written to it, and lets a test wait for a text to appear.
class WatchedBuffer : public std::streambuf {
 public:
  std::string text() {
    std::lock_guard<std::mutex> hold(lock_);
    return text_;
  }
  // Blocks with no time limit. The condition is tested before the first wait, so text that arrived
  // earlier is found at once, while text that never comes hangs the test.
  void awaitText(const std::string& part) {
    std::unique_lock<std::mutex> hold(lock_);
    grown_.wait(hold, [&] { return text_.find(part) != std::string::npos; });
  }

 protected:
  // Both ways of writing end here, so text_ grows only under the lock. Returning n tells the
  // stream that everything was taken.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> hold(lock_);
    text_.append(s, static_cast<std::size_t>(n));
    grown_.notify_all();
    return n;
  }
  // No put area is ever set, so single characters arrive here. The lock is left to xsputn, because
  // locking this non-recursive mutex twice in one thread would be undefined. For eof nothing is
  // stored, and not_eof reports success.
  int overflow(int c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
  }

 private:
  std::mutex lock_;
  std::condition_variable grown_;
  std::string text_;
};

// Binds "Trace.All" to a configuration and std::cerr to a buffer for a scope.
class TraceCapture {
 public:
  TraceCapture() : old_(std::cerr.rdbuf(&buffer_)) {
    GlobalCurrentConfig = &config_;
    config_.setParameter("Trace.All", "1");
  }
  // Tracing is switched off before the configuration stops being current, and std::cerr gets its
  // old buffer back before buffer_ is destroyed. Otherwise later output would go to a dead object.
  ~TraceCapture() {
    config_.setParameter("Trace.All", "0");
    GlobalCurrentConfig = nullptr;
    std::cerr.rdbuf(old_);
  }
  ZTConfiguration& config() { return config_; }
  WatchedBuffer& buffer() { return buffer_; }

 private:
  ZTConfiguration config_;
  WatchedBuffer buffer_;
  // Members are initialised in the order of declaration, so buffer_ is already built when the
  // constructor hands its address to std::cerr.
  std::streambuf* old_;
};

// Gives lower-case digits without a prefix or leading zeros; the expected trace adds the "0x"
// itself.
std::string hexAddress(const void* p) {
  std::ostringstream out;
  out << std::hex << reinterpret_cast<std::uintptr_t>(p);
  return out.str();
}

}  // namespace

// The expected names follow from one rule: the number starts at the count of classes already made,
// 0 is written as no number, and taken names are stepped over.
TEST(DataSetCreatorClasses, UnnamedClassesGetTheDefaultNameAndAFreeNumber) {
  struct Case {
    const char* name;
    std::vector<const char*> names;
    const char* defaultName;
    std::vector<std::string> want;
  };
  // In "skipping goes on until free", the first unnamed class comes at count 1 and gets Table1.
  // The second comes at count 2, finds Table2 taken and gets Table3. The last comes at count 5,
  // finds Table5 taken and gets Table6.
  const Case cases[] = {
      {"three unnamed", {"", "", ""}, nullptr, {"Table", "Table1", "Table2"}},
      {"named ones count", {"Emp", ""}, nullptr, {"Emp", "Table1"}},
      {"own default name", {"", ""}, "Row", {"Row", "Row1"}},
      {"a name in use is skipped", {"Table1", ""}, nullptr, {"Table1", "Table2"}},
      {"skipping goes on until free",
       {"Table2", "", "", "Table4", "Table5", ""},
       nullptr,
       {"Table2", "Table1", "Table3", "Table4", "Table5", "Table6"}},
      {"each default name skips the names taken so far",
       {"Table1", "Table2", "", "", ""},
       nullptr,
       {"Table1", "Table2", "Table3", "Table4", "Table5"}},
      {"a run of taken names, then one taken later",
       {"Table3", "Table4", "Table5", "", "Table7", ""},
       nullptr,
       {"Table3", "Table4", "Table5", "Table6", "Table7", "Table8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(namesFor(c.names, c.defaultName), c.want);
  }
}

// Numbers found taken under one default name say nothing about another.
TEST(DataSetCreatorClasses, ANewDefaultNameStartsAtTheCountAgain) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  creator.newClass("Table2");
  creator.newClass("Table3");
  // The count is 2, and Table2 and Table3 are taken, which leaves Table4.
  EXPECT_EQ(text(creator.newClass("")->className()), "Table4");
  creator.setDefaultClassName("Row");
  // The count is 3 and no Row name exists, so Row3 is right. A search position carried over from
  // "Table" would give a higher number.
  EXPECT_EQ(text(creator.newClass("")->className()), "Row3");
  creator.setDefaultClassName("Table");
  // Back at "Table" the count is 4, and Table4 was given above, so the next free name is Table5.
  EXPECT_EQ(text(creator.newClass("")->className()), "Table5");
}

// Lookups give the first class of a name, also with several of that name, and
// know nothing of the classes that clearAndDestroy deleted.
TEST(DataSetCreatorClasses, LookupsFindTheFirstClassOfANameAndForgetDeletedOnes) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* first = creator.newClass("A");
  // newClass does not look for an existing class, so a repeated name makes a second one. Only
  // findOrCreateClass reuses.
  DataSetClass* second = creator.newClass("A");
  EXPECT_NE(first, second);
  DataSetClass model("A", ',');
  creator.newClass(model);
  EXPECT_EQ(creator.findClass("A"), first);
  EXPECT_EQ(creator.findOrCreateClass("A"), first);
  EXPECT_EQ(creator.classCount(), 3);
  creator.clearAndDestroy();
  // From here on first and second point to deleted classes and must not be used. A lookup that
  // still knew the name would hand out such a pointer.
  EXPECT_EQ(creator.findClass("A"), nullptr);
  DataSetClass* again = creator.findOrCreateClass("A");
  EXPECT_EQ(creator.classCount(), 1);
  EXPECT_EQ(creator.dataSetClass(0), again);
  EXPECT_EQ(creator.findClass("A"), again);
}

TEST(DataSetCreatorClasses, FindAndFindOrCreate) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* emp = creator.findOrCreateClass("Emp");
  EXPECT_EQ(creator.findOrCreateClass("Emp"), emp);
  EXPECT_EQ(creator.findClass("Emp"), emp);
  // Names are compared with regard to case.
  EXPECT_EQ(creator.findClass("emp"), nullptr);
  EXPECT_EQ(creator.classCount(), 1);
  // An empty name makes a new class under the default name. One class exists already, hence
  // Table1.
  DataSetClass* unnamed = creator.findOrCreateClass("");
  EXPECT_EQ(text(unnamed->className()), "Table1");
  EXPECT_EQ(creator.classCount(), 2);
  EXPECT_EQ(creator.dataSetClass(0), emp);
  EXPECT_EQ(creator.dataSetClass(1), unnamed);
  // The const reference selects the const overload of dataSetClass, which must fail with the same
  // messages.
  const DataSetCreator& view = creator;
  EXPECT_EQ(view.dataSetClass(1), unnamed);
  // Index 2 is the first one past the end. The message for -1 shows it converted to an unsigned
  // 64-bit number, which is 2^64 - 1.
  expectIndexErrors(
      {
          {-1, "RWTOOL_INDEXERR: index 18446744073709551615 out of range for 2 entries"},
          {2, "RWTOOL_INDEXERR: index 2 out of range for 2 entries"},
      },
      {[&](int index) { creator.dataSetClass(index); },
       [&](int index) { view.dataSetClass(index); }});
}

TEST(DataSetCreatorClasses, ClassesTakeTheSeparatorOfTheirCreation) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  DataSetClass* first = creator.newClass("A");
  // The new separator applies to classes created from now on; the class A keeps '|'.
  creator.setSeparator(';');
  DataSetClass* second = creator.newClass("B");
  DataSetClass model("M", ',');
  model.addAttributeDef("x", DataSetClass::INT);
  // The copy brings the schema and the ',' of the model with it, although the creator now uses
  // ';'.
  DataSetClass* copied = creator.newClass(model);
  EXPECT_NE(copied, &model);
  EXPECT_EQ(text(copied->className()), "M");
  EXPECT_EQ(copied->classObject().getChildNodeCount(), 1);
  for (DataSetClass* c : {first, second, copied}) {
    c->startNewRow("1");
    c->addData("a");
    c->addData("b");
  }
  EXPECT_EQ(text(first->row(0).data), "a|b");
  EXPECT_EQ(text(second->row(0).data), "a;b");
  EXPECT_EQ(text(copied->row(0).data), "a,b");
}

TEST(DataSetCreatorClasses, CountsAndClearing) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  EXPECT_TRUE(creator.isNull());
  EXPECT_EQ(creator.objectCount(), 0);
  creator.newClass("A");
  DataSetClass* b = creator.newClass("B");
  // Classes without rows leave the creator null: isNull and objectCount go by rows, not by
  // classes.
  EXPECT_TRUE(creator.isNull());
  EXPECT_EQ(creator.objectCount(), 0);
  b->startNewRow("1");
  b->startNewRow("2");
  creator.newClass("C")->startNewRow("3");
  EXPECT_FALSE(creator.isNull());
  EXPECT_EQ(creator.objectCount(), 3);

  // Completion is set before the clearing to show that clearAndDestroy does not reset it. If it
  // did, awaitCompletion below would block for good.
  creator.setCompleted();
  creator.clearAndDestroy();
  EXPECT_EQ(creator.classCount(), 0);
  EXPECT_TRUE(creator.isNull());
  creator.awaitCompletion();  // still complete: returns at once
  // The count is back at 0, so the name carries no number again.
  EXPECT_EQ(text(creator.newClass("")->className()), "Table");
}

TEST(DataSetCreatorSettings, PlainSettersAndGetters) {
  DataSetCreator creator('|', DataContent::SCHEMA, false);
  EXPECT_EQ(creator.getContent(), DataContent::SCHEMA);
  EXPECT_FALSE(creator.getSpecialMembers());
  creator.setContent(DataContent::DATA);
  creator.setSpecialMembers(true);
  EXPECT_EQ(creator.getContent(), DataContent::DATA);
  EXPECT_TRUE(creator.getSpecialMembers());
  EXPECT_EQ(creator.validTime(), RWTime());
  const RWTime later = RWTime(RWTime().seconds() + 60);
  creator.setValidTime(later);
  EXPECT_EQ(creator.validTime(), later);
}

// Completion is a lasting state and not a passing signal, so a wait that begins after setCompleted
// must return too.
TEST(DataSetCreatorCompletion, AwaitOnACompletedCreatorReturnsAtOnce) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  creator.setCompleted();
  creator.awaitCompletion();
  creator.setCompleted();  // again: changes nothing
  creator.awaitCompletion();
}

TEST(DataSetCreatorCompletion, EightWaitersAreReleasedByOneProducer) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  std::atomic<int> released{0};
  // Each waiter writes only its own element and the vector is not resized, so no lock is needed.
  // The -1 differs from any row count.
  std::vector<int> rowsSeen(8, -1);
  std::vector<std::thread> waiters;
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value, because the loop changes i while the threads run.
    waiters.emplace_back([&, i] {
      creator.awaitCompletion();
      // The producer's rows are visible once awaitCompletion returns.
      rowsSeen[i] = creator.objectCount();
      ++released;
    });
  }
  // Only this thread touches the creator's classes before completion; the waiters read them after
  // awaitCompletion has returned.
  std::thread producer([&] {
    DataSetClass* emp = creator.newClass("Emp");
    for (int r = 0; r < 100; ++r) {
      emp->startNewRow(RWEString(r, RWEString::formatInt));
      emp->addData("x");
    }
    // Give waiters time to block; none may have passed before completion.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released.load(), 0);
    creator.setCompleted();
  });
  producer.join();
  // If setCompleted woke only one waiter, this join would not return. The joins also make rowsSeen
  // safe to read here.
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(released.load(), 8);
  EXPECT_EQ(rowsSeen, std::vector<int>(8, 100));
}

TEST(DataSetCreatorCompletion, TraceFollowsTraceAllAndShowsTheWholeAddress) {
  DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, true);
  const std::string address = hexAddress(&creator);
  TraceCapture capture;
  std::thread waiter([&] { creator.awaitCompletion(); });
  // Without this wait, setCompleted could run first, and the waiter would then return without
  // leaving a trace.
  capture.buffer().awaitText("waiting");
  creator.setCompleted();
  waiter.join();
  creator.awaitCompletion();  // already complete: no trace
  // The comparison fixes the order as well: the setting is traced before the released waiter
  // reports completion.
  EXPECT_EQ(capture.buffer().text(),
            "DataSetCreator::awaitCompletion(): not complete - waiting (0x" + address +
                ")\n"
                "DataSetCreator::setCompleted(): setting completed (0x" +
                address +
                ")\n"
                "DataSetCreator::awaitCompletion(): complete\n");

  const std::string traced = capture.buffer().text();
  // The switch takes effect at run time, so one more setCompleted must leave the text unchanged.
  capture.config().setParameter("Trace.All", "0");
  creator.setCompleted();
  EXPECT_EQ(capture.buffer().text(), traced);
}

// Reading turns a carriage return into a line feed and takes no other control
// byte, so rows joined by one would not read back: such separators are
// refused, by the constructor and by setSeparator, which then keeps the one
// it had.
TEST(DataSetCreatorSettings, SeparatorsThatDoNotReadBackAreRefused) {
  // The range is judged on the int, because char may be signed and bytes from 0x80 up would then
  // be negative. Those bytes and 0x7F are accepted.
  for (int byte = 0; byte < 256; ++byte) {
    const char separator = static_cast<char>(byte);
    const bool readable = byte >= 0x20 || byte == '\t' || byte == '\n';
    SCOPED_TRACE(byte);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, false);
    if (readable) {
      EXPECT_NO_THROW(DataSetCreator(separator, DataContent::SCHEMA_AND_DATA, false));
      EXPECT_NO_THROW(creator.setSeparator(separator));
      continue;
    }
    try {
      DataSetCreator refused(separator, DataContent::SCHEMA_AND_DATA, false);
      ADD_FAILURE() << "constructed";
    } catch (const ZtException& e) {
      EXPECT_EQ(std::string(e.why()), std::string("DataSetCreator::DataSetCreator - separator ") +
                                          hex + " does not read back");
    }
    try {
      creator.setSeparator(separator);
      ADD_FAILURE() << "set";
    } catch (const ZtException& e) {
      EXPECT_EQ(std::string(e.why()), std::string("DataSetCreator::setSeparator - separator ") +
                                          hex + " does not read back");
    }
    // The creator must still join with '|', the separator it had before the refused call.
    DataSetClass* kept = creator.newClass("A");
    kept->startNewRow("1");
    kept->addData("x");
    kept->addData("y");
    EXPECT_EQ(text(kept->row(0).data), "x|y");
  }
}

// Tab and line feed stay allowed: rows joined by them read back field by field.
TEST(DataSetCreatorSettings, TabAndLineFeedSeparatorsReadBack) {
  for (const char separator : {'\t', '\n'}) {
    SCOPED_TRACE(static_cast<int>(separator));
    DataSetCreator creator(separator, DataContent::DATA, false);
    DataSetClass* emp = creator.newClass("Emp");
    emp->startNewRow("1");
    emp->addData("Ann");
    emp->addData("31");
    // The returned tree belongs to the caller, so it goes straight into a unique_ptr.
    std::unique_ptr<ZtXMLElement> root(
        ZtXMLio::elementFromString(creator.generateData(0), nullptr));
    ASSERT_NE(root, nullptr);
    // The path is dotted and starts below the root element.
    const ZtXMLElement* object = root->getNamedElement("DATA.OBJECT");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->getCharacterData(), nullptr);
    EXPECT_EQ(text(object->getCharacterData()->data), std::string("Ann") + separator + "31");
  }
}

// The trace switch is written by setParameter in one thread while creators
// read it in others; under the thread sanitizer a plain variable fails this.
// The switch stays 0 throughout, so nothing is traced.
TEST(DataSetCreatorCompletion, TraceAllChangesWhileCreatorsRead) {
  ZTConfiguration config;
  GlobalCurrentConfig = &config;
  std::ostringstream trace;
  std::streambuf* const old = std::cerr.rdbuf(trace.rdbuf());
  std::atomic<bool> done{false};
  std::thread setter([&] {
    // The body runs before the test of done, so the switch is written at least once even if the
    // main loop finishes first.
    do {
      config.setParameter("Trace.All", "0");
    } while (!done);
  });
  for (int i = 0; i < 2000; ++i) {
    DataSetCreator creator('|', DataContent::SCHEMA_AND_DATA, false);
    creator.setCompleted();
  }
  // The setter uses config, so it has to be joined before the pointer is cleared and config goes
  // out of scope.
  done = true;
  setter.join();
  std::cerr.rdbuf(old);
  GlobalCurrentConfig = nullptr;
  EXPECT_EQ(trace.str(), "");
}
