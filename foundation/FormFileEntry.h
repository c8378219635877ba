// FormFileEntry: a named configuration entry of the form-file library, with an
// ordered list of strings and an ordered list of subentries, written as text:
//   (DB host "two words" (POOL 4 8))
// An entry is "(" its name, its strings, then its subentries, ")". Names and
// strings are blank-separated words, or double-quoted (with \" and \\) when
// they are empty or hold blanks, parentheses, quotes or backslashes.
// An entry owns its strings and subentries. Entries of any depth are read,
// written, checked, compared and destroyed without recursion. One entry tree is
// used by one thread at a time.
#ifndef ZTXML_FOUNDATION_FORMFILEENTRY_H
#define ZTXML_FOUNDATION_FORMFILEENTRY_H

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

#include "RWCollectableString.h"
#include "RWEString.h"
#include "ZtxmlExport.h"

class ZTXML_EXPORT FormFileEntry {
 public:
  FormFileEntry();
  // Destroys the strings and the whole subtree of subentries.
  virtual ~FormFileEntry();
  FormFileEntry(const FormFileEntry&) = delete;
  FormFileEntry& operator=(const FormFileEntry&) = delete;

  // Read and changed directly; the entry owns what the lists point to.
  RWEString name;
  std::vector<std::unique_ptr<RWCollectableString>> strings;
  std::vector<std::unique_ptr<FormFileEntry>> subentries;

  // Replaces this entry by the one entry that text holds (blanks may surround
  // it; a null text reads as empty): non-zero on success. On bad text returns
  // 0, keeps the entry as it was, and sets errorPosition() (byte offset) and
  // errorReason(); both are cleared by a successful read. Running out of
  // memory is reported the same way, with the reason "out of memory".
  int readFromString(const char* text);
  std::size_t errorPosition() const { return errorPosition_; }
  const RWEString& errorReason() const { return errorReason_; }

  // The entry as text, one entry per line, each subentry's line indented by one
  // more indent (null reads as empty) down to ztxml::kIndentDepthLimit levels,
  // below which lines indent no further, so the text stays linear in the
  // entry's size; no final line end. Reads back to an equal entry unless a name
  // or string holds a NUL byte.
  RWEString writeToString(const char* indent) const;
  // Writes what writeToString(indent) gives, every line preceded by level more
  // indents (at most ztxml::kIndentDepthLimit in all), to out.
  virtual void print(std::ostream& out, const char* indent, int level) const;

  // Non-zero when this entry conforms to syntax. Each syntax entry describes an
  // entry: its name (".*" for any) and its strings, which are optional limits,
  // "min max" for the number of strings, then "min max" for the number of
  // subentries this line may match in one holder (-1: no limit; absent limits
  // admit any number), and optionally "recurse". Its subentries describe the
  // permitted subentries; with "recurse" the line itself is also permitted
  // below an entry it matches, to any depth. A subentry is described by the
  // first line that names it. On failure returns 0, sets error to what is wrong
  // and names the entry by its dotted path, and sets *offending (when offending
  // is not null) to that entry of this tree, or null for a fault of syntax.
  int checkSyntax(FormFileEntry& syntax, RWEString& error, FormFileEntry** offending);

  // String i, still owned by this entry; null when there is none.
  RWCollectableString* string(int i) const;
  // Sets out to string i and returns non-zero when it exists; otherwise returns
  // 0 and leaves out alone (the default text is not used).
  int getvalue(RWEString& out, int i, const char* defaultValue) const;
  // Sets out to the strings from first (0 when negative) to the end joined with
  // separator (null reads as empty); "" when first is past the end. When
  // skipEmpty is non-zero, empty strings are left out of the join. The third
  // argument is not used.
  void concatStrings(RWEString& out, int first, const char*, const char* separator,
                     int skipEmpty) const;
  // The occurrence-th (from 0) subentry named name, still owned by this entry;
  // null when there is none.
  FormFileEntry* namedentry(const char* name, int occurrence) const;

  // Equal names, strings and subentries, to any depth.
  bool operator==(const FormFileEntry& other) const;
  bool operator!=(const FormFileEntry& other) const { return !(*this == other); }

 private:
  std::size_t errorPosition_;
  RWEString errorReason_;
};

#endif  // ZTXML_FOUNDATION_FORMFILEENTRY_H
