// Checks operations that must reject an index outside their entries.
#ifndef ZTXML_TESTS_SUPPORT_INDEX_ERRORS_H
#define ZTXML_TESTS_SUPPORT_INDEX_ERRORS_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "foundation/RWBoundsErr.h"

struct IndexErrorCase {
  int index;
  const char* message;  // the exact text of the RWBoundsErr
};

// Expects every call, given each case's index, to raise RWBoundsErr with
// exactly that case's message.
inline void expectIndexErrors(const std::vector<IndexErrorCase>& cases,
                              const std::vector<std::function<void(int)>>& calls) {
  for (const IndexErrorCase& c : cases) {
    SCOPED_TRACE(c.index);
    for (std::size_t n = 0; n < calls.size(); ++n) {
      SCOPED_TRACE("call " + std::to_string(n));
      EXPECT_THAT([&] { calls[n](c.index); },
                  testing::ThrowsMessage<RWBoundsErr>(testing::StrEq(c.message)));
    }
  }
}

#endif  // ZTXML_TESTS_SUPPORT_INDEX_ERRORS_H
