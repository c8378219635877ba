// A batch's rows: split at their separator, as views that stay valid while
// the batch holds them, whatever else it copies, whether it is moved or
// swapped, and for as long as it holds what they refer to.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "result/DataSetBatch_p.h"

namespace {

using ztxml::DataSetBatch;

// Fills batches with add and reads the rows back through row and field, checking how text splits,
// how long the views stay good and what dropping rows leaves behind. A batch takes views, so the
// bytes behind them must outlive it: literals do by themselves, keep copies bytes into the batch,
// and hold shares ownership of a buffer the caller already has. A column list is passed with each
// row, and these tests share one empty list that outlives every batch.
const std::vector<ztxml::DataSetColumn> kNoColumns;

// A row doesn't own its fields: firstField is an index into the numbering shared by the whole
// batch, so field k of the row is field(firstField + k).
std::vector<std::string> fieldsOf(const DataSetBatch& batch, std::size_t i) {
  const ztxml::DataSetBatchRow& row = batch.row(i);
  std::vector<std::string> fields;
  for (std::size_t k = 0; k < row.fieldCount; ++k) {
    fields.emplace_back(batch.field(row.firstField + k));
  }
  return fields;
}

TEST(DataSetBatch, SplitsTextAtEverySeparator) {
  struct Case {
    std::string_view text, separator;
    std::vector<std::string> fields;
  };
  // Every separator ends a field, so three in "a|b||" make four fields, and empty text still makes
  // one. A longer separator matches only as a whole: "::" leaves the single colon in "b:c", and
  // "ab" doesn't split "a|b". An empty separator splits nothing.
  const std::vector<Case> cases = {
      {"a|b||", "|", {"a", "b", "", ""}},   {"|", "|", {"", ""}}, {"", "|", {""}},
      {"a::b:c::", "::", {"a", "b:c", ""}}, {"a|b", "", {"a|b"}}, {"a|b", "ab", {"a|b"}},
  };
  DataSetBatch batch;
  for (const Case& c : cases) batch.add("C", kNoColumns, "", "", "", c.text, c.separator);
  ASSERT_EQ(batch.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(fieldsOf(batch, i), cases[i].fields);
    EXPECT_EQ(batch.row(i).text, cases[i].text);
    EXPECT_EQ(batch.row(i).separator, cases[i].separator);
  }
}

// Copies fill more than one block; none moves when later ones are made or
// when the batch is moved or swapped.
TEST(DataSetBatch, KeptCopiesStayWhereTheRowsSeeThem) {
  DataSetBatch batch;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    texts.push_back(std::to_string(i) + "|" + std::string(static_cast<std::size_t>(i % 90), 'x'));
    std::string id = "id" + std::to_string(i);
    const std::string text = texts.back();  // gone after the call: only the copy is seen
    batch.add(batch.keep("Class"), kNoColumns, batch.keep(id), "", "", batch.keep(text), "|");
  }
  // One copy of 200,000 bytes, more than all the texts of the loop together.
  batch.add("C", kNoColumns, "", "", "", batch.keep(std::string(200000, 'y')), "|");
  DataSetBatch moved(std::move(batch));
  DataSetBatch swapped;
  std::swap(swapped, moved);
  ASSERT_EQ(swapped.size(), texts.size() + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(swapped.row(i).className, "Class");
    EXPECT_EQ(swapped.row(i).id, "id" + std::to_string(i));
    EXPECT_EQ(swapped.row(i).text, texts[i]);
    EXPECT_EQ(fieldsOf(swapped, i)[0], std::to_string(i));
  }
  EXPECT_EQ(swapped.row(texts.size()).text, std::string(200000, 'y'));
}

TEST(DataSetBatch, HeldBytesLastAsLongAsTheRows) {
  DataSetBatch batch;
  auto bytes = std::make_shared<const std::string>("Emp|1|Ann|31");
  const std::weak_ptr<const std::string> watch = bytes;
  // Taken before the move below, which leaves bytes null. The view points into the string itself,
  // which stays where it is when its owner changes.
  const std::string_view all = *bytes;
  // Hands over the only shared_ptr, so watch expires exactly when the batch lets go of the string.
  batch.hold(std::move(bytes));
  batch.add(all.substr(0, 3), kNoColumns, all.substr(4, 1), "", "", all.substr(6), "|");
  DataSetBatch moved(std::move(batch));
  ASSERT_FALSE(watch.expired());
  EXPECT_EQ(moved.row(0).className, "Emp");
  EXPECT_EQ(fieldsOf(moved, 0), (std::vector<std::string>{"Ann", "31"}));
  moved.clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_TRUE(watch.expired());
}

TEST(DataSetBatch, DroppedRowsLeaveTheOthersAsTheyWere) {
  DataSetBatch batch;
  batch.add("A", kNoColumns, "1", "", "", "a|b", "|");
  batch.add("B", kNoColumns, "2", "", "", "c|d|e", "|");
  batch.add("C", kNoColumns, "3", "", "", "f", "|");
  // Equal to the row count, so nothing is dropped.
  batch.dropFrom(3);
  EXPECT_EQ(batch.size(), 3u);
  batch.dropFrom(1);
  ASSERT_EQ(batch.size(), 1u);
  // Added where B was; it must read g and h, not the c and d that B's fields held.
  batch.add("D", kNoColumns, "4", "", "", "g|h", "|");
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(fieldsOf(batch, 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(batch.row(1).className, "D");
  EXPECT_EQ(fieldsOf(batch, 1), (std::vector<std::string>{"g", "h"}));
}

}  // namespace
