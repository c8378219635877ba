// Every stream reader of result/ reports a DATASET answer whose stream cannot
// be read as a read error, apart from an answer that does not read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtException.h"
#include "result/DSQueryResult.h"
#include "result/DataSetCursor.h"
#include "result/DataSetRowReader.h"
#include "result/XMLQueryResult.h"
#include "tests/data/emp_dataset.h"
#include "tests/support/read_error.h"

namespace {

std::string str(const RWEString& s) { return std::string(s.data(), s.length()); }

// An answer of 4000 Emp rows, about 240 KB; the cut falls inside a row's CDATA.
std::string bigAnswer() {
  std::string rows;
  for (int i = 0; i < 4000; ++i) {
    // The Ids run from 0 to 3999, and the name repeats the number, so each row's text is
    // different.
    rows += "  <OBJECT Class=\"Emp\" Id=\"" + std::to_string(i) + "\">\n    <![CDATA[Ann" +
            std::to_string(i) + ";31]]>\n  </OBJECT>\n";
  }
  return std::string(kEmpHeader) + "<SCHEMA>\n" + kEmpClass + kEmptyPackages +
         "</SCHEMA>\n<DATA>\n" + rows + " </DATA>\n</DATASET>\n";
}
// Tied to the exact text built above: a change to the header, the schema or the row markup moves
// what lies at this offset.
constexpr std::size_t kFailAt = 133945;

// A template because the two table classes may come in different pointer types. The error is taken
// by reference on purpose: callers pass the call that fills it as the other argument, and the body
// reads it only after that call is done.
template <class Table>
ReadOutcome fromTable(const std::unique_ptr<Table>& table, const RWEString& error) {
  ReadOutcome outcome;
  outcome.read = table != nullptr;
  outcome.error = str(error);
  // fromStream hands back a message but no line or column, so there is no position to compare.
  outcome.hasPosition = false;
  return outcome;
}

ReadOutcome fromRowReader(std::istream& in, unsigned threads) {
  ztxml::DataSetRowReader reader("Emp");
  reader.setThreads(threads);
  ReadOutcome outcome;
  outcome.read = reader.read(in, [](const ztxml::DataSetRow&) {});
  outcome.error = str(reader.errorMessage());
  outcome.line = reader.errorLine();
  outcome.column = reader.errorColumn();
  return outcome;
}

// The cursor reports failure by throwing from next, not by a return value. The read counts as done
// only when next returns false without a throw. The position is fetched after the try block, so it
// is taken on both paths.
ReadOutcome fromCursor(std::istream& in, unsigned threads) {
  ztxml::DataSetCursor cursor = ztxml::DataSetCursor::fromStream(in, "Emp", threads);
  ReadOutcome outcome;
  try {
    while (cursor.next()) {
    }
    outcome.read = true;
  } catch (const ZtException& e) {
    outcome.error = e.why();
  }
  outcome.line = cursor.errorLine();
  outcome.column = cursor.errorColumn();
  return outcome;
}

// Each reader that takes a thread count, on one thread and on three.
const std::vector<StreamReader> kReaders = {
    {"XMLQueryResult::fromStream",
     [](std::istream& in) {
       RWEString error;
       return fromTable(
           XMLQueryResult::fromStream(in, "Emp", ';', RWEStringCollection::NONE, &error, 1), error);
     }},
    {"XMLQueryResult::fromStream on three threads",
     [](std::istream& in) {
       RWEString error;
       return fromTable(
           XMLQueryResult::fromStream(in, "Emp", ';', RWEStringCollection::NONE, &error, 3), error);
     }},
    {"DSQueryResult::fromStream",
     [](std::istream& in) {
       RWEString error;
       return fromTable(
           DSQueryResult::fromStream(in, "Emp", ';', RWEStringCollection::NONE, &error, 1), error);
     }},
    {"DataSetRowReader::read", [](std::istream& in) { return fromRowReader(in, 1); }},
    {"DataSetRowReader::read on three threads",
     [](std::istream& in) { return fromRowReader(in, 3); }},
    {"DataSetCursor::fromStream", [](std::istream& in) { return fromCursor(in, 1); }},
    {"DataSetCursor::fromStream on three threads",
     [](std::istream& in) { return fromCursor(in, 3); }},
};

TEST(StreamReadError, EveryTableReaderReportsABufferThatFails) {
  expectReadErrors(kReaders, bigAnswer(), kFailAt);
}

TEST(StreamReadError, AParseErrorInAnAnswerLeavesTheStreamSound) {
  expectParseErrorsApart(kReaders, bigAnswer(), kFailAt);
}

TEST(StreamReadError, RowsBeforeTheReadErrorAreHandedOver) {
  const std::string answer = bigAnswer();
  // The buffer is declared before the stream that points to it, so it outlives the stream.
  FailingBuf buffer(answer, kFailAt, 4096, FailingBuf::inputOutputError);
  std::istream in(&buffer);
  ztxml::DataSetRowReader reader("Emp");
  int rows = 0;
  EXPECT_FALSE(reader.read(in, [&rows](const ztxml::DataSetRow&) { ++rows; }));
  // Some rows must arrive before the failure, which a reader that held them back until the end
  // would not manage. All 4000 cannot, because the cut lies before the end of the data.
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 4000);
  // A failing stream is not a fault at some place in the text, so no line is given.
  EXPECT_EQ(reader.errorLine(), 0u);
}

}  // namespace
