// A file written whole or not at all: the text goes to a new file beside the
// target, which takes the target's place (rename) only once all of it was
// written, keeping the target's permissions when it exists. So a failure
// leaves the target as it was.
#ifndef ZTXML_TOOLS_REPLACED_FILE_H
#define ZTXML_TOOLS_REPLACED_FILE_H

#include <fstream>
#include <string>

class ReplacedFile {
 public:
  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  // Removes the new file unless it took the target's place.
  ~ReplacedFile();

  // Creates the new file for target; false after "ztxml COMMAND: cannot
  // write 'target': reason" on standard error.
  bool open(const char* command, const std::string& target);
  // Where the text goes; open() must have succeeded.
  std::ostream& stream() { return out_; }
  // Puts the new file in the target's place: true, or false after "ztxml
  // COMMAND: cannot write 'target': reason" (the new file is removed).
  bool replace();

 private:
  bool fail(const std::string& reason);

  const char* command_ = "";
  std::string target_;
  std::string path_;  // the new file, or empty
  std::ofstream out_;
};

#endif  // ZTXML_TOOLS_REPLACED_FILE_H
