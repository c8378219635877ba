// Runs a table of stream readers over failing and malformed streams and checks
// that each tells a read error from a parse error as the library promises: a
// stream that cannot be read gives the reader's failure with the stream bad,
// "read error after byte N: cause" and no position; a document that does not
// read leaves the stream not bad and gives expat's message at its line.
#ifndef ZTXML_TESTS_SUPPORT_READ_ERROR_H
#define ZTXML_TESTS_SUPPORT_READ_ERROR_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ios>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/failing_buf.h"

// What a reader made of a stream. Readers that give no position leave
// hasPosition false.
struct ReadOutcome {
  bool read = false;
  std::string error;
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  bool hasPosition = true;
};

struct StreamReader {
  const char* name;
  std::function<ReadOutcome(std::istream&)> read;
};

// Every reader, on text whose buffer fails after failAt bytes (in pieces of
// 4096 or 1 byte, each way of failing, with and without badbit asked of
// in.exceptions()), reports the read error and throws nothing.
inline void expectReadErrors(const std::vector<StreamReader>& readers, const std::string& text,
                             std::size_t failAt) {
  struct Failure {
    FailingBuf::Fail fail;
    const char* cause;
  };
  const Failure failures[] = {{FailingBuf::inputOutputError, "Input/output error"},
                              {FailingBuf::ownFailure, "connection reset by the test"}};
  for (const StreamReader& reader : readers) {
    for (const Failure& failure : failures) {
      for (const std::size_t piece : {std::size_t{4096}, std::size_t{1}}) {
        for (const bool askBadbit : {false, true}) {
          SCOPED_TRACE(std::string(reader.name) + ", " + failure.cause + ", piece " +
                       std::to_string(piece) + (askBadbit ? ", badbit asked" : ""));
          FailingBuf buffer(text, failAt, piece, failure.fail);
          std::istream in(&buffer);
          if (askBadbit) in.exceptions(std::ios::badbit);
          ReadOutcome outcome;
          EXPECT_NO_THROW(outcome = reader.read(in));
          EXPECT_FALSE(outcome.read);
          EXPECT_TRUE(in.bad());
          const std::string prefix = "read error after byte ";
          ASSERT_EQ(outcome.error.compare(0, prefix.size(), prefix), 0) << outcome.error;
          const std::size_t colon = outcome.error.find(": ", prefix.size());
          ASSERT_NE(colon, std::string::npos) << outcome.error;
          EXPECT_LE(std::stoull(outcome.error.substr(prefix.size(), colon - prefix.size())),
                    failAt);
          EXPECT_EQ(outcome.error.substr(colon + 2), failure.cause);
          EXPECT_EQ(outcome.line, 0u);
          EXPECT_EQ(outcome.column, 0u);
        }
      }
    }
  }
}

// Every reader reads text through a sound stream, and the same text cut at
// failAt is a parse error at a line with the stream not bad.
inline void expectParseErrorsApart(const std::vector<StreamReader>& readers,
                                   const std::string& text, std::size_t failAt) {
  for (const StreamReader& reader : readers) {
    SCOPED_TRACE(reader.name);
    std::istringstream whole(text);
    EXPECT_TRUE(reader.read(whole).read);
    std::istringstream cut(text.substr(0, failAt));
    const ReadOutcome outcome = reader.read(cut);
    EXPECT_FALSE(outcome.read);
    EXPECT_FALSE(cut.bad());
    EXPECT_NE(outcome.error.find(" at line "), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.error.find("read error"), std::string::npos) << outcome.error;
    if (outcome.hasPosition) {
      EXPECT_GT(outcome.line, 0u);
    }
  }
}

#endif  // ZTXML_TESTS_SUPPORT_READ_ERROR_H
