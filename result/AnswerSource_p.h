// Where a cursor reads an answer from: bytes in memory (a string, a mapped
// file) or a stream (an istream, a file descriptor).
#ifndef ZTXML_RESULT_ANSWERSOURCE_P_H
#define ZTXML_RESULT_ANSWERSOURCE_P_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ztxml {

class AnswerSource {
 public:
  // text, read in place; it must outlive the source.
  static std::unique_ptr<AnswerSource> text(std::string_view text);
  // The rest of in, which must outlive the source.
  static std::unique_ptr<AnswerSource> stream(std::istream& in);
  // The file at path, mapped; read as a stream when it cannot be mapped (a
  // pipe, a terminal). Throws ZtException naming path and the system's
  // reason when it cannot be opened.
  static std::unique_ptr<AnswerSource> file(const std::string& path);
  // What fd gives from where it stands; fd stays open and the caller's. A
  // failing read() is a read error with the system's reason.
  static std::unique_ptr<AnswerSource> descriptor(int fd);

  virtual ~AnswerSource() = default;
  // What the answer is read from: all of it in memory (a string, a mapped
  // file), or else the stream it comes from.
  virtual std::optional<std::string_view> text() const { return std::nullopt; }
  virtual std::istream* stream() { return nullptr; }
  // The read has handed over the rows of text() before offset: a mapped
  // file gives back the pages behind it. Called on the reading thread.
  virtual void passed(std::size_t /*offset*/) {}
};

}  // namespace ztxml

#endif  // ZTXML_RESULT_ANSWERSOURCE_P_H
